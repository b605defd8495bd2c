#pragma once
#include <map>
#include <string>

#include "framework/routine/IRoutine.h"
#include "platform/core/GameObject.h"

namespace NUK {

/// Key-value arguments of a part's Setup.
using PartArguments = std::map<std::string, std::string>;

/// Base of a part: a large phase of the application owned by one scene object ("Part_Logo", ...).
/// Menus loaded for the part alone live under its menuRoot and die with it.
class PartBase : public hd::Component {
public:
    /// Child of the part's object named "<object name>_MenuRoot", made when the part wakes.
    hd::Transform* menuRoot() const { return _menu_root.get(); }

    virtual void Initialize() = 0;
    virtual Routine Setup(const PartArguments& arguments) = 0;
    /// Started by the part itself at the end of its Setup, never by the manager.
    virtual Routine Execute() = 0;
    virtual Routine OnTerminate() = 0;

    void Awake() override;

private:
    hd::Ref<hd::Transform> _menu_root;
};

}  // namespace NUK

#pragma once
#include <vector>

#include "framework/menu/MenuBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

/// The logo sequence at start: each logo in turn is uncovered, shown for a while (a touch or key
/// cuts it short) and covered again; then the menu closes. Binds the children of "Logos" as the
/// logos and "Star" as the object switched on when it opens.
class Menu_Logo : public hd::ComponentT<Menu_Logo, NUK::MenuBase> {
public:
    NUK::Routine Initialize() override;
    NUK::Routine Open() override;

    float waitTime() const { return _wait_time; }
    void setWaitTime(float seconds) { _wait_time = seconds; }
    const std::vector<hd::Ref<hd::GameObject>>& logoObjects() const { return _logo_objects; }

private:
    void BindChildren();

    std::vector<hd::Ref<hd::GameObject>> _logo_objects;
    float _wait_time = 3.0f;
    hd::Ref<hd::GameObject> _star_object;
};

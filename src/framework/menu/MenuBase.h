#pragma once
#include <string>

#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace NUK {

/// Base of every screen: a canvas hidden until opened, playing its tween group "in" when it opens
/// and "out" when it closes. Opening and closing exclude each other: starting one stops the
/// other's animation, and whoever waited on the stopped one is abandoned.
class MenuBase : public hd::ComponentT<MenuBase> {
public:
    /// First configuration: the camera name defaults to "MainCamera" and the input mask to the
    /// blocking graphic on the child "Mask", else the first one below the menu.
    virtual void Reset();
    /// Finds the canvas, gathers the tweens of the tree (skipping inactive subtrees) and pauses them.
    virtual Routine Initialize();
    virtual Routine Open();
    virtual Routine Close();

    /// The root's own active flag: true from the first step of Open to the last step of Close.
    bool isOpen() const;
    bool isOpenWithoutClosing() const;
    bool isOpening() const;
    bool isClosing() const;
    /// Makes the input mask swallow the pointer (dialogs do this while they animate).
    void SetBlockInput(bool is_block);
    bool IsBlockInput() const;

    const std::string& cameraName() const { return _camera_name; }
    void setCameraName(std::string name) { _camera_name = std::move(name); }
    bool allocateToCameraNearclip() const { return _allocate_to_camera_nearclip; }
    void setAllocateToCameraNearclip(bool v) { _allocate_to_camera_nearclip = v; }
    hd::BlockingGraphic* inputMask() const { return _input_mask.get(); }
    void setInputMask(hd::BlockingGraphic* mask) { _input_mask = mask; }
    hd::Canvas* canvas() const { return _canvas.get(); }
    const TweenList& tweens() const { return _tweens; }

    void Awake() override;

private:
    std::string _camera_name;
    bool _allocate_to_camera_nearclip = true;
    bool _configured = false;
    hd::Ref<hd::Canvas> _canvas;
    TweenList _tweens;
    hd::Ref<hd::BlockingGraphic> _input_mask;
    Routine _opening;
    Routine _closing;
};

}  // namespace NUK

#pragma once

namespace hd {
class LayoutReader;
}

namespace NUK {

class MenuBase;

/// The menu fields layout files may set: "camera", "allocateToCameraNearclip", "inputMask".
void ReadMenuBase(MenuBase& menu, hd::LayoutReader& reader);
/// Makes the plain "MenuBase" available to layout files, with the screen-fitting components
/// (CanvasScalerController, UGUICenterOnChild) that menu canvases carry.
void RegisterMenuLayoutTypes();

}  // namespace NUK

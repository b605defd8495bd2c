#pragma once

namespace hd {

/// Feeds the event system from the frame's input (mouse, first touch or scripted pointer), so
/// widgets are pressed exactly as a player would press them.
void UsePointerFromInput();

}  // namespace hd

#pragma once
#include <cstdint>
#include <vector>

#include "platform/input/InputEvent.h"

namespace hd {

/// Something that produces input for given frames (a script, a bot).
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Appends the events of frame `frame` (Time::frameCount() of that frame).
    virtual void Poll(int64_t frame, std::vector<InputEvent>& out) = 0;
};

}  // namespace hd

#pragma once
#include "platform/core/Component.h"

/// --levels N: counts the levels played to their end and, once the Nth is over and the title has
/// opened again (and so saved it), quits as a player closing the game would. Main-thread only.
class LevelLimit final : public hd::Component {
public:
    explicit LevelLimit(int levels) : _levels(levels) {}

    /// Levels played to their end so far.
    int played() const { return _played; }
    void Update() override;

private:
    int _levels;
    int _played = 0;
    bool _level_ended = false;
    bool _quitting = false;
};

#pragma once
#include <string>
#include <string_view>
#include <vector>

/// The table of clips baked into the zombie's vertex textures: where each clip's rows lie and how
/// long it plays. Immutable once loaded; shared by every zombie.
class AnimationVertexInfo {
public:
    struct Motion {
        std::string name;
        /// First texture row of the clip, as a fraction of the texture's height.
        float start_v = 0.0f;
        /// The row after the clip's last row, as a fraction of the height.
        float end_v = 0.0f;
        /// The clip's length in seconds.
        float time = 0.0f;
        /// Wraps around; otherwise it holds its last frame.
        bool loop = false;
    };
    std::vector<Motion> motion;

    /// The first clip of that name, or null.
    const Motion* FindMotion(std::string_view name) const;
};

#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "Synth.h"

namespace synth {

enum class eGroove { Pop, Dance, Light };

/// A looping track: a chord progression per section, a melody grown from one motif per section,
/// bass, a comping instrument and drums.
struct Song {
    int id;
    double bpm;
    int key;  // MIDI note of the tonic, around middle C
    bool minor;
    std::array<int, 4> verse;  // chord roots as scale degrees, one a bar
    std::array<int, 4> chorus;
    eTone lead;
    eTone comp;
    eGroove groove;
    uint32_t seed;
    int bars = 16;
};

/// Interleaved stereo samples at kRate that loop seamlessly.
std::vector<float> RenderSong(const Song& song);

}  // namespace synth

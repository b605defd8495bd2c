#pragma once
// Building blocks of the sound synthesizer: oscillators, envelopes, instruments and a stereo bus.
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// Deterministic noise and choices (xorshift), so every build makes the same sounds.
class Rng {
public:
    explicit Rng(uint32_t seed) : _s(seed ? seed : 1u) {}
    uint32_t Next() {
        _s ^= _s << 13;
        _s ^= _s >> 17;
        _s ^= _s << 5;
        return _s;
    }
    /// [-1, 1]
    double Noise() { return (Next() & 0xFFFFFF) / double(0x7FFFFF) - 1.0; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t _s;
};

/// Interleaved stereo float samples that notes are added into.
class Bus {
public:
    explicit Bus(double seconds) : _frames(static_cast<int64_t>(seconds * kRate)), _s(_frames * 2, 0.0f) {}
    int64_t frames() const { return _frames; }
    void Add(int64_t frame, double value, double pan) {
        if (frame < 0 || frame >= _frames) return;
        // Constant-power pan, pan in [-1, 1].
        const double a = (pan + 1.0) * 0.25 * 3.141592653589793;
        _s[frame * 2] += static_cast<float>(value * std::cos(a));
        _s[frame * 2 + 1] += static_cast<float>(value * std::sin(a));
    }
    std::vector<float>& samples() { return _s; }

private:
    int64_t _frames;
    std::vector<float> _s;
};

/// Band-limited step correction for saw and pulse waves (polyBLEP).
inline double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double Saw(double phase, double dt) {
    return 2.0 * phase - 1.0 - Blep(phase, dt);
}

inline double Pulse(double phase, double dt, double duty) {
    double v = phase < duty ? 1.0 : -1.0;
    v += Blep(phase, dt);
    double shifted = phase - duty;
    if (shifted < 0) shifted += 1.0;
    v -= Blep(shifted, dt);
    return v - (2.0 * duty - 1.0);  // centred: a narrow pulse would otherwise carry an offset
}

/// Attack, decay to sustain, release after `hold` seconds.
inline double Adsr(double t, double hold, double a, double d, double s, double r) {
    if (t < 0) return 0.0;
    double level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1.0 - (1.0 - s) * (t - a) / d;
    else
        level = s;
    if (t > hold) {
        double held = Adsr(hold, hold + 1.0, a, d, s, r);
        level = held * std::max(0.0, 1.0 - (t - hold) / r);
    }
    return level;
}

enum class eTone { Lead, Pluck, Bell, Pad, Bass, Chip };

/// One note of a pitched instrument.
void Note(Bus& bus, double start, double length, double midi, double velocity, eTone tone, double pan);

/// Drum hits.
void Kick(Bus& bus, double start, double velocity);
void Snare(Bus& bus, double start, double velocity, Rng& rng);
void Clap(Bus& bus, double start, double velocity, Rng& rng);
void Hat(Bus& bus, double start, double velocity, bool open, Rng& rng, double pan);

/// Folds everything past `loop_frames` back onto the start (a seamless loop) and cuts there.
std::vector<float> FoldLoop(Bus& bus, int64_t loop_frames);
/// Scales to the peak, then evens out the loudest peaks with a soft curve.
void Master(std::vector<float>& samples, double peak);

}  // namespace synth

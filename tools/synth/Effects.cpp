/*
 * Computes short sound effects from formulas. Effects returns a table whose entries pair an id and
 * a label with a function that makes the samples when called. A Shape gives the raw sample for one
 * moment, Render calls it once per sample in time order, fades the ends and sets the level, and
 * Melody builds a shape out of notes. Shapes carry state from sample to sample in the phase, the
 * noise generator and sometimes a filter value, so they must not be called out of order.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>

#include "Synth.h"

namespace synth {
namespace {

using Shape = std::function<double(double t, double& phase, Rng& rng)>;

/// Renders `seconds` of a shape, with short fades at both ends so nothing clicks.
std::vector<float> Render(double seconds, const Shape& shape, double peak = 0.7) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    // The fixed seed makes the noise, and so the whole effect, the same on every run.
    Rng rng(99);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Fades in over 2 ms and out over 10 ms, whichever is lower: the factor is 0 at the first
        // sample, 0.5 after 1 ms and 0.5 again 5 ms before the end.
        const double edge = std::min({1.0, t / 0.002, (seconds - t) / 0.01});
        out[i] = static_cast<float>(shape(t, phase, rng) * edge);
    }
    // The loudest sample is brought to peak, so only the balance inside a shape matters and a
    // shape may go beyond 1. Pure silence is skipped, which avoids dividing by zero.
    float top = 0.0f;
    for (float v : out) top = std::max(top, std::fabs(v));
    if (top > 0.0f)
        for (float& v : out) v *= static_cast<float>(peak / top);
    return out;
}

// Phase is counted in cycles, not radians, and may grow without limit: 2.25 gives 1 and 2.75 gives
// -1.
double Square(double phase) {
    return phase - std::floor(phase) < 0.5 ? 1.0 : -1.0;
}

/// Notes one after another: {midi, start, length}.
struct Tone {
    // Times are in seconds, and a note rings for up to 0.4 s after its length, so neighbours
    // overlap.
    double midi, start, length;
};
std::vector<float> Melody(const std::vector<Tone>& tones, double seconds, bool bell) {
    return Render(seconds, [&](double t, double&, Rng&) {
        double v = 0.0;
        for (const Tone& n : tones) {
            const double u = t - n.start;
            if (u < 0 || u > n.length + 0.4) continue;
            const double hz = MidiToHz(n.midi);
            // Three factors: a steady decay, faster for a bell, a 3 ms attack, and a release that
            // falls from 1 to 0 after the length. For a length of 0.06 the release stands at 0.5
            // when u is 0.26.
            const double env = std::exp(-u * (bell ? 6.0 : 3.0)) * std::min(1.0, u / 0.003) *
                               (u > n.length ? std::max(0.0, 1.0 - (u - n.length) / 0.4) : 1.0);
            // The bell's overtone at 3.01 times the pitch is slightly out of tune and dies away
            // quickly, leaving a plain sine.
            v += env *
                 (bell ? std::sin(kTau * hz * u) + 0.3 * std::sin(kTau * hz * 3.01 * u) * std::exp(-u * 20)
                       : 0.6 * Square(hz * u) + 0.4 * std::sin(kTau * hz * u));
        }
        return v;
    });
}

}  // namespace

std::vector<Effect> Effects() {
    return {
        {"SE_0001", "button tap",
         [] {
             return Render(
                 0.08,
                 [](double t, double& p, Rng&) {
                     // A gliding pitch has to be summed into the phase sample by sample;
                     // multiplying the current pitch by t would sweep too far. Here it climbs from
                     // 900 to 1300 Hz.
                     p += (900.0 + 5000.0 * t) / kRate;
                     return std::sin(kTau * p) * std::exp(-t * 45.0);
                 },
                 0.55);
         }},
        {"SE_0002", "coin",
         [] {
             // The second note's tail would run to 0.71 s, so the 0.45 s limit and Render's fade
             // cut it short.
             return Melody({{83, 0.0, 0.06}, {88, 0.06, 0.25}}, 0.45, false);
         }},
        {"SE_0003", "key",
         [] {
             return Melody({{84, 0.0, 0.05}, {88, 0.05, 0.05}, {91, 0.1, 0.05}, {96, 0.15, 0.3}}, 0.7, true);
         }},
        {"SE_0004", "power-up",
         [] {
             return Render(
                 0.45,
                 [](double t, double& p, Rng&) {
                     // Rises two octaves, from 330 to 1320 Hz, with a 3 percent wobble 18 times a
                     // second.
                     const double hz =
                         330.0 * std::pow(2.0, t / 0.45 * 2.0) * (1.0 + 0.03 * std::sin(kTau * 18.0 * t));
                     p += hz / kRate;
                     return (0.5 * Square(p) + 0.5 * std::sin(kTau * p)) * (0.6 + 0.4 * t / 0.45);
                 },
                 0.5);
         }},
        {"SE_0005", "jump",
         [] {
             return Render(0.18, [](double t, double& p, Rng&) {
                 p += (280.0 + 2600.0 * t) / kRate;
                 return std::sin(kTau * p) * std::exp(-t * 10.0);
             });
         }},
        {"SE_0006", "count beep",
         [] {
             return Melody({{76, 0.0, 0.12}}, 0.3, true);
         }},
        {"SE_0007", "go",
         [] {
             // Equal start times make a chord.
             return Melody({{88, 0.0, 0.35}, {76, 0.0, 0.35}}, 0.7, true);
         }},
        {"SE_0008", "hit",
         [] {
             return Render(0.2, [](double t, double& p, Rng& rng) {
                 p += (160.0 * std::exp(-t * 12.0) + 50.0) / kRate;
                 return 0.8 * std::sin(kTau * p) * std::exp(-t * 18.0) +
                        0.5 * rng.Noise() * std::exp(-t * 40.0);
             });
         }},
        {"SE_0009", "reward",
         [] {
             return Melody(
                 {{72, 0.0, 0.08}, {76, 0.08, 0.08}, {79, 0.16, 0.08}, {84, 0.24, 0.5}, {88, 0.24, 0.5}}, 1.1,
                 false);
         }},
        {"SE_0010", "fail",
         [] {
             return Melody({{67, 0.0, 0.2}, {66, 0.22, 0.2}, {65, 0.44, 0.2}, {64, 0.66, 0.5}}, 1.4, false);
         }},
        {"SE_0011", "whoosh",
         [] {
             double low = 0.0;
             return Render(
                 0.35,
                 [low](double t, double&, Rng& rng) mutable {
                     // The smoothing factor opens from 0.02 to 0.27 at the middle and closes
                     // again, so the noise brightens and dulls as it passes. The lambda owns its
                     // copy of low, which starts at 0 for each rendering.
                     const double k = 0.02 + 0.25 * std::sin(3.14159 * t / 0.35);
                     low += k * (rng.Noise() - low);
                     return low * std::sin(3.14159 * t / 0.35);
                 },
                 0.5);
         }},
        {"SE_0012", "thunder",
         [] {
             double low = 0.0;
             return Render(1.0, [low](double t, double&, Rng& rng) mutable {
                 low += 0.05 * (rng.Noise() - low);
                 // The crack lasts 80 ms over the rumble. The factor 3.0 below makes up for the
                 // level lost in the heavy smoothing.
                 const double crack = t < 0.08 ? rng.Noise() * (1.0 - t / 0.08) : 0.0;
                 return 3.0 * low * std::exp(-t * 3.0) + 0.4 * crack;
             });
         }},
        {"SE_0013", "zombie grab",
         [] {
             double low = 0.0;
             return Render(
                 0.32,
                 [low](double t, double& p, Rng& rng) mutable {
                     // A rough low growl: a wobbling buzz through a throat-like band of noise.
                     p += (95.0 - 40.0 * t + 8.0 * std::sin(kTau * 23.0 * t)) / kRate;
                     low += 0.12 * (rng.Noise() - low);
                     // A sawtooth from -1 to 1, taken from the fraction of the phase.
                     const double buzz = 2.0 * (p - std::floor(p)) - 1.0;
                     const double env = std::min(1.0, t / 0.03) * std::exp(-t * 6.0);
                     return env * (0.7 * buzz * (0.6 + 0.4 * std::sin(kTau * 7.0 * t)) + 1.5 * low);
                 },
                 0.5);
         }},
        {"SE_0014", "coin count",
         [] {
             // Fourteen rising ticks over the counter's one-second count.
             return Render(
                 1.0,
                 [](double t, double&, Rng&) {
                     constexpr double kTicks = 14.0;
                     const double k = std::floor(t * kTicks);
                     // Time since the current tick began, so each tick starts its sine at zero. At
                     // t = 0.5, k is 7 and the pitch 2420 Hz; the last tick, k = 13, reaches 2780
                     // Hz.
                     const double u = t - k / kTicks;
                     const double hz = 2000.0 + 60.0 * k;
                     return std::sin(kTau * hz * u) * std::exp(-u * 55.0) * (0.7 + 0.3 * k / kTicks);
                 },
                 0.45);
         }},
        {"SE_0015", "tick",
         [] {
             return Render(
                 0.05,
                 [](double t, double&, Rng& rng) {
                     return (std::sin(kTau * 1700.0 * t) + 0.3 * rng.Noise()) * std::exp(-t * 110.0);
                 },
                 0.4);
         }},
    };
}

}  // namespace synth

/*
 * Renders instrument notes and drum hits sample by sample into a stereo bus, then turns that bus
 * into a finished loop. Each voice converts its start time to a frame, shapes an oscillator or
 * noise with an envelope and adds the result, so voices overlap freely and can be written in any
 * order of time. FoldLoop wraps what rings past the loop's end back to its start, and Master sets
 * the level of a stereo buffer and removes its offset.
 */
#include "Synth.h"

#include <algorithm>

namespace synth {
namespace {

// Truncates to whole frames: 0.25 s is 11025 frames.
int64_t FrameAt(double seconds) {
    return static_cast<int64_t>(seconds * kRate);
}

/// A one-pole low-pass, enough to round off bright waves.
struct LowPass {
    // `y` carries from sample to sample, so each note needs its own filter, called once per
    // sample. At a cutoff of 3000 Hz `k` is about 0.35: each output moves 35% of the way to the
    // input.
    double y = 0.0, k;
    explicit LowPass(double cutoff) : k(1.0 - std::exp(-kTau * cutoff / kRate)) {}
    double operator()(double x) { return y += k * (x - y); }
};

}  // namespace

// `length` is how long the note is held; the sound goes on after it for the release and tail.
// Pitch may be fractional, since it is turned into a frequency directly.
void Note(Bus& bus, double start, double length, double midi, double velocity, eTone tone, double pan) {
    const double hz = MidiToHz(midi);
    const double dt = hz / kRate;
    // The default release also leaves room for Chip and Bass, whose envelopes below end sooner,
    // after 0.03 and 0.05 s.
    double release = 0.08, tail = 0.0;
    switch (tone) {
        case eTone::Pad:
            release = 0.35;
            break;
        case eTone::Pluck:
            tail = 0.6;
            break;
        case eTone::Bell:
            tail = 1.2;
            break;
        default:
            break;
    }
    const double total = length + release + tail;
    const int64_t first = FrameAt(start), count = FrameAt(total);
    // The second phase starts away from the first so the pad's two saws don't begin in step.
    double phase = 0.0, phase2 = 0.37, sub = 0.0;
    LowPass lp(tone == eTone::Pad ? 1800.0 : tone == eTone::Lead ? 5200.0 : 3000.0);
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        switch (tone) {
            // Vibrato starts after 0.15 s, reaches full depth at 0.4 s and bends the pitch by 0.4%
            // at most. It changes the phase increment rather than the phase, so the wave stays
            // continuous.
            case eTone::Lead: {
                // Soft square with a delayed vibrato.
                const double vib =
                    1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, std::max(0.0, (t - 0.15) * 4));
                phase += dt * vib;
                v = 0.55 * Pulse(phase - std::floor(phase), dt, 0.3) + 0.45 * std::sin(kTau * phase);
                v = lp(v) * Adsr(t, length, 0.006, 0.12, 0.7, release);
                break;
            }
            case eTone::Chip: {
                phase += dt;
                v = lp(Pulse(phase - std::floor(phase), dt, 0.5)) * Adsr(t, length, 0.002, 0.05, 0.8, 0.03);
                break;
            }
            case eTone::Pluck: {
                phase += dt;
                const double p = phase - std::floor(phase);
                v = lp(0.6 * Saw(p, dt) + 0.4 * std::sin(kTau * phase)) * std::exp(-t * 7.0) *
                    std::min(1.0, t / 0.003);
                // The decay alone would leave a small step at the cut, so the last `release`
                // seconds fade to zero.
                if (t > length + tail) v *= std::max(0.0, 1.0 - (t - length - tail) / release);
                break;
            }
            // The decay runs from the note's start and ignores `length`, which only adds to the
            // rendered time. Even the shortest note rings for 1.28 s, when the fundamental is down
            // to about 0.002.
            case eTone::Bell: {
                // Marimba-like: a fundamental and a quickly fading fourth harmonic.
                v = (std::sin(kTau * hz * t) * std::exp(-t * 5.0) +
                     0.35 * std::sin(kTau * hz * 4.0 * t) * std::exp(-t * 22.0)) *
                    std::min(1.0, t / 0.002);
                break;
            }
            case eTone::Pad: {
                // The two saws sit 0.4% above and below the pitch. At 440 Hz they differ by about
                // 3.5 Hz, heard as a slow beating.
                phase += dt * 1.004;
                phase2 += dt * 0.996;
                v = 0.5 * (Saw(phase - std::floor(phase), dt) + Saw(phase2 - std::floor(phase2), dt));
                v = lp(v) * Adsr(t, length, 0.12, 0.3, 0.8, release);
                break;
            }
            case eTone::Bass: {
                phase += dt;
                sub = std::sin(kTau * phase);
                // The tanh flattens the sine and so adds odd harmonics, and the second term adds
                // the octave, which helps the bass carry on small speakers.
                v = std::tanh(1.8 * sub) * 0.8 + 0.2 * std::sin(kTau * phase * 2.0);
                v *= Adsr(t, length, 0.004, 0.18, 0.65, 0.05);
                break;
            }
        }
        bus.Add(first + i, v * velocity, pan);
    }
}

void Kick(Bus& bus, double start, double velocity) {
    const int64_t first = FrameAt(start), count = FrameAt(0.35);
    double phase = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls from 158 Hz towards 48 Hz and is near 53 Hz after 0.1 s. Phase is summed
        // per sample because the frequency keeps changing.
        const double hz = 48.0 + 110.0 * std::exp(-t * 30.0);
        phase += hz / kRate;
        const double v = std::sin(kTau * phase) * std::exp(-t * 9.0) + 0.3 * std::exp(-t * 300.0);
        bus.Add(first + i, v * velocity, 0.0);
    }
}

// Mixes bright noise with a 185 Hz body that dies away sooner. One noise value is drawn per frame,
// even for frames the bus drops, so a hit always moves the generator on by the same amount.
void Snare(Bus& bus, double start, double velocity, Rng& rng) {
    const int64_t first = FrameAt(start), count = FrameAt(0.25);
    double last = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = rng.Noise();
        const double bright = n - last;  // a first difference tilts the noise upwards
        last = n;
        const double v =
            0.6 * bright * std::exp(-t * 16.0) + 0.5 * std::sin(kTau * 185.0 * t) * std::exp(-t * 28.0);
        bus.Add(first + i, v * velocity, 0.05);
    }
}

void Clap(Bus& bus, double start, double velocity, Rng& rng) {
    const int64_t first = FrameAt(start), count = FrameAt(0.2);
    double last = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = rng.Noise();
        const double bright = n - last;
        last = n;
        // Three quick bursts, then the room.
        double env = std::exp(-t * 20.0);
        // Each burst jumps to full level and competes with the slow tail, the larger winning. At
        // 22 ms the tail has fallen to 0.64 and the third burst lifts it back to 1.
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst && t < burst + 0.008) env = std::max(env, std::exp(-(t - burst) * 150.0));
        bus.Add(first + i, bright * env * velocity * 0.5, -0.05);
    }
}

void Hat(Bus& bus, double start, double velocity, bool open, Rng& rng, double pan) {
    const int64_t first = FrameAt(start), count = FrameAt(open ? 0.3 : 0.06);
    double last = 0.0, last2 = 0.0;
    for (int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double n = rng.Noise();
        // A second difference favours high frequencies more strongly than the snare's first
        // difference. It can reach four times the noise level, hence the 0.1 below.
        const double bright = n - 2.0 * last + last2;
        last2 = last;
        last = n;
        bus.Add(first + i, 0.1 * bright * std::exp(-t * (open ? 11.0 : 70.0)) * velocity, pan);
    }
}

// The bus holds interleaved pairs and the output size is even, so left stays left when an index
// wraps. With a loop of 100 frames, frame 100 lands on 0, and so does frame 200: a long tail can
// wrap more than once. `loop_frames` must be above zero, as the output size is the divisor.
std::vector<float> FoldLoop(Bus& bus, int64_t loop_frames) {
    std::vector<float>& s = bus.samples();
    std::vector<float> out(s.begin(), s.begin() + std::min<int64_t>(loop_frames, bus.frames()) * 2);
    for (int64_t i = loop_frames * 2; i < static_cast<int64_t>(s.size()); ++i)
        out[(i - loop_frames * 2) % out.size()] += s[i];
    return out;
}

void Master(std::vector<float>& samples, double peak) {
    float top = 0.0f;
    for (float v : samples) top = std::max(top, std::fabs(v));
    // Silence is left as it is; the gain below divides by `top`.
    if (top <= 0.0f) return;
    // Normalise so the loudest moment reaches 1.25 x peak, then round those moments off.
    const double gain = 1.25 * peak / top;
    // Quiet samples are scaled almost linearly while loud ones are squeezed. With a peak of 0.8,
    // the loudest sample comes out at 0.8 * tanh(1.25), about 0.68.
    for (float& v : samples) v = static_cast<float>(peak * std::tanh(v * gain / peak));
    // What offset is left (the kick's click) goes: one-pole high-pass at about 15 Hz per channel.
    const double k = std::exp(-kTau * 15.0 / kRate);
    // Even and odd samples are filtered separately, each with its own state, so the channels don't
    // leak into each other.
    for (int c = 0; c < 2; ++c) {
        double last_in = 0.0, last_out = 0.0;
        for (size_t i = c; i < samples.size(); i += 2) {
            const double out = samples[i] - last_in + k * last_out;
            // The input has to be saved before the output overwrites it in place, as the next step
            // needs the unfiltered value.
            last_in = samples[i];
            last_out = out;
            samples[i] = static_cast<float>(out);
        }
    }
}

}  // namespace synth

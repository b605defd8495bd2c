/*
 * Mixes voices by resampling each clip to the output rate, summing them and bending peaks below
 * full scale. Post queues commands; Render takes the whole queue, applies it in order, mixes or
 * advances the voices, then publishes one report per voice. Finished and stopped clips travel the
 * other way: Retire puts them in `_released`, Render moves them to `_to_free`, and ReadReports
 * drops them. That path keeps clip memory from being freed on the device thread.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace hd {
namespace {
constexpr float kKnee = 0.8f;
constexpr size_t kInitialVoices = 64;
}  // namespace

AudioMixer::AudioMixer(int output_rate) : _output_rate(output_rate) {
    _posted.reserve(256);
    _applying.reserve(256);
    _voices.reserve(kInitialVoices);
    _released.reserve(kInitialVoices);
    _reports.reserve(kInitialVoices);
}

void AudioMixer::Post(Command command) {
    std::lock_guard lock(_command_mutex);
    _posted.push_back(std::move(command));
}

void AudioMixer::ReadReports(std::vector<Report>& out) {
    // Declared outside the locked block so that it is destroyed after the mutex is released, and
    // Render does not wait while clips are freed.
    std::vector<std::shared_ptr<const PcmData>> to_free;
    {
        std::lock_guard lock(_report_mutex);
        out = _reports;
        to_free.swap(_to_free);
    }
    // The last references to finished clips drop here, on the main thread.
}

// The curve leaves the knee with slope 1, so there is no corner: 0.8 stays 0.8, 1.0 becomes about
// 0.952, and larger values approach 1.
float AudioMixer::Limit(float x) {
    float a = std::fabs(x);
    if (a <= kKnee) return x;
    float limited = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(limited, x);
}

void AudioMixer::Render(float* out, int frames) {
    {
        std::lock_guard lock(_command_mutex);
        // Swapping hands the cleared vector back to Post with its capacity, so the lock is brief
        // and storage is reused.
        _applying.swap(_posted);
    }
    for (const Command& c : _applying) Apply(c);
    _applying.clear();

    if (out) std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (Voice& v : _voices) {
        if (!v.active || v.paused) continue;
        if (out)
            MixVoice(v, out, frames);
        else
            AdvanceVoice(v, frames);
        if (v.finished) Retire(v);
    }
    if (out)
        for (int i = 0; i < frames * 2; ++i) out[i] = Limit(out[i]);

    std::lock_guard lock(_report_mutex);
    _reports.resize(_voices.size());
    for (size_t i = 0; i < _voices.size(); ++i) {
        const Voice& v = _voices[i];
        Report& r = _reports[i];
        r.generation = v.generation;
        r.finished = v.finished;
        // A retired voice has no clip to convert with, so its report keeps the last time it had.
        r.seconds = v.pcm ? v.position / v.pcm->sample_rate : r.seconds;
    }
    for (auto& pcm : _released) _to_free.push_back(std::move(pcm));
    _released.clear();
}

void AudioMixer::Apply(const Command& c) {
    if (c.voice < 0) return;
    if (static_cast<size_t>(c.voice) >= _voices.size()) _voices.resize(c.voice + 1);
    Voice& v = _voices[c.voice];
    switch (c.kind) {
        case Command::eKind::Start:
            Retire(v);
            v.pcm = c.pcm;
            v.generation = c.generation;
            // Positions count source frames and delays count output frames: 0.5 s into a 44100 Hz
            // clip is 22050, while a 0.25 s delay at 48000 Hz is 12000.
            v.position = v.pcm ? std::max(0.0, c.start_seconds) * v.pcm->sample_rate : 0.0;
            v.delay_frames = std::max(0.0, c.delay_seconds) * _output_rate;
            v.active = v.pcm && v.pcm->frames() > 0;
            // An empty clip counts as finished at once. Active voices therefore have at least one
            // frame, which the fmod calls rely on.
            v.finished = !v.active;
            // A new play begins at its full volume; only later changes glide.
            v.applied_volume = c.volume;
            break;
        case Command::eKind::Stop:
            v.active = false;
            Retire(v);
            break;
        case Command::eKind::Params:
            break;
    }
    v.volume = c.volume;
    v.pitch = std::clamp(c.pitch, 0.0f, 3.0f);
    v.loop = c.loop;
    v.paused = c.paused;
}

// Calling this again on a retired voice does nothing more, as its clip is already gone.
void AudioMixer::Retire(Voice& v) {
    v.active = false;
    if (v.pcm) {
        v.position = std::min<double>(v.position, static_cast<double>(v.pcm->frames()));
        _released.push_back(std::move(v.pcm));
    }
    v.pcm.reset();
}

void AudioMixer::AdvanceVoice(Voice& v, int frames) {
    double left = frames;
    if (v.delay_frames > 0.0) {
        double wait = std::min(v.delay_frames, left);
        v.delay_frames -= wait;
        left -= wait;
    }
    const double n = static_cast<double>(v.pcm->frames());
    // With 800 frames asked and 300 of delay left, 500 remain; a 24000 Hz clip at pitch 1 on a
    // 48000 Hz output then moves 250 source frames.
    v.position += left * v.pitch * v.pcm->sample_rate / _output_rate;
    if (v.position >= n) {
        if (v.loop) {
            v.position = std::fmod(v.position, n);
        } else {
            v.position = n;
            v.finished = true;
        }
    }
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const PcmData& pcm = *v.pcm;
    const int64_t n = pcm.frames();
    const double step = v.pitch * pcm.sample_rate / _output_rate;
    int i = 0;
    if (v.delay_frames > 0.0) {
        int wait = static_cast<int>(std::min<double>(frames, std::ceil(v.delay_frames)));
        v.delay_frames = std::max(0.0, v.delay_frames - wait);
        i = wait;
    }
    // Volume changes glide over the block, so fades and mutes do not click.
    const float from = v.applied_volume, to = v.volume;
    const float glide = frames > 0 ? (to - from) / frames : 0.0f;
    const float* s = pcm.samples.data();
    for (; i < frames; ++i) {
        if (v.position >= static_cast<double>(n)) {
            if (!v.loop) {
                v.position = static_cast<double>(n);
                v.finished = true;
                break;
            }
            // A remainder rather than one subtraction, because a step can be longer than a very
            // short clip.
            v.position = std::fmod(v.position, static_cast<double>(n));
        }
        const int64_t i0 = static_cast<int64_t>(v.position);
        const float t = static_cast<float>(v.position - i0);
        // At the last frame a loop blends towards frame 0, so the seam is smooth; a single play
        // holds its last sample.
        const int64_t i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : n - 1);
        const float gain = from + glide * i;
        float l, r;
        if (pcm.channels == 1) {
            l = r = s[i0] + (s[i1] - s[i0]) * t;
        } else {
            l = s[i0 * 2] + (s[i1 * 2] - s[i0 * 2]) * t;
            r = s[i0 * 2 + 1] + (s[i1 * 2 + 1] - s[i0 * 2 + 1]) * t;
        }
        out[i * 2] += l * gain;
        out[i * 2 + 1] += r * gain;
        v.position += step;
    }
    // Keeps the reported time of a loop inside the clip. A single play that gets to its end on the
    // block's last frame is marked finished in the next block.
    if (v.loop && v.position >= static_cast<double>(n))
        v.position = std::fmod(v.position, static_cast<double>(n));
    v.applied_volume = to;
}

}  // namespace hd

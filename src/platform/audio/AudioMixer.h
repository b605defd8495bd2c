#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hd {

/// Sums any number of voices into a stereo float stream. The main thread posts commands and reads
/// back what each voice is doing; Render runs on the device's thread (or on the main thread for the
/// null device, with no output). The two sides share only two short critical sections: a swap of the
/// command list and a copy of the reports.
class AudioMixer {
public:
    struct Command {
        enum class eKind { Start, Stop, Params } kind = eKind::Params;
        int voice = 0;
        /// Start: the play this command begins; reports carry it back.
        uint32_t generation = 0;
        std::shared_ptr<const PcmData> pcm;
        double start_seconds = 0.0;
        double delay_seconds = 0.0;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
    };
    /// What a voice did up to the end of the last rendered block.
    struct Report {
        uint32_t generation = 0;
        double seconds = 0.0;   // playback time in the clip
        bool finished = false;  // a non-looping play reached its end
    };

    explicit AudioMixer(int output_rate);
    int outputRate() const { return _output_rate; }

    // Main thread.
    void Post(Command command);
    /// Copies the reports (indexed by voice) and frees clips the voices let go of.
    void ReadReports(std::vector<Report>& out);

    // Device thread.
    /// Applies the posted commands, then mixes `frames` stereo frames into `out` (which it
    /// overwrites), or only advances the voices when `out` is null.
    void Render(float* out, int frames);

    /// Keeps a stereo sample pair within [-1, 1]: unity below the knee, a smooth curve above it.
    static float Limit(float x);

private:
    struct Voice {
        std::shared_ptr<const PcmData> pcm;
        uint32_t generation = 0;
        double position = 0.0;      // source frames
        double delay_frames = 0.0;  // output frames still to wait
        float volume = 1.0f, applied_volume = 0.0f, pitch = 1.0f;
        bool loop = false, paused = false, active = false, finished = false;
    };
    void Apply(const Command& c);
    void MixVoice(Voice& v, float* out, int frames);
    void AdvanceVoice(Voice& v, int frames);
    void Retire(Voice& v);

    const int _output_rate;
    std::mutex _command_mutex;
    std::vector<Command> _posted;
    std::vector<Command> _applying;  // device side

    std::vector<Voice> _voices;                             // device side
    std::vector<std::shared_ptr<const PcmData>> _released;  // device side, handed over with the reports

    std::mutex _report_mutex;
    std::vector<Report> _reports;
    std::vector<std::shared_ptr<const PcmData>> _to_free;
};

}  // namespace hd

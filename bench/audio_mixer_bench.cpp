// Cost of mixing one sound-card block (1024 frames at 48 kHz, about 21 ms of sound) with N voices
// playing, and the share of the block's duration it takes on the audio thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

namespace {

std::shared_ptr<hd::AudioClip> Tone(int channels, int rate) {
    std::vector<float> samples(static_cast<size_t>(rate) * 2 * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    return hd::AudioClip::Create("tone", channels, rate, std::move(samples));
}

void BM_MixBlock(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    hd::AudioMixer mixer(hd::AudioSystem::kOutputRate);
    auto music = Tone(2, 44100), effect = Tone(1, 44100);
    for (int v = 0; v < voices; ++v) {
        hd::AudioMixer::Command start;
        start.kind = hd::AudioMixer::Command::eKind::Start;
        start.voice = v;
        start.generation = 1;
        start.pcm = (v < 2 ? music : effect)->pcm();
        start.loop = true;
        start.volume = 0.5f;
        start.pitch = v % 3 == 0 ? 1.0f : 1.1f;  // resampled at odd steps too
        mixer.Post(start);
    }
    const int frames = hd::AudioSystem::kDeviceBufferFrames;
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (auto _ : state) {
        mixer.Render(out.data(), frames);
        benchmark::DoNotOptimize(out.data());
    }
    const double block_seconds = static_cast<double>(frames) / hd::AudioSystem::kOutputRate;
    state.counters["block_share_%"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * block_seconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The sound manager's ten channels, and a crowded scene well beyond them.
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(10)->Arg(64);

}  // namespace

BENCHMARK_MAIN();

// Writes the game's sound clips, every music track and sound effect, as WAV files into a folder.
//   synth OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Effects.h"
#include "Music.h"
#include "platform/audio/AudioClip.h"

namespace {

using synth::eGroove;
using synth::eTone;

// One track per map environment, and track 10 for a won level.
const synth::Song kSongs[] = {
    {1, 132, 62, false, {0, 4, 5, 3}, {3, 4, 2, 5}, eTone::Lead, eTone::Pluck, eGroove::Pop, 11},
    {2, 140, 65, false, {5, 3, 0, 4}, {3, 0, 4, 5}, eTone::Chip, eTone::Pluck, eGroove::Dance, 23},
    {3, 124, 64, true, {0, 5, 2, 6}, {5, 6, 0, 4}, eTone::Lead, eTone::Bell, eGroove::Light, 37},
    {4, 118, 67, false, {0, 5, 3, 4}, {3, 4, 0, 0}, eTone::Bell, eTone::Pluck, eGroove::Light, 41},
    {10, 150, 60, false, {0, 3, 4, 0}, {3, 4, 5, 4}, eTone::Chip, eTone::Pluck, eGroove::Dance, 53, 8},
};

// Creates the folder if needed and replaces an existing file. An error in creating the folder
// isn't checked by itself: the file then fails to open, the write does nothing and the stream
// state reports it.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Binary mode keeps newline bytes inside the samples from being translated on platforms that
    // do so.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "synth: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage, 1 that some file failed, 0 that all were written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool ok = true;
    for (const synth::Song& song : kSongs) {
        char name[16];
        // The id is padded to four digits, so 10 gives BGM_0010.wav.
        std::snprintf(name, sizeof name, "BGM_%04d.wav", song.id);
        // The write stands before `&& ok`, so one failure doesn't stop the remaining files from
        // being written.
        ok = WriteFile(dir / name, hd::EncodeWav16(2, synth::kRate, synth::RenderSong(song))) && ok;
    }
    // Effects are mono, so they are encoded with one channel where songs have two.
    for (const synth::Effect& effect : synth::Effects())
        ok = WriteFile(dir / (effect.name + ".wav"), hd::EncodeWav16(1, synth::kRate, effect.render())) && ok;
    return ok ? 0 : 1;
}

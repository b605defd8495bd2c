// Bakes the zombie body's clips into vertex textures for the crowd:
//   ZombieBake <assets folder> <rig asset path> <output folder>
// writes Animation.json (the clip table, parts and triangles), Positions.bytes and Normals.bytes
// into the output folder. The build runs it into the generated resource tree.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "VertexAnimationBaker.h"
#include "platform/app/Engine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/io/Paths.h"

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    std::fprintf(stderr, "ZombieBake: cannot write %s\n", file.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ZombieBake <assets folder> <rig asset path> <output folder>\n");
        return 2;
    }
    hd::Paths::SetAssetsPath(argv[1]);
    hd::Engine engine;  // the world the rig is instantiated in
    hd::GameObject* rig = hd::LayoutLoader::Instantiate(argv[2]);
    if (!rig) {
        std::fprintf(stderr, "ZombieBake: the rig %s does not load (see above)\n", argv[2]);
        return 1;
    }
    auto bake = BakeVertexAnimation(*rig);
    if (!bake) {
        std::fprintf(stderr, "ZombieBake: %s\n", bake.error().c_str());
        return 1;
    }
    const VertexAnimationData& d = bake.value();
    const fs::path out = argv[3];
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "ZombieBake: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    const bool written =
        Write(out / "Animation.json", d.DescriptionJson()) &&
        Write(out / "Positions.bytes", VertexAnimationData::EncodeTexture(d.width, d.height, d.positions)) &&
        Write(out / "Normals.bytes", VertexAnimationData::EncodeTexture(d.width, d.height, d.normals));
    return written ? 0 : 1;
}

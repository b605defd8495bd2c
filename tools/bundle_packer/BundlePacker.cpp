// Packs the resource tree's in-app folders into bundle files for the streaming folder:
//   BundlePacker <resource tree> <streaming folder> [<generated resource tree>...]
// Further trees hold content the build makes (the synthesized sounds); a folder may come from one
// tree only.
// Every folder under AssetBundles/InApp that holds files becomes the bundle file
// <streaming folder>/Android/<its path in lower case>, with one entry per file (named by the file's
// stem). The master-data tables go in binary form, checked on the way: a table that does not
// decode stops the build. A hash list of the files is written beside them.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_BonusLevelData.h"
#include "data/masterdata/MasterData_ComebackCoinParameter.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "data/masterdata/MasterData_ParameterPower.h"
#include "data/masterdata/MasterData_ParameterSpeed.h"
#include "data/masterdata/MasterData_ParameterTechnique.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/masterdata/MasterData_SkinAdsCountStep.h"
#include "data/masterdata/MasterData_SkinCoinGachaStep.h"
#include "data/masterdata/MasterData_StageData.h"
#include "data/masterdata/MasterDataManager.h"
#include "framework/assetbundle/AssetBundleHashList.h"
#include "framework/assetbundle/AssetBundlePath.h"
#include "platform/content/AssetBundle.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/AssetFactory.h"

namespace fs = std::filesystem;

namespace {

// Returns false so that a caller can report and give up in one expression, also inside the &&
// chain of TableToBinary.
bool Fail(const std::string& message) {
    std::fprintf(stderr, "BundlePacker: %s\n", message.c_str());
    return false;
}

// Replaces whatever the string held. Binary mode keeps the bytes as they are on disk, and an empty
// file counts as read, with no bytes.
bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The table of the entry's name in binary form; false on a table that does not decode.
template <class T>
bool ToBinary(const std::string& stem, std::string& bytes, bool& matched) {
    // True means that nothing went wrong, not that the name fitted. Once one type has matched, the
    // bytes are already binary, so the later types must leave them alone.
    if (matched || stem != T::kAssetName) return true;
    matched = true;
    auto table = masterdata_codec::DecodeJson<T>(bytes);
    if (!table) return Fail("table " + stem + ": " + table.error());
    bytes = masterdata_codec::EncodeBinary(*table.value());
    return true;
}

// Offers the entry to each table type in turn. Types with another name pass it on unchanged, the
// matching one converts it in place, and a failed decode cuts the chain short. The last term fails
// when no type matched, so a new table needs a line here before its file can be packed.
bool TableToBinary(const std::string& stem, std::string& bytes) {
    bool matched = false;
    return ToBinary<MasterData_DailySpin>(stem, bytes, matched) && ToBinary<MasterData_Skin>(stem, bytes, matched) &&
           ToBinary<MasterData_SkinAdsCountStep>(stem, bytes, matched) &&
           ToBinary<MasterData_SkinCoinGachaStep>(stem, bytes, matched) && ToBinary<MasterData_Gimmick>(stem, bytes, matched) &&
           ToBinary<MasterData_ComebackCoinParameter>(stem, bytes, matched) &&
           ToBinary<MasterData_ParameterSpeed>(stem, bytes, matched) && ToBinary<MasterData_ParameterPower>(stem, bytes, matched) &&
           ToBinary<MasterData_ParameterTechnique>(stem, bytes, matched) &&
           ToBinary<MasterData_StageData>(stem, bytes, matched) && ToBinary<MasterData_BonusLevelData>(stem, bytes, matched) &&
           ToBinary<MasterData_NpcData>(stem, bytes, matched) && (matched || Fail("unknown table " + stem));
}

// Packs only the files directly in the folder; subfolders become bundles of their own through
// PackTree. The bundle is built and checked in memory first, so a failure up to that point leaves
// no new file for this folder.
bool Pack(const fs::path& tree, const fs::path& folder, const fs::path& streaming, NUK::AssetBundleHashList& hashes) {
    const std::string resource_path = fs::relative(folder, tree).generic_string();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    if (files.empty()) return true;
    // Directory iteration has no fixed order. Sorting keeps the entries, and with them the
    // bundle's hash, from changing between runs over the same files.
    std::sort(files.begin(), files.end());
    // Conversion depends on the folder alone: the same file in another folder is packed as it is.
    const bool tables = resource_path == MasterDataManager::RESOURCES_PATH;
    std::vector<hd::AssetBundle::Source> sources;
    for (const fs::path& file : files) {
        const std::string kind = hd::AssetFactory::KindOfExtension(file.extension().string());
        // One stray file with an unknown extension stops the whole run instead of being left out
        // silently.
        if (kind.empty()) return Fail("no asset kind for " + file.string());
        // Only the last extension is dropped, so a.b.png is entered as a.b, and the extension
        // lives on only through the kind.
        hd::AssetBundle::Source source{file.stem().string(), kind, {}};
        if (!ReadFile(file, source.bytes)) return Fail("cannot read " + file.string());
        if (tables && !TableToBinary(source.name, source.bytes)) return false;
        sources.push_back(std::move(source));
    }
    const std::string bytes = hd::AssetBundle::Write(sources);
    // Opens the fresh bundle again to prove that it can be read, before anything is written.
    if (auto check = hd::AssetBundle::Open(bytes); !check) return Fail(resource_path + ": " + check.error());

    const std::string server_path = NUK::AssetBundlePath::GetServerLoadPath(resource_path);  // Android/<rest>
    const fs::path out = streaming / server_path;
    // The output stream creates the file but not its folders.
    fs::create_directories(out.parent_path());
    std::ofstream file(out, std::ios::binary);
    file << bytes;
    if (!file) return Fail("cannot write " + out.string());
    // The list's keys leave out the platform folder; the added 1 covers the slash after it. With
    // the platform Android, Android/ui/icons is listed as ui/icons. The hash is taken from the
    // same bytes that were written.
    hashes.Set(server_path.substr(NUK::AssetBundlePath::RUNTIME_PLATFORM.size() + 1),
               NUK::AssetBundleHashList::GetMD5Hash(hd::AsBytes(bytes)));
    std::printf("BundlePacker: %s -> %s (%zu entries)\n", resource_path.c_str(), out.string().c_str(), sources.size());
    return true;
}

// Packs every in-app folder of one tree; the resource paths packed so far must not repeat.
bool PackTree(const fs::path& tree, const fs::path& streaming, NUK::AssetBundleHashList& hashes,
              std::vector<std::string>& packed) {
    const fs::path in_app = tree / NUK::AssetBundlePath::ROOT_RESOURCE_DIR / NUK::AssetBundlePath::IN_APP_DIR;
    // With an error code, a missing path simply gives false here and ends in a readable message
    // instead of an exception.
    std::error_code ec;
    if (!fs::is_directory(in_app, ec)) return Fail("no folder " + in_app.string());
    std::vector<fs::path> folders;
    for (const auto& entry : fs::recursive_directory_iterator(in_app))
        if (entry.is_directory()) folders.push_back(entry.path());
    // The recursive walk does not yield its own root, so files lying directly in the in-app folder
    // need it added by hand.
    folders.push_back(in_app);
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        // The path is relative to its tree, so the same folder in two trees gives the same string,
        // which is what makes the clash visible.
        const std::string resource_path = fs::relative(folder, tree).generic_string();
        const bool has_files = std::any_of(fs::directory_iterator(folder), fs::directory_iterator(),
                                           [](const fs::directory_entry& e) { return e.is_regular_file(); });
        // Skipped before the clash check, so two trees may share a parent folder as long as no
        // more than one of them keeps files directly in it.
        if (!has_files) continue;
        if (std::find(packed.begin(), packed.end(), resource_path) != packed.end())
            return Fail(resource_path + " comes from two resource trees");
        packed.push_back(resource_path);
        if (!Pack(tree, folder, streaming, hashes)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s resource-tree streaming-folder [generated-resource-tree...]\n", argv[0]);
        return 2;
    }
    // Must come before any packing: Pack asks the asset factory for the kind of each extension and
    // gives up on one it does not know.
    hd::AudioClip::RegisterAssetKind();
    const fs::path streaming(argv[2]);
    // This list and the packed paths are shared by all trees, so the list covers every bundle and
    // clashes are found across trees.
    NUK::AssetBundleHashList hashes;
    std::vector<std::string> packed;
    // Argument 2 is the streaming folder; 1 and 3 onwards are trees. The first failure ends the
    // run before the hash list is written, though bundles finished by then stay on disk.
    for (int i = 1; i < argc; ++i)
        if (i != 2 && !PackTree(argv[i], streaming, hashes, packed)) return 1;
    const fs::path list = streaming / NUK::AssetBundlePath::RUNTIME_PLATFORM / NUK::AssetBundlePath::HASH_LIST_FILENAME;
    fs::create_directories(list.parent_path());
    std::ofstream out(list, std::ios::binary);
    out << hashes.ToJson();
    return out ? 0 : 1;
}

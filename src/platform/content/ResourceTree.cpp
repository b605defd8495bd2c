/*
 * Finds asset files by resource path under the main resource folder and, if there is one, the
 * generated folder, and has them decoded. The folders are searched in that order, so a file in the
 * main one hides its namesake in the other. Load picks a single file by name without extension,
 * while LoadAll gathers a whole folder. The main folder can be replaced at run time and is kept
 * behind a mutex.
 */
#include "platform/content/ResourceTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/content/AssetFactory.h"
#include "platform/core/ProcessState.h"
#include "platform/io/Paths.h"

namespace hd {
namespace fs = std::filesystem;
namespace {

std::mutex g_root_mutex;
// Empty stands for the default folder, which root() works out when asked.
std::string g_root;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/content/ResourceTree", [] {
    std::lock_guard lock(g_root_mutex);
    g_root.clear();
});

// The resource path inside the trees, or nothing if it would leave them.
bool Relative(std::string_view resource_path, fs::path& out) {
    fs::path relative(resource_path);
    if (relative.is_absolute()) return false;
    // Refuses ".." anywhere, even in "a/../b", which would stay inside.
    for (const auto& part : relative)
        if (part == "..") return false;
    out = std::move(relative);
    return true;
}

std::vector<fs::path> Roots() {
    std::vector<fs::path> roots{ResourceTree::root()};
    if (std::string generated = ResourceTree::generatedRoot(); !generated.empty()) roots.emplace_back(generated);
    return roots;
}

// The extension picks the decoder, so a file of unknown kind is not even opened. Null also means
// the file could not be read.
AssetPtr LoadFile(const fs::path& file) {
    const std::string kind = AssetFactory::KindOfExtension(file.extension().string());
    if (kind.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return AssetFactory::Decode(kind, file.stem().string(), std::move(bytes));
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder sets `ec` and gives an empty list, so callers need not check that it
    // exists. Subfolders are not entered.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified; sorting makes the choice among files repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::string ResourceTree::root() {
    std::lock_guard lock(g_root_mutex);
    return g_root.empty() ? Paths::assetsPath() + "/resources" : g_root;
}

void ResourceTree::SetRoot(std::string folder) {
    std::lock_guard lock(g_root_mutex);
    g_root = std::move(folder);
}

std::string ResourceTree::generatedRoot() { return Paths::generatedResourcesPath(); }

AssetPtr ResourceTree::Load(std::string_view resource_path) {
    fs::path relative;
    if (!Relative(resource_path, relative) || !relative.has_filename()) return nullptr;
    // "icons/star" matches star.png. Among files sharing that stem the first in sorted order is
    // taken, and its outcome is final.
    const std::string stem = relative.filename().string();
    for (const fs::path& root : Roots())
        for (const fs::path& file : FilesIn((root / relative).parent_path()))
            if (file.stem() == stem) return LoadFile(file);
    return nullptr;
}

std::vector<AssetPtr> ResourceTree::LoadAll(std::string_view folder_path) {
    std::vector<AssetPtr> all;
    fs::path relative;
    if (!Relative(folder_path, relative)) return all;
    std::vector<fs::path> files;
    // Whole file names are compared here, so star.png and star.json are both kept, while a second
    // star.png from the generated folder is dropped.
    for (const fs::path& root : Roots())
        for (fs::path& file : FilesIn(root / relative))
            if (std::none_of(files.begin(), files.end(), [&](const fs::path& f) { return f.filename() == file.filename(); }))
                files.push_back(std::move(file));
    // Merges the files of both folders into one order by name.
    std::stable_sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    // Files that give no asset are left out, so the list holds no nulls.
    for (const fs::path& file : files)
        if (AssetPtr asset = LoadFile(file)) all.push_back(std::move(asset));
    return all;
}

}  // namespace hd

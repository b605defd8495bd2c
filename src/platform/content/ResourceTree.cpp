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
std::string g_root;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/content/ResourceTree", [] {
    std::lock_guard lock(g_root_mutex);
    g_root.clear();
});

// The folder a resource path names inside the tree, or nothing if it would leave the tree.
bool Resolve(std::string_view resource_path, fs::path& out) {
    fs::path relative(resource_path);
    if (relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    out = fs::path(ResourceTree::root()) / relative;
    return true;
}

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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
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

AssetPtr ResourceTree::Load(std::string_view resource_path) {
    fs::path path;
    if (!Resolve(resource_path, path) || !path.has_filename()) return nullptr;
    const std::string stem = path.filename().string();
    for (const fs::path& file : FilesIn(path.parent_path()))
        if (file.stem() == stem) return LoadFile(file);
    return nullptr;
}

std::vector<AssetPtr> ResourceTree::LoadAll(std::string_view folder_path) {
    std::vector<AssetPtr> all;
    fs::path folder;
    if (!Resolve(folder_path, folder)) return all;
    for (const fs::path& file : FilesIn(folder))
        if (AssetPtr asset = LoadFile(file)) all.push_back(std::move(asset));
    return all;
}

}  // namespace hd

#include "platform/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hd {
namespace {
std::string g_data_path;
std::string g_assets_path;
std::string g_streaming_path;
std::string g_generated_path;

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}
}  // namespace

std::string Paths::DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && xdg[0] == '/') return std::string(xdg) + "/hordedash";
    return HomeDir() + "/.local/share/hordedash";
}

const std::string& Paths::persistentDataPath() { return g_data_path; }

void Paths::SetPersistentDataPath(std::string path) { g_data_path = std::move(path); }

const std::string& Paths::assetsPath() { return g_assets_path; }

void Paths::SetAssetsPath(std::string path) { g_assets_path = std::move(path); }

const std::string& Paths::generatedResourcesPath() { return g_generated_path; }

void Paths::SetGeneratedResourcesPath(std::string path) { g_generated_path = std::move(path); }

const std::string& Paths::streamingAssetsPath() { return g_streaming_path; }

void Paths::SetStreamingAssetsPath(std::string path) { g_streaming_path = std::move(path); }

bool Paths::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return !ec && std::filesystem::is_directory(path, ec);
}

}  // namespace hd

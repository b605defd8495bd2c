/*
 * Keeps four folder paths in process-wide strings and works out the per-user default folders from
 * the environment. The getters hand out references to those strings, so a held reference shows
 * whatever a later setter stores. The defaults are only computed and returned: a caller that wants
 * one in use must pass it to a setter.
 */
#include "platform/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
std::string g_data_path;
std::string g_assets_path;
std::string g_streaming_path;
std::string g_generated_path;
// Initialised for its side effect of registering the callback. A new path string must be cleared
// here too, or it outlives the reset.
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/io/Paths", [] {
    g_data_path.clear();
    g_assets_path.clear();
    g_streaming_path.clear();
    g_generated_path.clear();
});

// An empty HOME counts as unset; the password database comes next, then the working directory.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// An XDG base folder: the variable when it holds an absolute path, otherwise the fallback under home.
std::string XdgFolder(const char* variable, const char* fallback_under_home) {
    // "/srv/data" gives "/srv/data/hordedash"; "data" is relative and takes the fallback.
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/hordedash";
    return HomeDir() + "/" + fallback_under_home + "/hordedash";
}
}  // namespace

std::string Paths::DefaultDataDir() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string Paths::DefaultConfigDir() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

const std::string& Paths::persistentDataPath() { return g_data_path; }

void Paths::SetPersistentDataPath(std::string path) { g_data_path = std::move(path); }

const std::string& Paths::assetsPath() { return g_assets_path; }

void Paths::SetAssetsPath(std::string path) { g_assets_path = std::move(path); }

const std::string& Paths::generatedResourcesPath() { return g_generated_path; }

void Paths::SetGeneratedResourcesPath(std::string path) { g_generated_path = std::move(path); }

const std::string& Paths::streamingAssetsPath() { return g_streaming_path; }

void Paths::SetStreamingAssetsPath(std::string path) { g_streaming_path = std::move(path); }

Result<bool> Paths::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    // The return value is false for an existing folder too, so only `ec` tells failure.
    std::filesystem::create_directories(path, ec);
    if (ec) return Result<bool>::Fail(ec.message());
    if (!std::filesystem::is_directory(path, ec)) return Result<bool>::Fail(ec ? ec.message() : "Not a directory");
    return Result<bool>::Ok(true);
}

}  // namespace hd

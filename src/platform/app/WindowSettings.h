#pragma once
#include <optional>
#include <string>

#include "platform/app/AppBackend.h"
#include "platform/app/AppOptions.h"
#include "platform/io/Result.h"

namespace hd {

/// The window's size and full-screen state, kept between runs in a small JSON file
/// ({"width":540,"height":960,"fullscreen":false}). Only window runs read and write it.
class WindowSettings {
public:
    /// <Paths::DefaultConfigDir()>/window.json.
    static std::string DefaultPath();
    /// The remembered state; none when there is no file yet. A file that cannot be read or holds
    /// anything but a size in range and a flag fails with the reason.
    static Result<std::optional<WindowOptions>> Load(const std::string& path);
    /// Replaces the file atomically (creating its folder); fails with the reason.
    static Result<bool> Save(const std::string& path, const WindowOptions& state);
    /// How the window opens: the remembered state (or 540 x 960 in a window), where a size given
    /// on the command line replaces the remembered one and opens a window unless --fullscreen is
    /// given too.
    static WindowOptions Choose(const AppOptions& options, const std::optional<WindowOptions>& remembered);
};

}  // namespace hd

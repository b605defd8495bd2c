/*
 * Keeps the window's size and mode in a small JSON file between runs and merges them with the
 * command line. Load checks the fields before any are used, Save writes the same three, and Choose
 * settles which source wins.
 */
#include "platform/app/WindowSettings.h"

#include <fmt/format.h>

#include "platform/io/BoundedJson.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace hd {
namespace {

// Limits both the file read and the JSON parse.
constexpr std::size_t kMaxFileBytes = 4096;

// The size field `key`, or why it is not one.
Result<int> ReadSize(const nlohmann::json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end()) return Result<int>::Fail(fmt::format("'{}' is missing", key));
    // A fraction such as 540.0 is refused too.
    if (!it->is_number_integer()) return Result<int>::Fail(fmt::format("'{}' is not a whole number", key));
    // The range is checked in 64 bits, before narrowing to int.
    const auto value = it->get<int64_t>();
    if (value < AppOptions::kMinWindowSize || value > AppOptions::kMaxWindowSize)
        return Result<int>::Fail(fmt::format("'{}' is {}, outside {} to {}", key, value,
                                             AppOptions::kMinWindowSize, AppOptions::kMaxWindowSize));
    return Result<int>::Ok(static_cast<int>(value));
}

}  // namespace

std::string WindowSettings::DefaultPath() {
    return Paths::DefaultConfigDir() + "/window.json";
}

// A missing file is a success holding no value, as on a first run; an unreadable or malformed one
// is a failure with its reason.
Result<std::optional<WindowOptions>> WindowSettings::Load(const std::string& path) {
    using R = Result<std::optional<WindowOptions>>;
    if (!Files::Exists(path)) return R::Ok(std::nullopt);
    auto bytes = Files::ReadAll(path, kMaxFileBytes);
    if (!bytes) return R::Fail(bytes.error());
    auto doc = ParseBoundedJson(ToText(bytes.value()), {kMaxFileBytes, 4});
    if (!doc) return R::Fail(doc.error());
    if (!doc.value().is_object()) return R::Fail("not a JSON object");
    auto width = ReadSize(doc.value(), "width");
    if (!width) return R::Fail(width.error());
    auto height = ReadSize(doc.value(), "height");
    if (!height) return R::Fail(height.error());
    const auto full = doc.value().find("fullscreen");
    if (full == doc.value().end() || !full->is_boolean()) return R::Fail("'fullscreen' is not true or false");
    WindowOptions state;
    state.width = width.value();
    state.height = height.value();
    state.fullscreen = full->get<bool>();
    return R::Ok(state);
}

Result<bool> WindowSettings::Save(const std::string& path, const WindowOptions& state) {
    const nlohmann::ordered_json doc = {
        {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
    const std::string text = doc.dump() + "\n";
    return Files::WriteAtomic(path, AsBytes(text));
}

// The command line beats the remembered state, which beats the defaults. A given size implies a
// window: a remembered full screen 800 by 600 with --width 1000 opens as a 1000 by 600 window.
WindowOptions WindowSettings::Choose(const AppOptions& options,
                                     const std::optional<WindowOptions>& remembered) {
    WindowOptions window = remembered.value_or(WindowOptions{});
    if (options.width || options.height) window.fullscreen = false;
    window.width = options.width.value_or(window.width);
    window.height = options.height.value_or(window.height);
    // Comes last so that --fullscreen holds even beside a size, which then remains the windowed
    // size.
    if (options.fullscreen) window.fullscreen = true;
    return window;
}

}  // namespace hd

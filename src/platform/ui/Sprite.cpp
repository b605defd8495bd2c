/*
 * Keeps one process-wide table of named sprites, filled from atlas files, by direct registration,
 * and with shape sprites made on first lookup. Load checks a whole JSON file before it touches the
 * table. Find reads the table first and only then tries the shape textures, storing what it makes
 * so that later lookups return the same object. Sprites are shared and const, so one still held
 * elsewhere outlives its removal from the table.
 */
#include "platform/ui/Sprite.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/render/ShapeTextures.h"

namespace hd {
namespace {

// The std::less<> comparator lets Find look up a string_view without building a std::string.
std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>& Table() {
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> table;
    return table;
}
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/ui/Sprite", [] { Table().clear(); });

// On false, out may be partly written, so callers must drop it; Load returns at once.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

}  // namespace

bool SpriteAtlas::Load(const std::string& path, const std::string& atlas_name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("ui", "sprite atlas {} not found", path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string() ||
        !j.contains("sprites") || !j["sprites"].is_object()) {
        Log::Error("ui", "sprite atlas {}: expected an object with \"texture\" and \"sprites\"", path);
        return false;
    }
    const float w = j.value("width", 0.0f), h = j.value("height", 0.0f);
    // A missing size reads as 0 and stops here, before it would become a divisor below.
    if (w <= 0.0f || h <= 0.0f) {
        Log::Error("ui", "sprite atlas {}: \"width\" and \"height\" must be positive", path);
        return false;
    }
    // Sprites gather here first, so a bad entry halfway through leaves the table as it was.
    std::map<std::string, std::shared_ptr<const Sprite>> loaded;
    for (const auto& [name, entry] : j["sprites"].items()) {
        float r[4], b[4] = {0, 0, 0, 0};
        if (!entry.is_object() || !entry.contains("rect") || !ReadFloats(entry["rect"], r, 4) ||
            (entry.contains("border") && !ReadFloats(entry["border"], b, 4))) {
            Log::Error("ui", "sprite atlas {}: sprite \"{}\" needs \"rect\": [x, y, w, h]", path, name);
            return false;
        }
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->texture = j["texture"].get<std::string>();
        // Offset and size, not two corners: in a 512 x 512 texture, rect [128, 256, 64, 32]
        // becomes {0.25, 0.5, 0.125, 0.0625}.
        s->uv = {r[0] / w, r[1] / h, r[2] / w, r[3] / h};
        s->size = {r[2], r[3]};
        s->border = {b[0], b[1], b[2], b[3]};
        loaded[atlas_name + "/" + name] = std::move(s);
    }
    // A name already in the table is replaced.
    for (auto& [k, v] : loaded) Table()[k] = std::move(v);
    return true;
}

void SpriteAtlas::Register(const std::string& full_name, std::shared_ptr<const Sprite> sprite) {
    Table()[full_name] = std::move(sprite);
}

std::shared_ptr<const Sprite> SpriteAtlas::Find(std::string_view full_name) {
    auto it = Table().find(full_name);
    if (it != Table().end()) return it->second;
    // "shape/<name>": a shape texture (round wheels and badges; sliced, rounded panels).
    constexpr std::string_view kShapes = "shape/";
    if (!full_name.starts_with(kShapes) || !ShapeTextures::Find(full_name.substr(kShapes.size())))
        return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(full_name);
    sprite->texture = std::string(kShapeTexturePrefix) + std::string(full_name.substr(kShapes.size()));
    sprite->size = {static_cast<float>(ShapeTextures::kSize), static_cast<float>(ShapeTextures::kSize)};
    // Sliced, a disc is a rounded panel: its quarters are the corners.
    const float half = ShapeTextures::kSize * 0.5f - 1.0f;
    // With a kSize of 64, half would be 31, leaving 2 pixels in the middle to stretch.
    sprite->border = {half, half, half, half};
    Register(sprite->name, sprite);
    return sprite;
}

void SpriteAtlas::Clear() { Table().clear(); }

}  // namespace hd

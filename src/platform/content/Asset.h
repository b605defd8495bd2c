#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace hd {

/// Something loaded by name from a bundle file or the resource tree. Assets are immutable once
/// made, so threads may share them.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& name() const { return _name; }

protected:
    explicit Asset(std::string name) : _name(std::move(name)) {}

private:
    std::string _name;
};

/// A text or binary file taken as it stands (tables, message files, configuration).
class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string bytes) : Asset(std::move(name)), _bytes(std::move(bytes)) {}
    /// The content as text (UTF-8) ...
    std::string_view text() const { return _bytes; }
    /// ... and the same content as bytes.
    std::string_view bytes() const { return _bytes; }

private:
    std::string _bytes;
};

using AssetPtr = std::shared_ptr<const Asset>;

}  // namespace hd

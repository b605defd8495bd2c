#pragma once
// Tables to and from their two shipped forms: a JSON document {"<rows name>": [{field: value}, ..]}
// and the table object serialised as NRBF.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/io/BoundedJson.h"
#include "platform/io/Nrbf.h"
#include "platform/io/Result.h"

namespace masterdata_codec {

inline bool FromJson(const nlohmann::json& j, int& out) {
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_unsigned()) return false;  // beyond int64, so beyond int
    if (j.is_number_float()) {  // 3.0 is an integer written as a float
        const double v = j.get<double>();
        if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    return false;
}
inline bool FromJson(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}
inline bool FromJson(const nlohmann::json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}
inline bool FromJson(const nlohmann::json& j, std::vector<int>& out) {
    if (!j.is_array()) return false;
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!FromJson(j[i], out[i])) return false;
    return true;
}

inline hd::nrbf::WriteValue ToNrbf(int v) { return static_cast<std::int32_t>(v); }
inline hd::nrbf::WriteValue ToNrbf(float v) { return v; }
inline hd::nrbf::WriteValue ToNrbf(const std::string& v) { return v; }
inline hd::nrbf::WriteValue ToNrbf(const std::vector<int>& v) { return std::vector<std::int32_t>(v.begin(), v.end()); }

/// The table from a parsed document of either form; fails on a wrong shape or a field of the
/// wrong type. Keys a row does not have are ignored; fields a row object lacks keep their defaults.
template <class T>
hd::Result<std::shared_ptr<T>> FromDocument(const nlohmann::json& doc) {
    using Out = hd::Result<std::shared_ptr<T>>;
    if (!doc.is_object()) return Out::Fail("the document is not an object");
    auto rows = doc.find(std::string(T::kRowsName));
    if (rows == doc.end() || !rows->is_array())
        return Out::Fail(fmt::format("the document has no array \"{}\"", T::kRowsName));
    auto table = std::make_shared<T>();
    table->rows().reserve(rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const nlohmann::json& item = (*rows)[i];
        if (!item.is_object()) return Out::Fail(fmt::format("row {} is not an object", i));
        typename T::Row row{};
        std::string bad;
        std::apply([&](const auto&... field) {
            ((bad.empty() && item.contains(field.name) && !FromJson(item[std::string(field.name)], row.*field.member)
                  ? void(bad = field.name)
                  : void()),
             ...);
        }, T::Row::Fields());
        if (!bad.empty()) return Out::Fail(fmt::format("row {}: field \"{}\" has the wrong type", i, bad));
        table->rows().push_back(std::move(row));
    }
    return Out::Ok(std::move(table));
}

template <class T>
hd::Result<std::shared_ptr<T>> DecodeJson(std::string_view text) {
    if (text.empty()) return hd::Result<std::shared_ptr<T>>::Fail("the document is empty");
    auto doc = hd::ParseBoundedJson(text);
    if (!doc) return hd::Result<std::shared_ptr<T>>::Fail(doc.error());
    return FromDocument<T>(doc.value());
}

template <class T>
hd::Result<std::shared_ptr<T>> DecodeBinary(std::string_view bytes) {
    using Out = hd::Result<std::shared_ptr<T>>;
    auto document = hd::nrbf::Read(bytes);
    if (!document) return Out::Fail(document.error());
    const auto& root = document.value().nodes[document.value().root];
    // The runtime writes the full type name, which may carry a namespace.
    const std::string& name = root.class_name;
    if (root.kind != hd::nrbf::Node::eKind::Class || !(name == T::kClassName || name.ends_with("." + std::string(T::kClassName))))
        return Out::Fail(fmt::format("the root object is a \"{}\", not a {}", name, T::kClassName));
    auto doc = document.value().ToJson();
    if (!doc) return Out::Fail(doc.error());
    return FromDocument<T>(doc.value());
}

/// The nested row class's name: "Skin" for "MasterData_Skin".
inline std::string RowClassName(std::string_view table_class) {
    constexpr std::string_view kPrefix = "MasterData_";
    return std::string(table_class.starts_with(kPrefix) ? table_class.substr(kPrefix.size()) : table_class);
}

/// The table as the runtime serialises it: the table class with one member, a typed row array.
template <class T>
std::string EncodeBinary(const T& table, std::string_view library_name = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null") {
    hd::nrbf::WriteClassArray rows{std::string(T::kClassName) + "+" + RowClassName(T::kClassName), {}};
    for (const auto& row : table.rows()) {
        hd::nrbf::WriteClass item{rows.element_class, {}};
        std::apply([&](const auto&... field) { (item.members.emplace_back(std::string(field.name), ToNrbf(row.*field.member)), ...); },
                   T::Row::Fields());
        rows.items.push_back(std::move(item));
    }
    hd::nrbf::WriteClass root{std::string(T::kClassName), {}};
    root.members.emplace_back(std::string(T::kRowsName), std::move(rows));
    return hd::nrbf::Write(root, library_name);
}

}  // namespace masterdata_codec

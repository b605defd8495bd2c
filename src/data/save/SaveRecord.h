/*
 * Derives both directions of the JSON conversion from a record's single VisitFields list.
 * WriteJson and ReadJson walk that list and pass each field to the ToJson or FromJson overload for
 * its type; lists of records call back into the items' own methods, which gives the nesting.
 */
#pragma once
// A stored record whose JSON form comes from its field list:
//   template <class Self, class V> static void VisitFields(Self& self, V&& v) { v("id", self.id); ... }
// listing the stored fields in declaration order.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "data/save/SaveDataBase.h"

namespace save_json {

using Json = SaveDataBase::Json;

template <class T>
Json ToJson(const T& value) {
    // Enums are stored as their underlying number, so renumbering enumerators changes the meaning
    // of existing files.
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else {
        return value;
    }
}

template <class Item>
Json ToJson(const std::vector<Item>& items) {
    Json array = Json::array();
    for (const Item& item : items) {
        Json object;
        item.WriteJson(object);
        array.push_back(std::move(object));
    }
    return array;
}

std::string FromJson(const Json& j, bool& out);
std::string FromJson(const Json& j, int& out);
std::string FromJson(const Json& j, std::int64_t& out);
std::string FromJson(const Json& j, std::string& out);

template <class E>
requires std::is_enum_v<E> std::string FromJson(const Json& j, E& out) {
    std::underlying_type_t<E> raw{};
    if (std::string e = FromJson(j, raw); !e.empty()) return e;
    // The number is not checked against the enumerators, so any value of the underlying type is
    // accepted.
    out = static_cast<E>(raw);
    return {};
}

template <class Item>
std::string FromJson(const Json& j, std::vector<Item>& out) {
    if (j.is_null()) {  // an absent list
        out.clear();
        return {};
    }
    if (!j.is_array()) return "an array";
    // Items are read into a separate vector, so one bad item fails the list and leaves `out`
    // unchanged.
    std::vector<Item> items(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (std::string e = items[i].ReadJson(j[i]); !e.empty()) return "an array of records (" + e + ")";
    }
    out = std::move(items);
    return {};
}

}  // namespace save_json

template <class Derived>
class SaveRecord : public SaveDataBase {
public:
    void WriteJson(Json& out) const override {
        // Starts from an empty object, so earlier content of `out` is dropped and a record without
        // fields gives {} rather than null.
        out = Json::object();
        Derived::VisitFields(static_cast<const Derived&>(*this), [&](const char* name, const auto& field) {
            out[name] = save_json::ToJson(field);
        });
    }

    std::string ReadJson(const Json& in) override {
        if (!in.is_object()) return "expected a JSON object";
        std::string error;
        Derived::VisitFields(static_cast<Derived&>(*this), [&](const char* name, auto& field) {
            // The visit cannot be stopped early, so after the first error the remaining fields are
            // skipped here. Fields read before it keep their new values.
            if (!error.empty()) return;
            auto it = in.find(name);
            if (it == in.end()) return;
            if (std::string e = save_json::FromJson(*it, field); !e.empty())
                error = std::string(name) + ": expected " + e;
        });
        return error;
    }

protected:
    std::string CheckFileBytes(hd::ByteSpan bytes) const override {
        // Decoding into a throwaway Derived leaves this record untouched.
        Derived probe;
        return DecodeFileBytes(bytes, probe);
    }
};

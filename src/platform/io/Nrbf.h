#pragma once
// The .NET binary serialisation format (MS-NRBF): a reader that decodes any stream of the record
// kinds a serialised object graph uses into a document, and a writer for plain class graphs.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Result.h"

namespace hd::nrbf {

enum class ePrimitive : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

/// One member or element: nothing, a primitive, or a link to a node of the document.
struct Value {
    enum class eKind : std::uint8_t { Null, Integer, Unsigned, Real, Text, Node };
    eKind kind = eKind::Null;
    ePrimitive primitive = ePrimitive::Null;
    std::int64_t integer = 0;   // Boolean, Char (code point), the signed kinds, TimeSpan, DateTime
    std::uint64_t unsigned_integer = 0;
    double real = 0.0;          // Single, Double
    std::string text;           // Decimal (as written)
    std::size_t node = 0;       // index into Document::nodes
};

/// A class instance, an array or a string object of the stream.
struct Node {
    enum class eKind : std::uint8_t { Class, Array, String };
    eKind kind = eKind::Class;
    std::string class_name;                // Class
    std::vector<std::string> member_names;  // Class, one per value
    std::vector<Value> values;              // Class members or array elements (flattened, row-major)
    std::string text;                       // String
};

/// A decoded stream. Nodes may refer to each other in cycles, so walks must bound their depth.
struct Document {
    std::vector<Node> nodes;
    std::size_t root = 0;

    /// The graph below the root as JSON: classes become objects keyed by member name, arrays
    /// become arrays, strings and primitives themselves. Fails deeper than max_depth (cycles).
    Result<nlohmann::json> ToJson(int max_depth = 32) const;
};

/// Decodes a whole stream (header to message end). Anything malformed, truncated, dangling or
/// beyond the reader's limits fails with a message; it never reads out of bounds.
Result<Document> Read(std::string_view bytes);

/// A plain class graph to write: members are 32-bit integers, floats, strings, integer arrays or
/// arrays of classes (written as typed arrays of one class, as a class field of T[] serialises).
struct WriteClass;
struct WriteClassArray {
    std::string element_class;  // e.g. "MasterData_Skin+Skin"
    std::vector<WriteClass> items;
};
using WriteValue = std::variant<std::int32_t, float, std::string, std::vector<std::int32_t>, WriteClassArray>;
struct WriteClass {
    std::string name;
    std::vector<std::pair<std::string, WriteValue>> members;
};

/// Serialises the root with its library name: header, library, the root, then the objects it
/// refers to in breadth-first order, each class's layout written once and reused by id.
std::string Write(const WriteClass& root, std::string_view library_name);

}  // namespace hd::nrbf

/*
 * Converts between the .NET binary serialization format (NRBF) and memory. Reader walks the
 * records once, adding each object, array and string to a flat list of nodes, and links references
 * by object id only after the message end, because a reference may come before its target.
 * Document::ToJson then expands the nodes from the root into a JSON tree. In the other direction
 * Writer emits a WriteClass tree, putting arrays and their items in a queue that is drained after
 * the root. Reader and Writer each serve a single run, since the result is moved out of them.
 */
#include "platform/io/Nrbf.h"

#include <bit>
#include <cstring>
#include <deque>
#include <optional>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

namespace hd::nrbf {
namespace {

// The values are the bytes in the stream and are cast both ways, so they can't be renumbered.
// ReadRecordValue sends a byte that has no case there to its default branch, which reports it.
enum class eRecord : std::uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6,
    BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11,
    BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15,
    ArraySingleObject = 16, ArraySingleString = 17,
};

// These are stream bytes too. Readers check that a byte is at most 7 before casting it, so a new
// enumerator needs those checks raised.
enum class eBinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
    PrimitiveArray = 7,
};

// Limits against hostile streams: a few bytes can otherwise announce billions of nulls or nest
// inline objects until the stack runs out. The largest shipped table has about 2,000 values.
constexpr std::size_t kMaxValues = 1u << 16;
// A top-level object is read at depth 0 and its members at depth 1, so a record at depth 64 is
// still read and one at depth 65 is refused.
constexpr int kMaxNesting = 64;

// The default, Object, means that the value starts with its own record byte. The primitive field
// matters to the value reader only when type is Primitive.
struct MemberType {
    eBinaryType type = eBinaryType::Object;
    ePrimitive primitive = ePrimitive::Null;
};

// member_names and member_types must have the same length: ReadClassBody sizes the value slots by
// the names but walks the types.
struct ClassLayout {
    std::string name;
    std::vector<std::string> member_names;
    std::vector<MemberType> member_types;
};

// A value read before its target may exist: references are resolved once the stream has ended.
struct PendingReference {
    // Positions rather than pointers, because the node list and the value lists still grow while
    // the stream is read.
    std::size_t node;
    std::size_t index;
    std::int32_t object_id;
};

// Guards the cast from a raw byte to ePrimitive in PrimitiveType.
bool IsPrimitive(std::uint8_t v) {
    return v >= 1 && v <= 16 && v != 4;
}

// Any reading method that returns false or nullopt has already set _error, so callers just pass
// the failure up. The bytes are only viewed and must outlive the Reader; text that goes into the
// document is copied.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _in(bytes) {}

    Result<Document> Run() {
        if (!ReadHeader()) return Fail();
        // Top-level records are read for their side effects: each object registers itself in _ids,
        // where references and the root are looked up later. Nothing after the message end record
        // is looked at.
        while (_error.empty()) {
            auto record = Byte();
            if (!record) break;
            if (*record == static_cast<std::uint8_t>(eRecord::MessageEnd)) {
                _ended = true;
                break;
            }
            Value ignored;
            if (!ReadRecordValue(*record, ignored, 0)) break;
            // A null or a typed primitive reads without error but makes no node, so no id could
            // ever refer to it at this level.
            if (ignored.kind != Value::eKind::Node && _error.empty())
                _error = fmt::format("a top-level record of kind {} is not an object", *record);
        }
        if (!_error.empty()) return Fail();
        if (!_ended) return Result<Document>::Fail("NRBF: the stream ends before its message end record");
        // This has to wait for the whole stream, because an object may refer to one that is
        // defined many records later.
        if (!ResolveReferences()) return Fail();
        auto root = _ids.find(_root_id);
        if (root == _ids.end()) return Result<Document>::Fail(fmt::format("NRBF: the root object {} is missing", _root_id));
        _doc.root = root->second;
        return Result<Document>::Ok(std::move(_doc));
    }

private:
    Result<Document> Fail() { return Result<Document>::Fail("NRBF: " + _error); }

    // Keeps the first message, which is the closest to the cause, and returns false so that a
    // caller can write return Error(...). The position is where reading had got to, just past the
    // offending bytes.
    bool Error(std::string message) {
        if (_error.empty()) _error = fmt::format("{} (at byte {})", message, _pos);
        return false;
    }

    std::optional<std::uint8_t> Byte() {
        if (_pos >= _in.size()) {
            Error("truncated");
            return std::nullopt;
        }
        // The cast to an unsigned byte keeps values from 0x80 up from turning negative where char
        // is signed.
        return static_cast<std::uint8_t>(_in[_pos++]);
    }
    template <class T>
    bool Fixed(T& out) {
        // _pos never passes the end of _in, so the subtraction can't wrap round. The copy goes
        // through memcpy because the stream doesn't align its numbers.
        if (_in.size() - _pos < sizeof(T)) return Error("truncated");
        static_assert(std::endian::native == std::endian::little, "the stream is little-endian");
        std::memcpy(&out, _in.data() + _pos, sizeof(T));
        _pos += sizeof(T);
        return true;
    }
    bool Int32(std::int32_t& out) { return Fixed(out); }
    // Refuses negative numbers so that callers can cast the result to std::size_t without getting
    // a huge value.
    bool Count(std::int32_t& out, const char* what) {
        if (!Int32(out)) return false;
        if (out < 0) return Error(fmt::format("negative {}", what));
        return true;
    }
    // The length comes in groups of 7 bits, lowest first, with the high bit set while more follow:
    // AC 02 is 44 + 2 * 128 = 300.
    bool String(std::string& out) {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            auto b = Byte();
            if (!b) return false;
            // The fifth byte may add only 3 bits, which caps the length at 31 bits. The mask
            // includes the continuation bit, so the loop ends after five bytes at the latest.
            if (shift == 28 && (*b & 0xF8) != 0) return Error("bad string length");
            length |= static_cast<std::uint32_t>(*b & 0x7F) << shift;
            if (!(*b & 0x80)) break;
        }
        if (_in.size() - _pos < length) return Error("truncated string");
        out.assign(_in.data() + _pos, length);
        _pos += length;
        return true;
    }

    bool ReadHeader() {
        auto record = Byte();
        if (!record) return false;
        if (*record != static_cast<std::uint8_t>(eRecord::SerializedStreamHeader)) return Error("no stream header");
        std::int32_t header_id = 0, major = 0, minor = 0;
        // The || chain reads the four numbers in stream order and stops at the first failure. Only
        // the root id is kept; the header id is read to move past it.
        if (!Int32(_root_id) || !Int32(header_id) || !Int32(major) || !Int32(minor)) return false;
        if (major != 1 || minor != 0) return Error(fmt::format("unsupported version {}.{}", major, minor));
        return true;
    }

    // Reads a value that has no record byte, its type being known from a layout, an array header
    // or a preceding type byte. The type is stored next to the value because several types share
    // one kind: a Boolean is an Integer of 0 or 1, and ValueToJson needs the type to tell it from
    // a number.
    bool Primitive(ePrimitive type, Value& out) {
        out.primitive = type;
        switch (type) {
            case ePrimitive::Boolean: case ePrimitive::Byte: case ePrimitive::SByte: {
                auto b = Byte();
                if (!b) return false;
                if (type == ePrimitive::SByte) {
                    out.kind = Value::eKind::Integer;
                    out.integer = static_cast<std::int8_t>(*b);
                } else if (type == ePrimitive::Boolean) {
                    out.kind = Value::eKind::Integer;
                    out.integer = *b != 0;
                } else {
                    out.kind = Value::eKind::Unsigned;
                    out.unsigned_integer = *b;
                }
                return true;
            }
            case ePrimitive::Char: {
                auto lead = Byte();
                if (!lead) return false;
                // The lead byte's top bits give the number of bytes that follow; -1 covers a stray
                // continuation byte and anything else that can't start a character.
                int extra = *lead < 0x80 ? 0 : (*lead >> 5) == 6 ? 1 : (*lead >> 4) == 14 ? 2 : (*lead >> 3) == 30 ? 3 : -1;
                if (extra < 0) return Error("bad UTF-8 character");
                // The mask keeps the lead byte's payload, and each further byte adds 6 bits. For
                // E2 82 AC, extra is 2 and code goes 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44
                // = 8364, which is U+20AC.
                std::int64_t code = extra == 0 ? *lead : (*lead & (0x3F >> extra));
                for (int i = 0; i < extra; ++i) {
                    auto b = Byte();
                    if (!b) return false;
                    if ((*b & 0xC0) != 0x80) return Error("bad UTF-8 character");
                    code = (code << 6) | (*b & 0x3F);
                }
                out.kind = Value::eKind::Integer;
                out.integer = code;
                return true;
            }
            // A decimal travels as a string and stays text, so no digits are lost in a conversion
            // to double.
            case ePrimitive::Decimal:
                out.kind = Value::eKind::Text;
                return String(out.text);
            case ePrimitive::Double: {
                double d = 0;
                if (!Fixed(d)) return false;
                out.kind = Value::eKind::Real;
                out.real = d;
                return true;
            }
            case ePrimitive::Single: {
                float f = 0;
                if (!Fixed(f)) return false;
                out.kind = Value::eKind::Real;
                out.real = f;
                return true;
            }
            case ePrimitive::Int16: { std::int16_t v = 0; if (!Fixed(v)) return false; return Signed(out, v); }
            case ePrimitive::Int32: { std::int32_t v = 0; if (!Fixed(v)) return false; return Signed(out, v); }
            // Dates and time spans keep their raw 64 bits as a signed integer; only out.primitive
            // tells them from a plain Int64.
            case ePrimitive::Int64: case ePrimitive::TimeSpan: case ePrimitive::DateTime: {
                std::int64_t v = 0;
                if (!Fixed(v)) return false;
                return Signed(out, v);
            }
            case ePrimitive::UInt16: { std::uint16_t v = 0; if (!Fixed(v)) return false; return Unsigned(out, v); }
            case ePrimitive::UInt32: { std::uint32_t v = 0; if (!Fixed(v)) return false; return Unsigned(out, v); }
            case ePrimitive::UInt64: { std::uint64_t v = 0; if (!Fixed(v)) return false; return Unsigned(out, v); }
            case ePrimitive::Null: case ePrimitive::String: break;
        }
        return Error(fmt::format("bad primitive type {}", static_cast<int>(type)));
    }
    static bool Signed(Value& out, std::int64_t v) {
        out.kind = Value::eKind::Integer;
        out.integer = v;
        return true;
    }
    static bool Unsigned(Value& out, std::uint64_t v) {
        out.kind = Value::eKind::Unsigned;
        out.unsigned_integer = v;
        return true;
    }
    bool PrimitiveType(ePrimitive& out) {
        auto b = Byte();
        if (!b) return false;
        if (!IsPrimitive(*b)) return Error(fmt::format("bad primitive type {}", *b));
        out = static_cast<ePrimitive>(*b);
        return true;
    }

    // Spends from one budget for the whole stream: a node costs 1 and each member or element slot
    // 1 more, so an array of 3 integers costs 4. Callers must ask before they allocate. Since the
    // total never exceeds kMaxValues, the subtraction can't wrap.
    bool CountValues(std::size_t n) {
        if (n > kMaxValues - _value_count) return Error("too many values");
        _value_count += n;
        return true;
    }

    // Registers a new node under its object id.
    std::optional<std::size_t> NewNode(std::int32_t object_id, Node::eKind kind) {
        if (!CountValues(1)) return std::nullopt;
        // The id is mapped to the current size, which is the index that the push below fills, so
        // the two steps belong together.
        if (!_ids.emplace(object_id, _doc.nodes.size()).second) {
            Error(fmt::format("object id {} is used twice", object_id));
            return std::nullopt;
        }
        _doc.nodes.push_back(Node{kind});
        // Callers get an index, not a reference, because reading the node's contents can add nodes
        // and move the list.
        return _doc.nodes.size() - 1;
    }

    bool ReadClassInfo(std::int32_t& object_id, ClassLayout& layout) {
        std::int32_t count = 0;
        if (!Int32(object_id) || !String(layout.name) || !Count(count, "member count")) return false;
        // Each name takes at least its one length byte, so a count above the bytes left can't be
        // true. This stops a count of two billion in a short stream before the resize.
        if (static_cast<std::size_t>(count) > _in.size() - _pos) return Error("member count beyond the stream");
        layout.member_names.resize(count);
        for (auto& name : layout.member_names)
            if (!String(name)) return false;
        return true;
    }

    // Consumes what follows the type bytes for one member or element. Class names and library ids
    // are read only to stay in step with the stream; the types in the default branch have nothing
    // to consume.
    bool ReadAdditionalInfo(MemberType& t) {
        switch (t.type) {
            case eBinaryType::Primitive: case eBinaryType::PrimitiveArray:
                return PrimitiveType(t.primitive);
            case eBinaryType::SystemClass: {
                std::string name;
                return String(name);
            }
            case eBinaryType::Class: {
                std::string name;
                std::int32_t library = 0;
                return String(name) && Int32(library);
            }
            default:
                return true;
        }
    }

    bool ReadMemberTypes(ClassLayout& layout) {
        layout.member_types.resize(layout.member_names.size());
        // Two passes, because the stream lists the type bytes of all members first and the
        // additional info of all members afterwards. A single loop would take the second member's
        // type byte for the first one's info.
        for (auto& t : layout.member_types) {
            auto b = Byte();
            if (!b) return false;
            if (*b > 7) return Error(fmt::format("bad binary type {}", *b));
            t.type = static_cast<eBinaryType>(*b);
        }
        for (auto& t : layout.member_types)
            if (!ReadAdditionalInfo(t)) return false;
        return true;
    }

    // Reads a class record's body (after its layout) into a new node.
    bool ReadClassBody(std::int32_t object_id, const ClassLayout& layout, Value& out, int depth) {
        // The node is made before its members are read, so an outer object has a lower index than
        // the objects inside it. It is looked up again by index each time, as a nested read may
        // move the list.
        auto node = NewNode(object_id, Node::eKind::Class);
        if (!node || !CountValues(layout.member_names.size())) return false;
        _doc.nodes[*node].class_name = layout.name;
        _doc.nodes[*node].member_names = layout.member_names;
        // Slots start out as default values; a member that is a reference stays that way until
        // ResolveReferences.
        _doc.nodes[*node].values.resize(layout.member_names.size());
        for (std::size_t i = 0; i < layout.member_types.size(); ++i) {
            std::size_t skip = 0;
            if (!ReadTypedValue(layout.member_types[i], *node, i, skip, depth + 1)) return false;
            // Each member has exactly one slot, so a run, even of length 1, is accepted only among
            // array elements.
            if (skip != 0) return Error("a null run outside an array");
        }
        out.kind = Value::eKind::Node;
        out.node = *node;
        return true;
    }

    // Reads one value of a member or element of the given type into nodes[node].values[index].
    // A null run sets `nulls` to the number of slots it covers (at least one).
    bool ReadTypedValue(const MemberType& type, std::size_t node, std::size_t index, std::size_t& nulls, int depth) {
        // The value is built locally and stored at the end, since reading a nested object can move
        // the list that holds the slot. Null runs and references return early and leave the slot
        // as it was.
        Value v;
        if (type.type == eBinaryType::Primitive) {
            if (!Primitive(type.primitive, v)) return false;
        } else {
            auto record = Byte();
            if (!record) return false;
            if (*record == static_cast<std::uint8_t>(eRecord::ObjectNullMultiple256)) {
                auto n = Byte();
                if (!n) return false;
                nulls = *n;
                // Zero has to be refused here, because the caller takes nulls == 0 to mean that
                // one ordinary value was read.
                return nulls > 0 || Error("an empty null run");
            }
            if (*record == static_cast<std::uint8_t>(eRecord::ObjectNullMultiple)) {
                std::int32_t n = 0;
                if (!Count(n, "null count")) return false;
                nulls = static_cast<std::size_t>(n);
                return nulls > 0 || Error("an empty null run");
            }
            if (*record == static_cast<std::uint8_t>(eRecord::MemberReference)) {
                std::int32_t id = 0;
                if (!Int32(id)) return false;
                _references.push_back({node, index, id});
                return true;
            }
            if (!ReadRecordValue(*record, v, depth)) return false;
        }
        _doc.nodes[node].values[index] = std::move(v);
        return true;
    }

    // Fills the node's list in order, so that slot i exists just before element i is read. With
    // count 5, a value, a run of 3 nulls and a value: i goes 0, 1, 4, and the run at i = 1 resizes
    // the list from 2 slots to 4.
    bool ReadArrayElements(std::size_t node, std::size_t count, const MemberType& type, int depth) {
        if (!CountValues(count)) return false;
        // Grown as elements arrive, so an announced length costs nothing until the bytes are there.
        for (std::size_t i = 0; i < count;) {
            _doc.nodes[node].values.emplace_back();
            std::size_t nulls = 0;
            if (!ReadTypedValue(type, node, i, nulls, depth + 1)) return false;
            // Checked before the resize, so a run can't grow the list beyond the count already
            // charged to the budget.
            if (nulls > count - i) return Error("a null run past the end of its array");
            if (nulls > 1) _doc.nodes[node].values.resize(i + nulls);
            i += nulls > 0 ? nulls : 1;
        }
        return true;
    }

    // Reads the record whose kind byte has been read; objects become nodes, values land in out.
    bool ReadRecordValue(std::uint8_t kind, Value& out, int depth) {
        if (depth > kMaxNesting) return Error("objects nested too deeply");
        switch (static_cast<eRecord>(kind)) {
            case eRecord::BinaryLibrary: {
                std::int32_t id = 0;
                std::string name;
                if (!Int32(id) || !String(name)) return false;
                auto next = Byte();  // a library record always precedes the record that uses it
                if (!next) return false;
                if (*next == static_cast<std::uint8_t>(eRecord::BinaryLibrary) ||
                    *next == static_cast<std::uint8_t>(eRecord::MessageEnd))
                    return Error("a library record without a record after it");
                // The next record is read at the same depth. As a second library record in a row
                // was refused above, this adds only one call and a long chain of them can't
                // exhaust the stack.
                return ReadRecordValue(*next, out, depth);
            }
            case eRecord::ClassWithMembersAndTypes: case eRecord::SystemClassWithMembersAndTypes:
            case eRecord::ClassWithMembers: case eRecord::SystemClassWithMembers: {
                const auto k = static_cast<eRecord>(kind);
                std::int32_t id = 0;
                ClassLayout layout;
                if (!ReadClassInfo(id, layout)) return false;
                const bool typed = k == eRecord::ClassWithMembersAndTypes || k == eRecord::SystemClassWithMembersAndTypes;
                if (typed) {
                    if (!ReadMemberTypes(layout)) return false;
                } else {
                    // With no types in the stream, each member is read as Object, so its value
                    // must begin with a record byte.
                    layout.member_types.assign(layout.member_names.size(), MemberType{});
                }
                // Only the two non-system kinds carry a library id, and it comes after the member
                // types. Skipping this read would shift all the member values by four bytes.
                if (k == eRecord::ClassWithMembersAndTypes || k == eRecord::ClassWithMembers) {
                    std::int32_t library = 0;
                    if (!Int32(library)) return false;
                }
                // The layout is stored under the object's id before the body is read, so that a
                // nested object of the same class can already refer to it with ClassWithId.
                if (!_layouts.emplace(id, layout).second) return Error(fmt::format("class layout {} is defined twice", id));
                return ReadClassBody(id, layout, out, depth);
            }
            case eRecord::ClassWithId: {
                // The second number is the id of the object whose record first carried the layout,
                // not an id of its own kind.
                std::int32_t id = 0, metadata = 0;
                if (!Int32(id) || !Int32(metadata)) return false;
                auto layout = _layouts.find(metadata);
                if (layout == _layouts.end()) return Error(fmt::format("unknown class layout {}", metadata));
                const ClassLayout copy = layout->second;  // the map may grow while the body is read
                return ReadClassBody(id, copy, out, depth);
            }
            // A string becomes a node, not a Text value, because later references can name its id.
            case eRecord::BinaryObjectString: {
                std::int32_t id = 0;
                std::string text;
                if (!Int32(id) || !String(text)) return false;
                auto node = NewNode(id, Node::eKind::String);
                if (!node) return false;
                _doc.nodes[*node].text = text;
                out.kind = Value::eKind::Node;
                out.node = *node;
                return true;
            }
            // A primitive in a slot typed Object: the type byte comes with the value instead of
            // from the layout.
            case eRecord::MemberPrimitiveTyped: {
                ePrimitive type{};
                return PrimitiveType(type) && Primitive(type, out);
            }
            case eRecord::ObjectNull:
                out = Value{};
                return true;
            case eRecord::BinaryArray: return ReadBinaryArray(out, depth);
            case eRecord::ArraySinglePrimitive: case eRecord::ArraySingleObject: case eRecord::ArraySingleString: {
                std::int32_t id = 0, length = 0;
                if (!Int32(id) || !Count(length, "array length")) return false;
                // Arrays of strings also use Object, as their elements are string records,
                // references or nulls, each with its own record byte.
                MemberType element{eBinaryType::Object};
                if (static_cast<eRecord>(kind) == eRecord::ArraySinglePrimitive) {
                    element.type = eBinaryType::Primitive;
                    if (!PrimitiveType(element.primitive)) return false;
                }
                auto node = NewNode(id, Node::eKind::Array);
                if (!node || !ReadArrayElements(*node, static_cast<std::size_t>(length), element, depth)) return false;
                out.kind = Value::eKind::Node;
                out.node = *node;
                return true;
            }
            default:
                // Kinds that only ReadTypedValue handles, such as references and null runs, end up
                // here when they stand at the top level.
                return Error(fmt::format("unsupported record kind {}", kind));
        }
    }

    // Reads an array of any rank into one flat list: a 2 by 3 array gives 6 values, and the
    // separate lengths aren't kept.
    bool ReadBinaryArray(Value& out, int depth) {
        std::int32_t id = 0, rank = 0;
        if (!Int32(id)) return false;
        auto shape = Byte();
        if (!shape || !Count(rank, "array rank")) return false;
        if (*shape > 5) return Error(fmt::format("bad array shape {}", *shape));
        if (rank < 1 || rank > 32) return Error(fmt::format("bad array rank {}", rank));
        std::size_t count = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            std::int32_t length = 0;
            if (!Count(length, "array length")) return false;
            // Dividing first means the product can't overflow. For 300 by 300, 65536 / 300 is 218
            // and count is already 300, so it is refused. A zero length makes count 0, which then
            // passes for any further length.
            if (length != 0 && count > kMaxValues / static_cast<std::size_t>(length)) return Error("array too large");
            count *= static_cast<std::size_t>(length);
        }
        if (*shape >= 3) {  // the offset shapes carry lower bounds, which do not change the layout
            for (std::int32_t i = 0; i < rank; ++i) {
                std::int32_t bound = 0;
                if (!Int32(bound)) return false;
            }
        }
        auto element_type = Byte();
        if (!element_type) return false;
        if (*element_type > 7) return Error(fmt::format("bad binary type {}", *element_type));
        MemberType element{static_cast<eBinaryType>(*element_type)};
        if (!ReadAdditionalInfo(element)) return false;
        auto node = NewNode(id, Node::eKind::Array);
        if (!node || !ReadArrayElements(*node, count, element, depth)) return false;
        out.kind = Value::eKind::Node;
        out.node = *node;
        return true;
    }

    // Turns each noted slot into a link to its target's index. No nodes are added any more, so
    // holding a reference to the slot is fine here. The links may form a cycle, which NodeToJson
    // stops by its depth limit.
    bool ResolveReferences() {
        for (const auto& r : _references) {
            auto target = _ids.find(r.object_id);
            if (target == _ids.end()) return Error(fmt::format("reference to the missing object {}", r.object_id));
            Value& v = _doc.nodes[r.node].values[r.index];
            v.kind = Value::eKind::Node;
            v.node = target->second;
        }
        return true;
    }

    std::string_view _in;
    std::size_t _pos = 0;
    std::string _error;
    bool _ended = false;
    std::int32_t _root_id = 0;
    // Budget spent so far; CountValues keeps it at or below kMaxValues.
    std::size_t _value_count = 0;
    Document _doc;
    // Object id to index in _doc.nodes, for strings and arrays as well as class objects.
    absl::flat_hash_map<std::int32_t, std::size_t> _ids;
    // Keyed by the id of the object that defined the layout.
    absl::flat_hash_map<std::int32_t, ClassLayout> _layouts;
    std::vector<PendingReference> _references;
};

// Declared ahead because the two functions call each other: a node converts its values, and a
// value may be a link to another node.
bool ValueToJson(const Document& doc, const Value& v, int depth, nlohmann::json& out, std::string& error);

bool NodeToJson(const Document& doc, std::size_t index, int depth, nlohmann::json& out, std::string& error) {
    // Depth counts the levels left, and a string node uses one as well. With a limit of 2 the root
    // and its direct children convert, while a node below those fails. This is also what ends a
    // cycle.
    if (depth <= 0) {
        error = "NRBF: the object graph is nested too deeply (or refers to itself)";
        return false;
    }
    const Node& node = doc.nodes[index];
    switch (node.kind) {
        case Node::eKind::String:
            out = node.text;
            return true;
        case Node::eKind::Array:
            out = nlohmann::json::array();
            // Children are expanded in place, so a node with two references to it appears twice in
            // the JSON.
            for (const auto& v : node.values) {
                nlohmann::json item;
                if (!ValueToJson(doc, v, depth - 1, item, error)) return false;
                out.push_back(std::move(item));
            }
            return true;
        case Node::eKind::Class:
            out = nlohmann::json::object();
            for (std::size_t i = 0; i < node.values.size(); ++i) {
                nlohmann::json item;
                if (!ValueToJson(doc, node.values[i], depth - 1, item, error)) return false;
                // nlohmann::json sorts its keys, so the members lose their stream order here. If a
                // name occurs twice, the later value replaces the earlier one.
                out[node.member_names[i]] = std::move(item);
            }
            return true;
    }
    return false;
}

bool ValueToJson(const Document& doc, const Value& v, int depth, nlohmann::json& out, std::string& error) {
    switch (v.kind) {
        case Value::eKind::Null: out = nullptr; return true;
        // Characters come out as their code point number; only Boolean gets a JSON type of its
        // own.
        case Value::eKind::Integer:
            if (v.primitive == ePrimitive::Boolean) out = v.integer != 0;
            else out = v.integer;
            return true;
        case Value::eKind::Unsigned: out = v.unsigned_integer; return true;
        case Value::eKind::Real: out = v.real; return true;
        case Value::eKind::Text: out = v.text; return true;
        case Value::eKind::Node: return NodeToJson(doc, v.node, depth, out, error);
    }
    return false;
}

// --- writing ---------------------------------------------------------------------------------

class Writer {
public:
    std::string Run(const WriteClass& root, std::string_view library_name) {
        Byte(eRecord::SerializedStreamHeader);
        Int32(1);   // root id
        Int32(-1);  // header id
        Int32(1);
        Int32(0);
        Byte(eRecord::BinaryLibrary);
        Int32(kLibraryId);
        String(library_name);
        // The first id handed out is 1, which must match the root id in the header above, so
        // nothing may call NextId before this.
        WriteObject(root, NextId());
        // Writing an item can queue more: an array of objects queues its items, and those queue
        // their own arrays. The loop therefore runs until the queue is empty, and the end record
        // has to come after it.
        while (!_pending.empty()) {
            auto item = std::move(_pending.front());
            _pending.pop_front();
            std::visit([&](const auto* p) { WritePending(*p, item.id); }, item.what);
        }
        Byte(eRecord::MessageEnd);
        return std::move(_out);
    }

private:
    static constexpr std::int32_t kLibraryId = 2;
    using PendingTarget = std::variant<const WriteClass*, const std::vector<std::int32_t>*, const WriteClassArray*>;
    // Holds a pointer into the caller's tree, not a copy, so the tree must stay alive and
    // unchanged until Run returns.
    struct Pending {
        std::int32_t id;
        PendingTarget what;
    };

    std::int32_t NextId() { return _next_id++; }
    void Byte(std::uint8_t b) { _out.push_back(static_cast<char>(b)); }
    void Byte(eRecord r) { Byte(static_cast<std::uint8_t>(r)); }
    template <class T>
    void Fixed(T v) {
        // Copies the bytes in the machine's own order, which the Reader's static_assert requires
        // to be little-endian.
        char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        _out.append(raw, sizeof(T));
    }
    void Int32(std::int32_t v) { Fixed(v); }
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // The counterpart of Reader::String: 300 gives AC, its low 7 bits plus the continuation
        // bit, then 02. The loop tests at the end so that an empty string still writes its one
        // zero length byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            Byte(static_cast<std::uint8_t>(b | (n ? 0x80 : 0)));
        } while (n);
        _out.append(s);
    }

    // A layout is keyed by the class name and its member names, as the runtime keys it by type.
    static std::string LayoutKey(const WriteClass& c) {
        std::string key = c.name;
        // The index of the value's alternative is part of the key, so equal names holding
        // different kinds of value get separate layouts. A class Item with an integer id and a
        // string name gives Item|id:0|name:2.
        for (const auto& [name, value] : c.members) key += fmt::format("|{}:{}", name, value.index());
        return key;
    }

    // Writes the full layout for the first object of its kind and, after that, only the id of that
    // first object. The member values follow in both cases.
    void WriteObject(const WriteClass& c, std::int32_t id) {
        const std::string key = LayoutKey(c);
        if (auto known = _layouts.find(key); known != _layouts.end()) {
            Byte(eRecord::ClassWithId);
            Int32(id);
            Int32(known->second);
        } else {
            _layouts.emplace(key, id);
            Byte(eRecord::ClassWithMembersAndTypes);
            Int32(id);
            String(c.name);
            Int32(static_cast<std::int32_t>(c.members.size()));
            // Three separate loops, because names, type bytes and additional info are grouped in
            // the stream, just as ReadClassInfo and ReadMemberTypes expect them. Strings have no
            // additional info, so the last loop writes nothing for them.
            for (const auto& [name, value] : c.members) String(name);
            for (const auto& [name, value] : c.members) Byte(static_cast<std::uint8_t>(TypeOf(value)));
            for (const auto& [name, value] : c.members) {
                if (std::holds_alternative<std::int32_t>(value)) Byte(static_cast<std::uint8_t>(ePrimitive::Int32));
                else if (std::holds_alternative<float>(value)) Byte(static_cast<std::uint8_t>(ePrimitive::Single));
                else if (std::holds_alternative<std::vector<std::int32_t>>(value)) Byte(static_cast<std::uint8_t>(ePrimitive::Int32));
                else if (const auto* array = std::get_if<WriteClassArray>(&value)) {
                    String(array->element_class + "[]");
                    Int32(kLibraryId);
                }
            }
            Int32(kLibraryId);
        }
        // Numbers and strings go inline, while arrays leave only a reference and are written
        // later. A new alternative in WriteValue needs a branch here, or std::get throws.
        for (const auto& [name, value] : c.members) {
            if (const auto* i = std::get_if<std::int32_t>(&value)) Int32(*i);
            else if (const auto* f = std::get_if<float>(&value)) Fixed(*f);
            else if (const auto* s = std::get_if<std::string>(&value)) WriteString(*s);
            else if (const auto* ints = std::get_if<std::vector<std::int32_t>>(&value)) Refer(PendingTarget{ints});
            else Refer(PendingTarget{&std::get<WriteClassArray>(value)});
        }
    }

    static eBinaryType TypeOf(const WriteValue& v) {
        // The cases follow the order of the alternatives in WriteValue, so reordering that variant
        // would write wrong type bytes.
        switch (v.index()) {
            case 0: case 1: return eBinaryType::Primitive;
            case 2: return eBinaryType::String;
            case 3: return eBinaryType::PrimitiveArray;
            default: return eBinaryType::Class;
        }
    }

    // Equal strings are written once and referred to afterwards, as the runtime does.
    void WriteString(const std::string& s) {
        if (auto known = _strings.find(s); known != _strings.end()) {
            Byte(eRecord::MemberReference);
            Int32(known->second);
            return;
        }
        const std::int32_t id = NextId();
        _strings.emplace(s, id);
        Byte(eRecord::BinaryObjectString);
        Int32(id);
        String(s);
    }

    // Hands out the id now and writes the body later. This keeps a member's slot down to five
    // bytes, a record byte and the id, however large its target is.
    void Refer(PendingTarget what) {
        const std::int32_t id = NextId();
        Byte(eRecord::MemberReference);
        Int32(id);
        _pending.push_back({id, what});
    }

    void WritePending(const WriteClass& c, std::int32_t id) { WriteObject(c, id); }
    void WritePending(const std::vector<std::int32_t>& ints, std::int32_t id) {
        Byte(eRecord::ArraySinglePrimitive);
        Int32(id);
        Int32(static_cast<std::int32_t>(ints.size()));
        // An array of primitives names its element type once, so the integers follow without
        // record bytes.
        Byte(static_cast<std::uint8_t>(ePrimitive::Int32));
        for (std::int32_t v : ints) Int32(v);
    }
    void WritePending(const WriteClassArray& array, std::int32_t id) {
        Byte(eRecord::BinaryArray);
        Int32(id);
        Byte(0);  // single
        Int32(1);
        Int32(static_cast<std::int32_t>(array.items.size()));
        Byte(static_cast<std::uint8_t>(eBinaryType::Class));
        // The plain element class, whereas the member that refers to this array declares its type
        // with [] appended.
        String(array.element_class);
        Int32(kLibraryId);
        // Each item is queued as an object of its own, so the array body consists only of
        // references, in item order.
        for (const auto& item : array.items) Refer(PendingTarget{&item});
    }

    std::string _out;
    std::int32_t _next_id = 1;
    std::deque<Pending> _pending;
    absl::flat_hash_map<std::string, std::int32_t> _layouts;
    // Text to the id under which it was first written.
    absl::flat_hash_map<std::string, std::int32_t> _strings;
};

}  // namespace

Result<nlohmann::json> Document::ToJson(int max_depth) const {
    nlohmann::json out;
    std::string error;
    // Covers a default-made document as well as a root index outside the list, either of which
    // would make NodeToJson read out of range.
    if (nodes.empty() || root >= nodes.size()) return Result<nlohmann::json>::Fail("NRBF: the document is empty");
    if (!NodeToJson(*this, root, max_depth, out, error)) return Result<nlohmann::json>::Fail(error);
    return Result<nlohmann::json>::Ok(std::move(out));
}

Result<Document> Read(std::string_view bytes) { return Reader(bytes).Run(); }

std::string Write(const WriteClass& root, std::string_view library_name) { return Writer().Run(root, library_name); }

}  // namespace hd::nrbf

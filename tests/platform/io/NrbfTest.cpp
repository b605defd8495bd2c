/*
 * Tests the reader and writer for the .NET binary serialization format. Graphs built with Row go
 * through nrbf::Write, nrbf::Read and ToJson and are compared as JSON, while Stream assembles raw
 * records by hand for other input. Failure can come at two stages: Read refuses malformed, cut-off
 * or too deeply nested streams, and ToJson refuses a graph that it cannot flatten. Both report a
 * reason in the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/io/Nrbf.h"

namespace nrbf = hd::nrbf;

namespace {

// Builds streams record by record, for the record kinds our writer never emits.
class Stream {
public:
    Stream& U8(std::uint8_t v) {
        _bytes.push_back(static_cast<char>(v));
        return *this;
    }
    // Copies the bytes in the machine's own order, which fits the format's little-endian numbers
    // on a little-endian machine only.
    Stream& I32(std::int32_t v) {
        char raw[4];
        std::memcpy(raw, &v, 4);
        _bytes.append(raw, 4);
        return *this;
    }
    Stream& F32(float v) {
        char raw[4];
        std::memcpy(raw, &v, 4);
        _bytes.append(raw, 4);
        return *this;
    }
    // The format stores lengths seven bits to a byte, with the high bit announcing another byte,
    // so this holds for up to 127 bytes.
    Stream& Str(std::string_view s) {
        U8(static_cast<std::uint8_t>(s.size()));  // short strings: one length byte
        _bytes.append(s);
        return *this;
    }
    // Record kind 0, the id of the root object, a header id of -1, then major version 1 and minor
    // version 0.
    Stream& Header(std::int32_t root) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Stream& End() { return U8(11); }
    const std::string& bytes() const { return _bytes; }

private:
    std::string _bytes;
};

// The steps follow from the id, so row 3 holds 3 and 6. The name must match the element class
// given to the WriteClassArray around it.
nrbf::WriteClass Row(int id, float value, std::string token) {
    return {"Table+Row", {{"id", id}, {"value", value}, {"token", std::move(token)}, {"steps", std::vector<std::int32_t>{id, id * 2}}}};
}

}  // namespace

TEST(NrbfTest, WrittenGraphsReadBackAsTheSameValues) {
    nrbf::WriteClass root{"Table", {}};
    // Two rows share the token "abc", so a repeated string must come back in both. The floats are
    // exact in binary, which lets the comparison with parsed JSON be exact.
    root.members.emplace_back("rows", nrbf::WriteClassArray{"Table+Row", {Row(1, 1.5f, "abc"), Row(2, -0.25f, "abc"), Row(3, 3.0f, "xyz")}});
    const std::string bytes = nrbf::Write(root, "Game, Version=1.0.0.0");
    auto doc = nrbf::Read(bytes);
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc.value().nodes[doc.value().root].class_name, "Table");
    auto json = doc.value().ToJson();
    ASSERT_TRUE(json) << json.error();
    const auto expected = nlohmann::json::parse(R"({"rows":[
        {"id":1,"value":1.5,"token":"abc","steps":[1,2]},
        {"id":2,"value":-0.25,"token":"abc","steps":[2,4]},
        {"id":3,"value":3.0,"token":"xyz","steps":[3,6]}]})");
    EXPECT_EQ(json.value(), expected);
}

TEST(NrbfTest, ReadsTheRecordKindsOfOtherWriters) {
    // A system class with a string array holding a null run, a reference to an earlier string and
    // an object array holding typed primitives and an untyped class.
    Stream s;
    // Member values follow the class in member order: references to objects 2 and 3, which come
    // later in the stream, then the bare byte for the flag. The four string slots are filled by
    // "first", a run of two nulls and a reference back to string 10. The Int64 is written as its
    // low word -7 and its high word -1. The untyped class declares no member types, so its 42
    // arrives as a typed primitive record.
    s.Header(1)
        .U8(4).I32(1).Str("Holder").I32(3).Str("names").Str("things").Str("flag")  // SystemClassWithMembersAndTypes
        .U8(6).U8(5).U8(0)                                                         // StringArray, ObjectArray, Primitive
        .U8(1)                                                                     // Boolean
        .U8(9).I32(2).U8(9).I32(3).U8(1)                                           // member references, true
        .U8(17).I32(2).I32(4)                                                      // ArraySingleString, 4 items
        .U8(6).I32(10).Str("first").U8(13).U8(2).U8(9).I32(10)
        .U8(12).I32(7).Str("Other, Version=2")                                     // a library before its record
        .U8(16).I32(3).I32(3)                                                      // ArraySingleObject, 3 items
        .U8(8).U8(11).F32(2.5f)                                                    // MemberPrimitiveTyped Single
        .U8(8).U8(9).I32(-7).I32(-1)                                               // Int64 -7
        .U8(3).I32(11).Str("Loose").I32(1).Str("x").I32(7)                         // ClassWithMembers (untyped)
        .U8(8).U8(8).I32(42)
        .End();
    auto doc = nrbf::Read(s.bytes());
    ASSERT_TRUE(doc) << doc.error();
    auto json = doc.value().ToJson();
    ASSERT_TRUE(json) << json.error();
    const auto expected = nlohmann::json::parse(R"({"names":["first",null,null,"first"],
        "things":[2.5,-7,{"x":42}],"flag":true})");
    EXPECT_EQ(json.value(), expected);
}

TEST(NrbfTest, MalformedStreamsFailWithAReason) {
    // Header returns a reference to a temporary, but the lambda returns by value, so each case
    // gets its own copy to extend.
    auto prefix = [] { return Stream().Header(1); };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Most cases start from a valid header whose root is object 1. "root missing" defines only
    // object 2. "null run past its array" puts three nulls into two slots. "huge null array" is
    // consistent in itself, yet a few bytes claim 2147483647 items, so the count must be refused
    // before memory is reserved for it. In "string longer than the stream", the length bytes 0x80
    // 0x01 mean 128, with one character following.
    const Case cases[] = {
        {"empty", ""},
        {"no header", Stream().U8(5).bytes()},
        {"other version", Stream().U8(0).I32(1).I32(-1).I32(2).I32(0).End().bytes()},
        {"no message end", prefix().U8(6).I32(1).Str("a").bytes()},
        {"root missing", prefix().U8(6).I32(2).Str("a").End().bytes()},
        {"unknown record", prefix().U8(99).End().bytes()},
        {"dangling reference", prefix().U8(16).I32(1).I32(1).U8(9).I32(5).End().bytes()},
        {"duplicate object id", prefix().U8(6).I32(1).Str("a").U8(6).I32(1).Str("b").End().bytes()},
        {"null run past its array", prefix().U8(16).I32(1).I32(2).U8(13).U8(3).End().bytes()},
        {"empty null run", prefix().U8(16).I32(1).I32(2).U8(13).U8(0).End().bytes()},
        {"negative length", prefix().U8(15).I32(1).I32(-1).U8(8).End().bytes()},
        {"huge null array", prefix().U8(16).I32(1).I32(0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End().bytes()},
        {"string primitive", prefix().U8(15).I32(1).I32(1).U8(18).End().bytes()},
        {"unknown class layout", prefix().U8(1).I32(1).I32(9).End().bytes()},
        {"string longer than the stream", prefix().U8(6).I32(1).U8(0x80).U8(0x01).U8('a').End().bytes()},
        {"library then nothing", prefix().U8(12).I32(2).Str("L").End().bytes()},
        {"top-level primitive", prefix().U8(8).U8(8).I32(1).End().bytes()},
    };
    for (const Case& c : cases) {
        auto doc = nrbf::Read(c.bytes);
        EXPECT_FALSE(doc) << c.what;
        // EXPECT_FALSE lets the test go on, so the reason is read only if there is a failure to
        // explain.
        if (!doc) {
            EXPECT_FALSE(doc.error().empty()) << c.what;
        }
    }
}

TEST(NrbfTest, EveryTruncationOfAValidStreamFails) {
    nrbf::WriteClass root{"Table", {}};
    root.members.emplace_back("rows", nrbf::WriteClassArray{"Table+Row", {Row(1, 1.0f, "a"), Row(2, 2.0f, "b")}});
    const std::string bytes = nrbf::Write(root, "Game");
    // Stops one short of the full size: the longest cut lacks just the final byte and must still
    // fail.
    for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(nrbf::Read(bytes.substr(0, n))) << n;
}

TEST(NrbfTest, AGraphThatContainsItselfReadsButCannotBeFlattened) {
    // An object array whose only element refers back to the array.
    const std::string bytes = Stream().Header(1).U8(16).I32(1).I32(1).U8(9).I32(1).End().bytes();
    // Read only has to resolve the reference, so a cycle is no error there. ToJson would have to
    // write the array inside itself without end, so it must stop at some depth.
    auto doc = nrbf::Read(bytes);
    ASSERT_TRUE(doc) << doc.error();
    auto json = doc.value().ToJson();
    ASSERT_FALSE(json);
    EXPECT_NE(json.error().find("deeply"), std::string::npos);
}

TEST(NrbfTest, InlineObjectsNestedWithoutEndFailInsteadOfOverflowingTheStack) {
    Stream s;
    s.Header(1);
    // The first array takes id 1, which the header names as root. Each has one slot, filled by the
    // next record, so 10000 levels are open when the end record arrives. The error must name the
    // nesting, not the slot left unfilled.
    for (int i = 0; i < 10000; ++i) s.U8(16).I32(i + 1).I32(1);  // each array holds the next
    auto doc = nrbf::Read(s.End().bytes());
    ASSERT_FALSE(doc);
    EXPECT_NE(doc.error().find("nested"), std::string::npos);
}

/*
 * Checks that hd::ParseBoundedJson accepts JSON within a size and depth limit and returns a failed
 * result for text that is too big, too deep, cut off or empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/BoundedJson.h"

TEST(BoundedJsonTest, ParsesWithinTheLimitsAndRefusesBeyondThem) {
    struct Case {
        std::string text;
        bool ok;
    };
    // Four brackets still pass and six do not; the 72-character text breaks the size limit of 64.
    const hd::JsonLimits limits{64, 4};
    const Case cases[] = {
        {R"({"a":[1,2,{"b":3}]})", true},
        {"[[[[1]]]]", true},
        {"[[[[[[1]]]]]]", false},  // too deep
        {"[" + std::string(70, ' ') + "]", false},  // too big
        {"{\"a\":", false},
        {"", false},
        {"nul", false},
    };
    for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(hd::ParseBoundedJson(c.text, limits)), c.ok) << c.text;
}

TEST(BoundedJsonTest, AHugelyNestedDocumentFailsWithoutExhaustingTheStack) {
    // Runs under the default limits, and the error has to speak of depth, not of size.
    const std::string text = std::string(200000, '[') + std::string(200000, ']');
    auto doc = hd::ParseBoundedJson(text);
    ASSERT_FALSE(doc);
    EXPECT_NE(doc.error().find("deeper"), std::string::npos);
}

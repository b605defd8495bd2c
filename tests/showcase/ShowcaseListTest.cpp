// The showcase list: the shipped one reads, and a bad one is refused with the place of the fault.
#include <gtest/gtest.h>

#include <string>

#include "platform/io/Paths.h"
#include "showcase/ShowcaseList.h"

namespace {

// Checks the showcase list's reader on the shipped file and on small texts derived from one valid
// list. With swaps a single piece of that list, so each derived case differs from a good one in
// one place, and Parse gets a source name that its errors start with. Both tests set the assets
// path first, since reading a list also opens the zombie looks file it names.
constexpr const char* kGood = R"({"runnerFallback": "anim/rigs/ExampleRunner.json", "motionSeconds": 1,
  "zombies": "anim/ZombieVariants.json", "clipSeconds": 2, "effectSeconds": 1.5,
  "effects": [{"id": 303, "name": "ReleaseCling", "place": "ground"}]})";

// Replaces the first occurrence of `from`, which must be in kGood: when find gives npos, replace
// throws std::out_of_range.
std::string With(std::string_view from, std::string_view to) {
    std::string text = kGood;
    text.replace(text.find(from), from.size(), to);
    return text;
}

TEST(ShowcaseListTest, ReadsTheShippedListAndItsZombieLooks) {
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    auto list = ShowcaseList::Load();
    ASSERT_TRUE(list) << list.error();
    EXPECT_EQ(list.value().zombieRig, "anim/rigs/Zombie.json");
    ASSERT_EQ(list.value().zombieVariants.size(), 3u);
    for (const auto& v : list.value().zombieVariants)
        for (const char* slot : {"Skin", "Shirt", "Pants"})
            EXPECT_TRUE(v.colors.count(slot)) << v.name << " " << slot;
    EXPECT_EQ(list.value().effects.size(), 14u);

    // The small list has one effect, so the fields read from it can be checked against the values
    // written in kGood.
    auto small = ShowcaseList::Parse(kGood, "good");
    ASSERT_TRUE(small) << small.error();
    EXPECT_EQ(small.value().effects[0].place, ShowcaseList::ePlace::Ground);
    EXPECT_FLOAT_EQ(small.value().effectSeconds, 1.5f);
}

TEST(ShowcaseListTest, RefusesABadListNamingWhere) {
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    // Each error is a prefix made of the source name "x", the JSON path of the fault and the
    // reason. Renaming motionSeconds also leaves that key missing, yet the unknown key is what
    // gets reported. The id 1000 lies just above the limit of 999, and 0 seconds sits on the bound
    // that is left out.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {With("\"motionSeconds\": 1", "\"motionSecs\": 1"), "x: /motionSecs: unknown key"},
        {With("\"clipSeconds\": 2", "\"clipSeconds\": 0"),
         "x: /clipSeconds: expected seconds above 0, at most 60"},
        {With("\"ground\"", "\"sky\""), "x: /effects/0/place: expected runner, ground, button or tap"},
        {With("303", "1000"), "x: /effects/0/id: expected an effect id from 0 to 999"},
        {With("\"runnerFallback\": \"anim/rigs/ExampleRunner.json\", ", ""), "x: /runnerFallback: missing"},
        {With("anim/ZombieVariants.json", "anim/Nowhere.json"), "x: /zombies: \"anim/Nowhere.json\": "},
        {With("anim/ZombieVariants.json", "../../etc/passwd"),
         "x: /zombies: \"../../etc/passwd\": must be a relative path inside the assets folder"},
        {"[1]", "x: /: expected an object"},
        {"{", "x: /: "},
    };
    for (const auto& c : cases) {
        auto list = ShowcaseList::Parse(c.text, "x");
        ASSERT_FALSE(list) << c.text;
        // Only the expected length is compared, so cases ending in ": " leave the rest of the
        // message open. The full error is printed on a mismatch.
        EXPECT_EQ(list.error().substr(0, c.error.size()), c.error) << list.error();
    }
}

}  // namespace

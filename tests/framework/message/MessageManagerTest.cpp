/*
 * Follows message text from raw file to finished string. Lines of the form "id|text" are parsed
 * into a table, numbered codes such as [%0000] are replaced from a ControlCodeStore, and
 * MessageManager joins the two after loading the file for its language. The parser and store tests
 * run without a fixture. The manager tests write a file into the content tree and run frames until
 * the load routine ends.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "framework/message/ControlCodeStore.h"
#include "framework/message/MessageManager.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"

using NUK::MessageManager;
using NUK::MessegeManagerUtility;

namespace {
// Each call starts from an empty table, so one case cannot leave ids behind for the next.
absl::flat_hash_map<int, std::string> Parse(std::string_view text) {
    absl::flat_hash_map<int, std::string> table;
    MessageManager::ConvertMessageData(text, table);
    return table;
}
}  // namespace

TEST(MessageFileTest, LinesBecomeMessages) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> expected;
    };
    // The first field is the id and the remaining fields are joined with newlines:
    // "12|Hello|World" gives "Hello\nWorld", "7|" has one empty field and gives "", and a trailing
    // bar after text adds a newline. The first line with an id wins. Blanks around an id and a
    // single sign are accepted, while ids that do not fit an int are dropped together with their
    // line.
    const Case cases[] = {
        {"12|Hello|World", {{12, "Hello\nWorld"}}},
        {"5|A\n5|B", {{5, "A"}}},
        {"# comment|1\n\n//2|x\n3|ok", {{3, "ok"}}},
        {"7", {{7, ""}}},
        {"7|", {{7, ""}}},
        {"  +8 |plus\r\n -9\t|minus\r\n", {{8, "plus"}, {-9, "minus"}}},
        {"1 2|two numbers\n3x|suffix\n|no id\n++4|double sign\n- 5|split sign", {}},
        {"99999999999|too big\n2147483647|max", {{2147483647, "max"}}},
        {"", {}},
        {"\r\r\r", {}},
        {"10|a [%0000] b|", {{10, "a [%0000] b\n"}}},
    };
    for (const Case& c : cases) {
        auto table = Parse(c.text);
        // The size check catches surplus entries, which the lookups below would not notice.
        EXPECT_EQ(table.size(), c.expected.size()) << c.text;
        for (const auto& [id, text] : c.expected) {
            auto it = table.find(id);
            ASSERT_NE(it, table.end()) << c.text << " id " << id;
            EXPECT_EQ(it->second, text) << c.text;
        }
    }
}

TEST(ControlCodeStoreTest, CodeNumbers) {
    struct Case {
        const char* code;
        bool has_number;
        int number;
    };
    // The four characters between "[%" and "]" are read as one number, with an optional leading
    // blank or a single sign: "-001" is -1 and " 012" is 12.
    const Case cases[] = {{"[%0001]", true, 1}, {"[%1234]", true, 1234}, {"[%-001]", true, -1},
                          {"[% 012]", true, 12}, {"[%+007]", true, 7}, {"[%x001]", false, 0},
                          {"[%.001]", false, 0}, {"[%-+01]", false, 0}};
    for (const Case& c : cases) {
        // No case expects -99, so a success that leaves n unwritten would show.
        int n = -99;
        EXPECT_EQ(NUK::ControlCodeStore::CodeNumber(c.code, n), c.has_number) << c.code;
        if (c.has_number) {
            EXPECT_EQ(n, c.number) << c.code;
        }
    }
}

TEST(ControlCodeStoreTest, ReplaceFillsKnownCodesAndConsumesThemOnRequest) {
    NUK::ControlCodeStore store;
    store.Add(0, "zero");
    store.Add(1, "one");
    store.Add(0, "ZERO");  // replaces, and moves to the end
    ASSERT_EQ(store.control_codes().size(), 2u);
    EXPECT_EQ(store.control_codes()[1]._message, "ZERO");
    // Code 2 has no entry and "[%x001]" has no number, so both stay in the text as written.
    EXPECT_EQ(store.Replace("[%0000]/[%0001]/[%0002]/[%x001]", false), "ZERO/one/[%0002]/[%x001]");
    EXPECT_EQ(store.control_codes().size(), 2u);
    // The entry is removed only after the pass has filled both occurrences. Removing it at the
    // first match would leave the second code in the text.
    EXPECT_EQ(store.Replace("[%0000] and [%0000]", true), "ZERO and ZERO");
    ASSERT_EQ(store.control_codes().size(), 1u);
    EXPECT_EQ(store.control_codes()[0]._code_id, 1);
    store.Add(2, "[%0001]");  // inserted text is not expanded again by the same pass
    EXPECT_EQ(store.Replace("[%0002]", true), "[%0001]");
    store.Remove(1);
    // Removing an id that was never added has no effect.
    store.Remove(42);
    EXPECT_TRUE(store.control_codes().empty());
}

class MessageManagerTest : public ContentFixture {
protected:
    // Writes the US file without choosing a language, so it depends on US being the one in force.
    // LoadAll only starts the load, and the frames run here carry it to its end.
    MessageManager* LoadText(const std::string& text) {
        WriteTreeFile("AssetBundles/InApp/Message/US_msg_game.txt", text);
        MessageManager* m = MessageManager::instance();
        m->LoadAll();
        EXPECT_TRUE(FrameUntilDone(m->waitLoading()));
        return m;
    }
};

TEST_F(MessageManagerTest, ResourceNamesFollowTheLanguage) {
    EXPECT_EQ(MessageManager::GetResourceFileName(MessageManager::eLanguage::US, MessageManager::eResourceType::Game), "US_msg_game");
    EXPECT_EQ(MessageManager::GetResourceFileName(MessageManager::eLanguage::KO, MessageManager::eResourceType::Game), "KO_msg_game");
    EXPECT_EQ(MessageManager::GetResourceFileName(MessageManager::eLanguage::JP, MessageManager::eResourceType::Max), "");
    EXPECT_EQ(MessageManager::GetLanguageCode(MessageManager::eLanguage::TW), "TW");
    EXPECT_EQ(MessageManager::GetLanguageCode(MessageManager::eLanguage::Max), "");
    // Values outside the enum's range, below as well as above, give an empty code.
    EXPECT_EQ(MessageManager::GetLanguageCode(static_cast<MessageManager::eLanguage>(-1)), "");
}

TEST_F(MessageManagerTest, LoadsTheLanguageFileAndFillsPlaceholders) {
    MessageManager* m = LoadText("85|[%0000]% done, [%0000]%!\n90|LEVEL\n91|[%0000] of [%0001]\n92|MASTER\n");
    EXPECT_EQ(m->instance(), m);
    EXPECT_EQ(m->count(), 4u);
    // Arguments fill the codes by position, so element 0 replaces both [%0000] codes. They pass
    // through the user store, which the next check finds empty again.
    EXPECT_EQ(MessegeManagerUtility::ToMessage(85, std::vector<std::string>{"42"}), "42% done, 42%!");
    EXPECT_TRUE(m->userControlCode().control_codes().empty()) << "the codes a message uses are consumed";
    EXPECT_EQ(m->GetMessage(85, false), "[%0000]% done, [%0000]%!");
    // Integer arguments are message ids, not numbers to print: 90 and 92 are looked up first and
    // give "LEVEL" and "MASTER".
    EXPECT_EQ(MessegeManagerUtility::ToMessage(91, std::vector<int>{90, 92}), "LEVEL of MASTER");
    EXPECT_EQ(MessegeManagerUtility::ToMessage(12345), "");
    m->globalControlCode().Add(0, "G");
    // With no arguments the user store is empty, so the global entry for code 0 fills the text.
    EXPECT_EQ(MessegeManagerUtility::ToMessage(85), "G% done, G%!");
    EXPECT_EQ(m->globalControlCode().control_codes().size(), 1u) << "global codes stay";
    EXPECT_TRUE(errors().empty());
}

TEST_F(MessageManagerTest, AMissingFileLeavesAnEmptyTableAndLoadingEnds) {
    MessageManager* m = MessageManager::instance();
    // The test writes no JP file, so the load must fail, report one error naming the asset, and
    // still end the wait.
    m->set_language(MessageManager::eLanguage::JP);
    m->LoadAll();
    ASSERT_TRUE(FrameUntilDone(m->waitLoading()));
    EXPECT_FALSE(m->isLoading());
    EXPECT_EQ(m->count(), 0u);
    EXPECT_EQ(m->GetMessage(1, true), "");
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0]["asset"], "JP_msg_game");
}

TEST_F(MessageManagerTest, GarbageGivesNoMessagesAndNoCrash) {
    std::string garbage;
    // Because 7919 is odd, the 4096 bytes run through all 256 values 16 times, newline and bar
    // included, in the same order on every run.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
    MessageManager* m = LoadText(garbage);
    EXPECT_FALSE(m->isLoading());
    EXPECT_EQ(m->count(), 0u);
    EXPECT_EQ(m->GetMessage(1, true), "");
    ASSERT_EQ(errors().size(), 1u) << "a file without a single message line is reported";
    EXPECT_EQ(errors()[0]["message"], "no message lines");
}

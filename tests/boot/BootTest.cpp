#include "boot/Boot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "framework/part/PartManager.h"
#include "platform/app/EventLog.h"

namespace {
std::vector<std::string> g_parts;
void Watch(const nlohmann::ordered_json& line) {
    if (line["event"] == "part") g_parts.push_back(line["name"]);
}
}  // namespace

class BootTest : public SceneFixture {};

TEST_F(BootTest, ReachesTheMainPart) {
    g_parts.clear();
    hd::EventLog::SetWatcher(&Watch);
    Boot::BuildFirstScene();
    auto* manager = NUK::PartManager::instance();
    // The logo part waits for the messages and the tables, which load one asset a frame.
    for (int i = 0; i < 60 && (manager->currentPart() != NUK::PartDefinitions::ePart::Main || manager->isTransiting()); ++i)
        Frame();
    Frame();
    hd::EventLog::SetWatcher(nullptr);
    EXPECT_EQ(manager->currentPart(), NUK::PartDefinitions::ePart::Main);
    EXPECT_FALSE(manager->isTransiting());
    EXPECT_EQ(g_parts, (std::vector<std::string>{"Logo", "Main"}));
    EXPECT_EQ(hd::GameObject::Find("Part_Logo"), nullptr);
    EXPECT_NE(hd::GameObject::Find("Part_Main"), nullptr);
}

// The game's canvases as their layouts hold them: each one that scales with the screen adapts to
// the screen's shape, so a tablet or a landscape window keeps the portrait layout's proportions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

bool HasComponent(const nlohmann::json& node, const std::string& type, nlohmann::json* found = nullptr) {
    for (const nlohmann::json& c : node.value("components", nlohmann::json::array()))
        if (c.value("type", "") == type) {
            if (found) *found = c;
            return true;
        }
    return false;
}

// Paths of the objects below `node` that scale a canvas without adapting it to the screen.
void Unadapted(const nlohmann::json& node, const std::string& path, std::vector<std::string>& out) {
    nlohmann::json controller;
    if (HasComponent(node, "CanvasScaler") &&
        !(HasComponent(node, "CanvasScalerController", &controller) && controller.value("scaler", "") == "."))
        out.push_back(path);
    for (const nlohmann::json& child : node.value("children", nlohmann::json::array()))
        Unadapted(child, path + "/" + child.value("name", "?"), out);
}

TEST(CanvasLayoutsTest, EveryScaledCanvasAdaptsToTheScreensShape) {
    int scaled = 0;
    std::vector<std::string> unadapted;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(HORDEDASH_SOURCE_ASSETS) / "layouts")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const nlohmann::json layout = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(layout.is_discarded()) << entry.path();
        scaled += HasComponent(layout, "CanvasScaler");
        Unadapted(layout, entry.path().filename().string(), unadapted);
    }
    EXPECT_GE(scaled, 15) << "the screens' canvases";
    EXPECT_TRUE(unadapted.empty()) << ::testing::PrintToString(unadapted);
}

}  // namespace

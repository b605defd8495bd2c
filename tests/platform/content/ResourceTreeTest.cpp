// The resource tree is the shipped folder and, after it, the folder of content the build makes.
#include "platform/content/ResourceTree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/io/Paths.h"

namespace {

// Gives each test two empty resource trees, "shipped" and "generated", below one temporary folder.
// Both roots are global settings, so they are set before each test and reset after it.
class ResourceTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = std::filesystem::temp_directory_path() / ("hd_tree_" + std::to_string(::getpid()));
        // Clears anything left in the folder, since its name depends on the process id alone and
        // is the same for every test in a run.
        std::filesystem::remove_all(_dir);
        hd::ResourceTree::SetRoot((_dir / "shipped").string());
        hd::Paths::SetGeneratedResourcesPath((_dir / "generated").string());
    }
    void TearDown() override {
        hd::ResourceTree::SetRoot({});
        hd::Paths::SetGeneratedResourcesPath({});
        std::filesystem::remove_all(_dir);
    }
    // Puts a file into the named tree under the one folder these tests query. Parent folders are
    // created on demand, so a tree that receives no file does not exist on disk.
    void Write(const std::string& tree, const std::string& file, const std::string& text) {
        const auto path = _dir / tree / "AssetBundles/InApp/Sound" / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // A null asset and an asset of another type both give "(none)", so a failed load shows up as a
    // readable mismatch instead of a null dereference.
    static std::string Text(const hd::AssetPtr& asset) {
        auto text = std::dynamic_pointer_cast<const hd::TextAsset>(asset);
        return text ? std::string(text->text()) : "(none)";
    }
    std::filesystem::path _dir;
};

TEST_F(ResourceTreeTest, TheGeneratedTreeFillsInAfterTheShippedOne) {
    Write("shipped", "b.txt", "shipped b");
    Write("generated", "a.txt", "generated a");
    Write("generated", "b.txt", "generated b");
    Write("generated", "c.txt", "generated c");
    // Paths are given without an extension. "a" exists in the generated tree alone and is found
    // there; "b" exists in both, and the shipped copy wins.
    EXPECT_EQ(Text(hd::ResourceTree::Load("AssetBundles/InApp/Sound/a")), "generated a");
    EXPECT_EQ(Text(hd::ResourceTree::Load("AssetBundles/InApp/Sound/b")), "shipped b");
    EXPECT_EQ(hd::ResourceTree::Load("AssetBundles/InApp/Sound/../../../../generated/a"), nullptr);
    std::vector<std::string> all;
    for (const auto& asset : hd::ResourceTree::LoadAll("AssetBundles/InApp/Sound/")) all.push_back(Text(asset));
    // The merged list holds each name once and runs in name order across both trees: a from
    // generated, b from shipped, c from generated. It is not one tree's files followed by the
    // other's.
    EXPECT_EQ(all, (std::vector<std::string>{"generated a", "shipped b", "generated c"}));

    hd::Paths::SetGeneratedResourcesPath({});  // a build without generated content
    EXPECT_EQ(hd::ResourceTree::Load("AssetBundles/InApp/Sound/a"), nullptr);
    // Without the second tree, just the shipped b is left.
    EXPECT_EQ(hd::ResourceTree::LoadAll("AssetBundles/InApp/Sound/").size(), 1u);
}

}  // namespace

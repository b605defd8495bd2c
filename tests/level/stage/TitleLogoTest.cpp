#include <gtest/gtest.h>

#include "StagePropsFixture.h"
#include "framework/tween/TweenUtility.h"
#include "level/stage/BlockText.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace {

using TitleLogoTest = StagePropsFixture;

TEST_F(TitleLogoTest, BlockLettersAreFiveBlocksWideWithAGapBetweenAndSevenHigh) {
    hd::GameObject* go = hd::GameObject::Create("Sign");
    auto* text = go->AddComponent<BlockText>();
    text->_text = "HH\nA";
    text->_cell = 0.5f;
    text->Build();
    const hd::Bounds b = go->GetComponent<hd::MeshRenderer>()->bounds();
    // Two letters and a gap of one block: 11 blocks wide, plus the back layer's offset.
    EXPECT_NEAR(b.size().x, 11 * 0.5f + 0.5f * 0.15f, 1e-3f);
    // Two lines of 7 rows and a gap of 2, the back layer reaching a little lower.
    EXPECT_NEAR(b.size().y, 16 * 0.5f + 0.5f * 0.3f, 1e-3f);
    EXPECT_EQ(BlockText::GlyphRow('h', 3), 0x1F);
    EXPECT_EQ(BlockText::GlyphRow('?', 3), 0);
}

// The stage set-up resets the logo's tweens and plays "in" in reverse to bring it in; "out" takes
// it away.
TEST_F(TitleLogoTest, ComesInWithItsInGroupReversedAndLeavesWithOut) {
    hd::GameObject* logo = pack->Rent<hd::GameObject>("Item_TitleLogo");
    ASSERT_NE(logo, nullptr);
    logo->SetActive(true);
    const NUK::TweenList tweens = NUK::TweenUtility::GetTweens(logo);
    hd::Transform* letters = logo->transform()->Find("Logo");
    NUK::TweenUtility::Reset(tweens, "", false, true);
    NUK::TweenUtility::Play(tweens, "in", true);
    Simulate(0.5);
    EXPECT_NEAR(letters->localScale().x, 1.0f, 1e-3f);
    EXPECT_NE(logo->transform()->Find("Logo/Letters")->gameObject()->GetComponent<hd::MeshRenderer>(),
              nullptr);
    NUK::Co::Run(NUK::TweenUtility::PlayWhileEnd(tweens, "out"));
    Simulate(0.5);
    EXPECT_LT(letters->localScale().x, 0.05f);
}

}  // namespace

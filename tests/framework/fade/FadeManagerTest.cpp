/*
 * Runs fades on a cover object that holds an Image and a Fade and is registered in the manager's
 * Color slot. FadeStart shows the cover and moves the image to the end colour; FadeEnd moves it
 * back to the start colour and hides the cover. In between the cover stays up and IsFade stays
 * true. Both calls return a routine, and Co::Run takes its first step at once, which is why state
 * can be checked before a frame has passed.
 */
#include "framework/fade/FadeManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "framework/fade/Fade.h"
#include "framework/fade/FadeTween.h"
#include "framework/routine/Co.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

using NUK::Co;
using NUK::Fade;
using NUK::FadeManager;
using eFadeType = NUK::FadeManager::eFadeType;

namespace {

class FadeManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        hd::GameObject* cover = hd::GameObject::Create("Cover");
        image = cover->AddComponent<hd::Image>();
        image->setColor(hd::Color::clear());
        fade = cover->AddComponent<Fade>();
        // An inactive cover is what IsFade reports as no fade; activating it by hand, as a later
        // case does, is enough to make IsFade true.
        cover->SetActive(false);
        manager = FadeManager::instance();
        manager->AddFade(eFadeType::Color, fade);
    }
    // Frames until the routine ends, at most `limit`.
    int FramesUntilDone(const NUK::Routine& r, int limit = 300) {
        int frames = 0;
        while (Co::IsRun(r) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    hd::Image* image = nullptr;
    Fade* fade = nullptr;
    FadeManager* manager = nullptr;
};

TEST_F(FadeManagerTest, CoversInRealTimeWhateverTheTimeScale) {
    // On scaled time a scale of 0 would never finish and a scale of 4 would finish after 0.125
    // seconds; all three have to take 0.5.
    for (float scale : {1.0f, 0.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        image->setColor(hd::Color::clear());
        hd::Time::setTimeScale(scale);
        fade->setDuration(0.5f);
        const float start = hd::Time::realtimeSinceStartup();
        NUK::Routine r = Co::Run(manager->FadeStart(eFadeType::Color));
        EXPECT_TRUE(manager->IsFade());
        FramesUntilDone(r);
        EXPECT_FALSE(Co::IsRun(r));
        // The tolerance is two frames of 1/30 second, about 0.067.
        EXPECT_NEAR(hd::Time::realtimeSinceStartup() - start, 0.5f, 2.0f / 30.0f);
        EXPECT_EQ(image->color(), hd::Color::black());
        EXPECT_TRUE(manager->IsFade()) << "the cover stays up after covering";
        r = Co::Run(manager->FadeEnd(eFadeType::Color));
        FramesUntilDone(r);
        EXPECT_FALSE(manager->IsFade());
    }
}

TEST_F(FadeManagerTest, ChangesOnlyAlphaWhenOnlyAlphaDiffers) {
    fade->setStartColor({1, 0, 0, 0});
    fade->setEndColor({1, 0, 0, 1});
    fade->setDuration(1.0f);
    // Blue is neither the start nor the end colour. Red at 1 and blue at 0 later on show that the
    // fade sets the shared channels outright and blends only alpha.
    image->setColor({0, 0, 1, 1});
    Co::Run(manager->FadeStart(eFadeType::Color));
    // 15 frames are half of the one-second fade, so alpha is around the middle; the wide bounds
    // leave room for the curve.
    Frame(15);
    const hd::Color mid = image->color();
    EXPECT_EQ(mid.r, 1.0f);
    EXPECT_EQ(mid.b, 0.0f);
    EXPECT_GT(mid.a, 0.2f);
    EXPECT_LT(mid.a, 0.8f);

    fade->setEndColor({0, 1, 0, 1});
    image->setColor({1, 0, 0, 0});
    Co::Run(fade->FadeStart());
    Frame(15);
    EXPECT_LT(image->color().r, 0.8f) << "red follows when the colours differ beyond alpha";
    EXPECT_GT(image->color().g, 0.2f);
}

TEST_F(FadeManagerTest, UncoverWhenAlreadyUncoveredFinishesAtOnceAndHidesTheCover) {
    // The image is still clear, which is also the colour to uncover to, so there is nothing to
    // blend and only the hiding remains.
    fade->gameObject()->SetActive(true);
    ASSERT_TRUE(manager->IsFade());
    NUK::Routine r = Co::Run(manager->FadeEnd(eFadeType::Color));
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_FALSE(fade->gameObject()->activeSelf());
    EXPECT_FALSE(manager->IsFade());
    // Max is the answer when no type is fading.
    EXPECT_EQ(manager->GetFadeType(), eFadeType::Max);
}

TEST_F(FadeManagerTest, IsFadeFromTheFirstStepOfCoveringToTheEndOfUncovering) {
    fade->setDuration(0.2f);
    NUK::Routine r = Co::Run(manager->FadeStart(eFadeType::Color));
    EXPECT_TRUE(manager->IsFade(eFadeType::Color));
    EXPECT_EQ(manager->GetFadeType(), eFadeType::Color);
    FramesUntilDone(r);
    r = Co::Run(manager->FadeEnd(eFadeType::Color));
    Frame();
    EXPECT_TRUE(manager->IsFade()) << "still uncovering";
    FramesUntilDone(r);
    EXPECT_FALSE(manager->IsFade());
    EXPECT_EQ(image->color(), hd::Color::clear());
}

TEST_F(FadeManagerTest, EmptySlotsAndOutOfRangeTypesDoNothing) {
    NUK::Routine r = Co::Run(manager->FadeStart(eFadeType::Tween));
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_FALSE(manager->IsFade());
    EXPECT_FALSE(manager->IsFade(static_cast<eFadeType>(-1)));
    EXPECT_FALSE(manager->IsFade(eFadeType::Max));
    // The slot holds a Fade, so asking for another type gives null, not a wrongly typed pointer.
    EXPECT_EQ(manager->GetFade<NUK::FadeTween>(eFadeType::Color), nullptr);
    EXPECT_EQ(manager->GetFade<Fade>(eFadeType::Color), fade);
    manager->RemoveFade(eFadeType::Color);
    r = Co::Run(manager->FadeStart(eFadeType::Color));
    EXPECT_FALSE(Co::IsRun(r));
    EXPECT_FALSE(fade->gameObject()->activeSelf());
}

}  // namespace

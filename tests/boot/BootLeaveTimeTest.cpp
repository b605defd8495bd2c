// On a desktop the game goes to the background when its window loses the focus, is minimised
// (both reach the application as a focus pause) or is closed: each time the leave time the
// come-back bonus counts from is stamped and written.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EventRecord.h"
#include "ScratchDataFolder.h"
#include "boot/Boot.h"
#include "data/save/SaveDataBase.h"
#include "data/save/WelcomeBackSaveData.h"
#include "framework/cipher/Aes.h"
#include "platform/app/AppBackend.h"
#include "platform/app/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/Time.h"

namespace {

constexpr std::int64_t kFocusLost = 638'448'932'967'890'000;
constexpr std::int64_t kClosed = kFocusLost + 42 * hd::DateTime::kTicksPerSecond;
constexpr int64_t kFocusFrame = 800;
constexpr int64_t kFrames = 840;

bool LeaveLine(const nlohmann::ordered_json& line) {
    const std::string kind = line.value("event", "");
    return kind == "pause" || (kind == "save" && line.value("name", "") == "welcome");
}

// The headless back end whose window loses the focus (or is minimised: the window back end
// reports both alike) at one frame and gets it back at the next; the clock then moves on to when
// the window is closed.
class FocusLosingBackend final : public hd::AppBackend {
public:
    bool isHeadless() const override { return true; }
    double Now() override { return _inner->Now(); }
    void PollEvents(hd::AppEvents& events) override {
        _inner->PollEvents(events);
        if (_lost) {
            events.OnFocusPause(false);
            _lost = false;
            hd::DateTime::SetFixedNowTicks(kClosed);
        } else if (hd::Time::frameCount() == kFocusFrame) {
            events.OnFocusPause(true);
            _lost = true;
        }
    }
    void WaitForNextFrame(double last_frame, int rate) override {
        _inner->WaitForNextFrame(last_frame, rate);
    }

private:
    std::unique_ptr<hd::AppBackend> _inner = hd::AppBackend::CreateHeadless();
    bool _lost = false;
};

TEST(BootLeaveTimeTest, LosingTheFocusAndClosingTheWindowEachWriteTheLeaveTime) {
    const ScratchDataFolder data("leave_time");
    hd::DateTime::SetFixedNowTicks(kFocusLost);
    hd::AppOptions options;
    options.headless = true;
    options.autoplay = true;  // agrees to the policy, so the welcome record exists
    options.frames = kFrames;
    {
        const EventRecord record(&LeaveLine);
        hd::Application app(options, std::make_unique<FocusLosingBackend>());
        ASSERT_EQ(app.Run([] { Boot::BuildFirstScene(); }), 0);
    }
    const auto& lines = EventRecord::lines();

    // Each pause (the focus, then the close) is followed by a good write of the welcome record.
    int pauses = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]["event"] != "pause" || lines[i]["paused"] != true) continue;
        ++pauses;
        ASSERT_LT(i + 1, lines.size());
        EXPECT_EQ(lines[i + 1]["event"], "save");
        EXPECT_EQ(lines[i + 1]["result"], "Success");
    }
    EXPECT_EQ(pauses, 2);
    NUK::Aes::Unload();
    WelcomeBackSaveData stored;
    EXPECT_EQ(SaveDataBase::LoadNow("welcome", stored), SaveDataBase::eResult::Success);
    EXPECT_EQ(stored.lastTicks, kClosed);
    hd::DateTime::SetFixedNowTicks(0);
}

}  // namespace

// On a desktop the game goes to the background when its window loses the focus, is minimised
// (both reach the application as a focus pause) or is closed: each time the leave time the
// come-back bonus counts from is stamped and written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "boot/Boot.h"
#include "data/save/SaveDataBase.h"
#include "data/save/WelcomeBackSaveData.h"
#include "framework/cipher/Aes.h"
#include "platform/app/AppBackend.h"
#include "platform/app/Application.h"
#include "platform/app/EventLog.h"
#include "platform/core/DateTime.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"

namespace {

constexpr std::int64_t kFocusLost = 638'448'932'967'890'000;
constexpr std::int64_t kClosed = kFocusLost + 42 * hd::DateTime::kTicksPerSecond;
constexpr int64_t kFocusFrame = 800;
constexpr int64_t kFrames = 840;

std::vector<nlohmann::ordered_json> g_events;
void Record(const nlohmann::ordered_json& line) {
    const std::string kind = line.value("event", "");
    if (kind == "pause" || (kind == "save" && line.value("name", "") == "welcome")) g_events.push_back(line);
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
    const auto dir = std::filesystem::temp_directory_path() / ("leave_time_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    g_events.clear();
    hd::EventLog::SetWatcher(&Record);
    hd::DateTime::SetFixedNowTicks(kFocusLost);
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    std::filesystem::create_directories(dir);
    hd::Paths::SetPersistentDataPath(dir.string());
    hd::AppOptions options;
    options.headless = true;
    options.autoplay = true;  // agrees to the policy, so the welcome record exists
    options.frames = kFrames;
    {
        hd::Application app(options, std::make_unique<FocusLosingBackend>());
        ASSERT_EQ(app.Run([] { Boot::BuildFirstScene(); }), 0);
    }
    hd::EventLog::SetWatcher(nullptr);

    // Each pause (the focus, then the close) is followed by a good write of the welcome record.
    int pauses = 0;
    for (std::size_t i = 0; i < g_events.size(); ++i) {
        if (g_events[i]["event"] != "pause" || g_events[i]["paused"] != true) continue;
        ++pauses;
        ASSERT_LT(i + 1, g_events.size());
        EXPECT_EQ(g_events[i + 1]["event"], "save");
        EXPECT_EQ(g_events[i + 1]["result"], "Success");
    }
    EXPECT_EQ(pauses, 2);
    NUK::Aes::Unload();
    WelcomeBackSaveData stored;
    EXPECT_EQ(SaveDataBase::LoadNow("welcome", stored), SaveDataBase::eResult::Success);
    EXPECT_EQ(stored.lastTicks, kClosed);
    hd::DateTime::SetFixedNowTicks(0);
    std::filesystem::remove_all(dir);
}

}  // namespace

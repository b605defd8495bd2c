#include <signal.h>

#include <csignal>

#include "platform/app/AppBackend.h"

namespace hd {
namespace {

// Set by the signal handler, read by the loop: the only thing a handler may safely do here.
volatile std::sig_atomic_t g_stop_requested = 0;

extern "C" void RequestStop(int) {
    g_stop_requested = 1;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// Each frame lands exactly one target-frame interval after the last: fast and repeatable.
// SIGINT and SIGTERM end the run as closing the window does; a second one, while the game is
// still saving, gets the default action (SA_RESETHAND), so a stuck run can always be stopped.
class HeadlessBackend final : public AppBackend {
public:
    HeadlessBackend() {
        g_stop_requested = 0;
        struct sigaction action = {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            sigaction(kStopSignals[i], &action, &_previous[i]);
    }
    ~HeadlessBackend() override {
        for (size_t i = 0; i < std::size(kStopSignals); ++i)
            sigaction(kStopSignals[i], &_previous[i], nullptr);
    }

    bool isHeadless() const override { return true; }
    double Now() override { return _now; }
    void PollEvents(AppEvents& events) override {
        if (g_stop_requested) events.OnQuitRequested();
    }
    void WaitForNextFrame(double last_frame, int target_frame_rate) override {
        _now = last_frame + 1.0 / target_frame_rate;
    }

private:
    double _now = 0.0;
    struct sigaction _previous[std::size(kStopSignals)] = {};
};

}  // namespace

std::unique_ptr<AppBackend> AppBackend::CreateHeadless() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace hd

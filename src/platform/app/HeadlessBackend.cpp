#include "platform/app/AppBackend.h"

namespace hd {
namespace {

// Each frame lands exactly one target-frame interval after the last: fast and repeatable.
class HeadlessBackend final : public AppBackend {
public:
    bool isHeadless() const override { return true; }
    double Now() override { return _now; }
    void PollEvents(AppEvents&) override {}
    void WaitForNextFrame(double last_frame, int target_frame_rate) override {
        _now = last_frame + 1.0 / target_frame_rate;
    }

private:
    double _now = 0.0;
};

}  // namespace

std::unique_ptr<AppBackend> AppBackend::CreateHeadless() { return std::make_unique<HeadlessBackend>(); }

}  // namespace hd

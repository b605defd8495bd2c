#pragma once
#include "framework/part/PartBase.h"

/// The first part: boots the system while the logo shows, then hands over to the main part.
class Part_Logo final : public NUK::PartBase {
public:
    void Initialize() override;
    NUK::Routine Setup(const NUK::PartArguments& arguments) override;
    NUK::Routine Execute() override;
    NUK::Routine OnTerminate() override;

    bool isFinishedLoading() const { return _is_finished_loading; }

private:
    NUK::Routine BackgroundLoading();
    bool _is_finished_loading = false;
};

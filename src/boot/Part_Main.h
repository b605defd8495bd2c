#pragma once
#include "framework/part/PartBase.h"

/// The part that holds the whole game from the title screen on; it is never left.
class Part_Main final : public NUK::PartBase {
public:
    void Initialize() override {}
    NUK::Routine Setup(const NUK::PartArguments& arguments) override;
    NUK::Routine Execute() override;
    NUK::Routine OnTerminate() override;
};

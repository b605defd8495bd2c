#pragma once
// A headless engine for a test: fresh world and clock, seeded random, frames on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _engine = std::make_unique<hd::Engine>();
        hd::Random::InitState(1234);
    }
    void TearDown() override { _engine.reset(); }

    hd::Engine& engine() { return *_engine; }
    hd::World& world() { return _engine->world(); }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) _engine->StepFrame();
    }
    void Simulate(double seconds) { _engine->Simulate(seconds); }

private:
    std::unique_ptr<hd::Engine> _engine;
};

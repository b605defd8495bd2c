#pragma once
// A headless engine for a test: fresh world and clock, seeded random, frames on the virtual clock,
// with input and the null renderer in the loop as in a headless run.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _engine = std::make_unique<hd::Engine>();
        _input = std::make_unique<hd::InputSystem>();
        _renderer = hd::RenderSystem::CreateNull();
        _engine->AddSystem(_input.get());
        _engine->AddSystem(_renderer.get());
        hd::Random::InitState(1234);
    }
    void TearDown() override {
        _engine.reset();
        _renderer.reset();
        _input.reset();
    }

    /// A fresh engine, as the next run of the game gets: the old world is torn down first.
    void RestartEngine() {
        SceneFixture::TearDown();
        SceneFixture::SetUp();
    }

    hd::Engine& engine() { return *_engine; }
    hd::World& world() { return _engine->world(); }
    hd::RenderSystem& renderer() { return *_renderer; }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) _engine->StepFrame();
    }
    void Simulate(double seconds) { _engine->Simulate(seconds); }

private:
    std::unique_ptr<hd::Engine> _engine;
    std::unique_ptr<hd::InputSystem> _input;
    std::unique_ptr<hd::RenderSystem> _renderer;
};

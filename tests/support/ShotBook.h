#pragma once
// What a window test's script photographs and notes, by name, for the test to probe after the
// run: each picture's file and whether it was written, and where widgets stood on the screen.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ScreenRect.h"
#include "Screenshot.h"
#include "platform/render/RenderSystem.h"

struct ShotBook {
    std::map<std::string, std::string> png;   // the picture files, by name
    std::map<std::string, bool> saved;        // whether each picture taken was written
    std::map<std::string, ScreenRect> rects;  // widgets' places when noted

    /// Gives each of `names` its file "<prefix><name>.png" among the artifacts (an older one goes).
    template <class Names>
    void Plan(std::string_view prefix, const Names& names) {
        for (std::string_view name : names)
            png[std::string(name)] = FreshArtifactPath(std::string(prefix) + std::string(name) + ".png");
    }
    void Plan(std::string_view prefix, std::initializer_list<std::string_view> names) {
        Plan<std::initializer_list<std::string_view>>(prefix, names);
    }
    /// Writes the frame drawn so far as the picture `name`.
    void Shot(const std::string& name) {
        hd::RenderSystem* renderer = hd::RenderSystem::current();
        saved[name] = renderer && renderer->SaveScreenshot(png[name]);
    }
    /// Notes where the widget `t` stands on the screen now (an empty rect for none).
    void Note(const std::string& name, hd::Transform* t) { rects[name] = RectOf(t); }

    /// Success when each picture named has been written.
    template <class Names>
    ::testing::AssertionResult Saved(const Names& names) const {
        std::string missing;
        for (std::string_view name : names)
            if (auto it = saved.find(std::string(name)); it == saved.end() || !it->second)
                missing += " " + std::string(name);
        if (missing.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "pictures not written:" << missing;
    }
    ::testing::AssertionResult Saved(std::initializer_list<std::string_view> names) const {
        return Saved<std::initializer_list<std::string_view>>(names);
    }
    /// Success when every planned picture has been written.
    ::testing::AssertionResult AllSaved() const {
        std::vector<std::string_view> planned;
        for (const auto& entry : png) planned.push_back(entry.first);
        return Saved(planned);
    }
};

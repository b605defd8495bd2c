#pragma once
// A headless scene for screens and dialogs: the shipped assets, saves in a scratch folder of the
// test's own, the layout types of the menus, dialogs and services, pointer input reaching the event
// system, and every event of the stream recorded.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EventRecord.h"
#include "InputSceneFixture.h"
#include "framework/cipher/Aes.h"
#include "services/ServicesLayoutTypes.h"

class MenuSceneFixture : public InputSceneFixture {
protected:
    /// `folder_prefix` names the scratch folder's kind ("screens", "services").
    explicit MenuSceneFixture(std::string folder_prefix) : InputSceneFixture({std::move(folder_prefix)}) {}

    void SetUp() override {
        InputSceneFixture::SetUp();
        NUK::Aes::Unload();
        RegisterServicesLayoutTypes();
        _record.emplace();
    }
    void TearDown() override {
        InputSceneFixture::TearDown();
        _record.reset();
    }

    static std::vector<nlohmann::ordered_json>& events() { return EventRecord::lines(); }
    /// The recorded events of one kind, in order.
    static std::vector<nlohmann::ordered_json> Events(std::string_view kind) { return EventRecord::Of(kind); }

private:
    std::optional<EventRecord> _record;
};

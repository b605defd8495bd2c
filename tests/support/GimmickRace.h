#pragma once
// A headless race with gimmicks: the race fixture, the shipped gimmick prefabs in a resource pack,
// a stand-in for the level's side of the gimmicks (RaceGimmickLevel), a recorder of the effects
// played and of the event stream, and the progress record's unlocked kinds.
//
//   auto* runner = CreateRunner<ScriptedRunner>({0, 0, 0}, kLayer(Layer::Player2));
//   Gimmick_Base* jump = SpawnGimmick(2, {0, 0, 0});   // a spring under the runner
//   Simulate(0.1);                                      // taken
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "RaceFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/gimmick/GimmickLayoutTypes.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/gimmick/IGimmickLevel.h"
#include "level/runner/RunnerEffect.h"

/// The in-game menu's side of the gimmicks, as it will do it: speed down and thunder reach every
/// racing runner but the taker; the calls are recorded.
class RaceGimmickLevel final : public IGimmickLevel {
public:
    std::vector<Character*> runners;
    int speed_downs = 0, thunders = 0;
    std::vector<int> flavors;

    void SpeedDown(Character& ignore_character) override {
        ++speed_downs;
        for (Character* r : runners)
            if (r != &ignore_character) r->SpeedDown();
    }
    void Thunder(Character& ignore_character) override {
        ++thunders;
        for (Character* r : runners)
            if (r != &ignore_character) r->Thunder();
    }
    void ShowFlavor(int flavor_id) override { flavors.push_back(flavor_id); }
};

class GimmickRace : public RaceFixture {
protected:
    struct Played {
        int id;
        hd::Vector3 position;
    };

    void SetUp() override {
        RaceFixture::SetUp();
        NUK::RegisterTweenLayoutTypes();
        RegisterGimmickLayoutTypes();
        std::string pools;
        for (int id = 0; id < 8; ++id)
            pools += std::string(id ? "," : "") + R"({"template": "gimmick/)" + Gimmick_Base::PrefabName(id) +
                     R"(.json", "multiInstance": true, "instances": 1})";
        pack = NUK::ResourceScene::Build(R"({"pools": [)" + pools + "]}", "gimmick pools");
        ASSERT_NE(pack, nullptr);
        auto played = _played;
        RunnerEffect::SetPlayer([played](int id, hd::Transform* parent, hd::Vector3 at) {
            if (!parent) played->push_back({id, at});
            return RunnerEffect::Stop{};
        });
        _record.emplace();
    }
    void TearDown() override {
        _record.reset();
        RaceFixture::TearDown();
    }

    /// Unlocks exactly the kinds listed in the progress record.
    static void Unlock(std::vector<int> ids) {
        auto& list = SaveDataHolder::instance()->system_data.gimmickList;
        list.clear();
        for (int id = 0; id < 8; ++id) {
            SaveData_Gimmick g;
            g.id = id;
            g.isOpen = std::find(ids.begin(), ids.end(), id) != ids.end();
            list.push_back(g);
        }
    }
    /// Kind `id` lying at `position`, its level effects reaching `gimmick_level`.
    Gimmick_Base* SpawnGimmick(int id, hd::Vector3 position) {
        Gimmick_Base* g = Gimmick_Base::Spawn(id, nullptr, position);
        if (g) g->SetLevel(&gimmick_level);
        return g;
    }
    /// Creates a racing runner known to the gimmicks' level as well.
    template <class T = ScriptedRunner>
    T* Racer(hd::Vector3 position, Layer layer) {
        T* r = CreateRunner<T>(position, kLayer(layer));
        gimmick_level.runners.push_back(r);
        return r;
    }
    /// Effects played at a world point, in order.
    const std::vector<Played>& played() const { return *_played; }
    /// Lines of the event stream named `name`.
    static std::vector<nlohmann::ordered_json> Events(const std::string& name) {
        return EventRecord::Of(name);
    }
    static std::vector<nlohmann::ordered_json>& events() { return EventRecord::lines(); }

    NUK::ResourcePack* pack = nullptr;
    RaceGimmickLevel gimmick_level;

private:
    std::optional<EventRecord> _record;
    std::shared_ptr<std::vector<Played>> _played = std::make_shared<std::vector<Played>>();
};

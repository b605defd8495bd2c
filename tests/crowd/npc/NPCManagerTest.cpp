// The opponent manager's draws (skins, names), the opponents' corrections from the stage row,
// and their parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "NpcRaceFixture.h"
#include "data/masterdata/MasterData_NpcData.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Random.h"

namespace {

// Skins, names, corrections and styles are drawn at random, so the tests below repeat the draw
// many times and assert on what was seen: a value that must not occur is looked for in every
// result, and a value that may occur has to turn up at least once.
class NPCManagerTest : public NpcRaceFixture {
protected:
    /// The skins drawn in `draws` draws, with the player on `level` wearing `player_skin`.
    std::set<int> DrawnSkins(int player_skin, int level, int draws = 300) {
        // The record is written before the first draw because the draw depends on the player's
        // skin and level. MakeManager has to have run, since manager is dereferenced here.
        record().chara_skinId = player_skin;
        record().stage = level;
        std::set<int> seen;
        // The default of 300 draws gives 900 ids. Lowering it raises the chance that an allowed
        // skin is missed and a caller's "seen" check fails by bad luck.
        for (int d = 0; d < draws; ++d) {
            const std::vector<int> ids = manager->GetNPCSkinId();
            EXPECT_EQ(ids.size(), 3u);
            // A set drops duplicates, so ids 4, 4, 7 would leave a size of 2 against 3.
            EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size()) << "opponents share a skin";
            seen.insert(ids.begin(), ids.end());
        }
        return seen;
    }
};

// The rows pair up around two rules. Player skins 0 and 1 both keep skin 1 away from the
// opponents, while any other player skin keeps only itself away. Skins 14 and 15 turn up on level
// 11 but not on level 10, which the two rows for player skin 7 show on either side of the
// boundary.
TEST_F(NPCManagerTest, TheSkinDrawKeepsThePlayersSkinAndTheLateSkinsAway) {
    MakeManager();
    struct Case {
        int player_skin, level;
        std::vector<int> never, seen;
    };
    const Case cases[] = {
        {0, 11, {1}, {2, 14, 15, 24}},     {1, 11, {1}, {2, 14, 15}}, {7, 11, {7}, {1, 14, 15}},
        {7, 10, {7, 14, 15}, {1, 13, 16}}, {14, 1, {14, 15}, {1}},
    };
    for (const Case& c : cases) {
        const std::set<int> seen = DrawnSkins(c.player_skin, c.level);
        for (int id : c.never)
            EXPECT_FALSE(seen.count(id))
                << "skin " << id << " for player skin " << c.player_skin << " on level " << c.level;
        for (int id : c.seen)
            EXPECT_TRUE(seen.count(id))
                << "skin " << id << " for player skin " << c.player_skin << " on level " << c.level;
    }
}

// A skin row of id 0 or less would dress an opponent in the player's skin.
TEST_F(NPCManagerTest, ASkinIdOfZeroOrLessIsNeverDrawn) {
    // The process id in the name keeps test processes running side by side from sharing, and
    // deleting, each other's tree.
    const auto tree = std::filesystem::temp_directory_path() / ("hd_npc_skins_" + std::to_string(::getpid()));
    std::filesystem::create_directories(tree / "AssetBundles/InApp/Parameter");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(tree / "AssetBundles/InApp/Parameter/skin_extra.json")
        << R"({"skin":[{"id":0,"resource_id":1},{"id":-1,"resource_id":1}]})";
    hd::ResourceTree::SetRoot(tree.string());
    MasterDataManager* data = MasterDataManager::instance();
    data->Load<MasterData_Skin>("skin_extra", true);
    NUK::Routine wait = data->waitLoading();
    // Loading advances only while its routine is stepped, with a frame between steps. The limit of
    // 200 makes a load that never ends fail at the assertion below instead of hanging the run.
    for (int i = 0; i < 200 && wait->Step(); ++i) Frame();
    // The tree is removed before the assertion, which leaves the test on failure and would
    // otherwise leave the directory behind.
    std::filesystem::remove_all(tree);
    // Without the extra rows in the table the checks below would pass without testing anything.
    ASSERT_TRUE(data->Get<MasterData_Skin>()->Find(0)) << "the extra rows did not load";

    MakeManager();
    const std::set<int> seen = DrawnSkins(3, 20);
    EXPECT_FALSE(seen.count(0));
    EXPECT_FALSE(seen.count(-1));
    // An ordinary skin must still be drawn, so the ids above are missing because they are
    // filtered, not because the draw is empty.
    EXPECT_TRUE(seen.count(1));
}

TEST_F(NPCManagerTest, NamesComeFromTheNameMessagesAndNeverRepeatThePlayersOrEachOther) {
    AddAllSkinModels();
    MakeManager();
    record().username = "Player1";
    for (int race = 0; race < 20; ++race) {
        SetUpRace({0.0f, 0.0f, 0.0f});
        // The set starts with the player's name, so the insert below fails both for that name and
        // for one already given to another opponent in this race. It is rebuilt for each race, as
        // names may return in a later one.
        std::set<std::string> names{record().username};
        for (NonPlayerCharacter* npc : manager->GetCharacters()) {
            EXPECT_FALSE(npc->GetUserName().empty());
            EXPECT_TRUE(names.insert(npc->GetUserName()).second) << npc->GetUserName() << " twice";
        }
    }
    // A draw that gives up logs an error, as the next test shows, so an empty log means no
    // opponent got a generated name. The front() call is evaluated only on failure, when the log
    // has an entry.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// A catalogue without the name messages gives only empty texts: the draw gives up and names the
// opponents itself, and says so.
TEST_F(NPCManagerTest, WithoutTheNameMessagesTheOpponentsGetGeneratedNames) {
    NUK::MessageManager::instance()->Clear();
    const std::string a = NPCManager::DrawName({"Player1"});
    // The argument lists the names already taken. Passing the first result back in is what makes
    // the second one differ.
    const std::string b = NPCManager::DrawName({"Player1", a});
    EXPECT_FALSE(a.empty());
    EXPECT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_NE(a, "Player1");
    // Each of the two draws logs one error. This is an ASSERT because the next line indexes the
    // log.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("no free name"), std::string::npos) << errors()[0];
    // Even when a name of that form is the player's.
    EXPECT_NE(NPCManager::DrawName({"Runner1", "Runner2"}), "Runner2");
}

TEST_F(NPCManagerTest, TheCorrectionsComeFromTheStageRowAndFromRow99OnceAllIsCleared) {
    MakeManager();
    using Row = MasterData_StageData::StageData;
    // A row holds offsets from 100, so a range of 5 to 10 accepts values from 105 to 110.
    auto within = [](float value, int lo, int hi) { return value >= lo + 100 && value <= hi + 100; };
    struct Case {
        const char* what;
        int cleared;
        const Row* stage_row;
        const Row* expected;
    };
    const Row* row1 = StageRow(1);
    const Row* row99 = StageRow(99);
    ASSERT_TRUE(row1 && row99);
    // Only disjoint ranges let the speed check tell which row was used. If the tables change so
    // that they overlap, the test stops here rather than passing with the wrong row.
    ASSERT_GT(row99->npc_parameter_collection_speed_min, row1->npc_parameter_collection_speed_max)
        << "rows 1 and 99 must not overlap for this test";
    // One cleared round is enough for row 99 to replace the stage's own row, and it applies even
    // when the stage has no row.
    const Case cases[] = {{"stage 1", 0, row1, row1},
                          {"all cleared, stage 1", 1, row1, row99},
                          {"all cleared, no row", 3, nullptr, row99}};
    for (const Case& c : cases) {
        record().allClearedLevel = c.cleared;
        // Both inputs have to be in place before SetUpRace, which draws the opponents' values anew
        // for each race.
        stage.row = c.stage_row;
        for (int race = 0; race < 10; ++race) {
            SetUpRace({0.0f, 0.0f, 0.0f});
            for (NonPlayerCharacter* npc : manager->GetCharacters()) {
                const Row& r = *c.expected;
                EXPECT_TRUE(within(npc->parameterCollectionPower(), r.npc_parameter_collection_power_min,
                                   r.npc_parameter_collection_power_max))
                    << c.what;
                EXPECT_TRUE(within(npc->parameterCollectionSpeed(), r.npc_parameter_collection_speed_min,
                                   r.npc_parameter_collection_speed_max))
                    << c.what;
                EXPECT_TRUE(within(npc->parameterCollectionTechnique(),
                                   r.npc_parameter_collection_technique_min,
                                   r.npc_parameter_collection_technique_max))
                    << c.what;
                // Levels are clamped when read; the drawn ones are stored as they are.
                EXPECT_GE(npc->speedLevel(), r.npc_level_collection_speed_min) << c.what;
                EXPECT_LE(npc->speedLevel(), r.npc_level_collection_speed_max) << c.what;
                EXPECT_GE(npc->powerLevel(), r.npc_level_collection_power_min) << c.what;
                EXPECT_LE(npc->powerLevel(), r.npc_level_collection_power_max) << c.what;
            }
        }
    }
}

// A stage may come without its row: the opponents race as the runner base would, times the
// settings' NPC corrections.
TEST_F(NPCManagerTest, AMissingStageRowGivesNoCorrection) {
    MakeManager();
    stage.row = nullptr;
    SetUpRace({0.0f, 0.0f, 0.0f});
    const GameSettings& s = GameConstant::settings();
    for (NonPlayerCharacter* npc : manager->GetCharacters()) {
        // 100 is the neutral value, the base to which a row's offsets are added.
        EXPECT_EQ(npc->parameterCollectionSpeed(), 100.0f);
        EXPECT_EQ(npc->speedLevel(), 1);
        EXPECT_EQ(npc->powerLevel(), 1);
        EXPECT_EQ(npc->techniqueLevel(), 1);
        // The qualified call skips virtual dispatch and runs the base version on the same
        // opponent, so the two sides differ only by the settings' factor.
        EXPECT_FLOAT_EQ(npc->characterSpeed(), npc->Character::characterSpeed() * s.NPCSpeedCollection);
        EXPECT_FLOAT_EQ(npc->characterPower(), npc->Character::characterPower() * s.NPCPowerCollection);
        EXPECT_FLOAT_EQ(npc->characterTechnique(),
                        npc->Character::characterTechnique() * s.NPCTechniqueCollection);
    }
}

TEST_F(NPCManagerTest, EachSetUpDrawsAStyleAndTakesItsWeights) {
    MakeManager();
    stage.row = StageRow(5);
    const auto styles = MasterDataManager::instance()->Get<MasterData_NpcData>();
    std::set<int> seen;
    // 20 races of three opponents give 60 draws. If the five styles are equally likely and drawn
    // independently, one given style is missed with a chance of 0.8 to the power of 60, below two
    // in a million.
    for (int race = 0; race < 20; ++race) {
        SetUpRace({0.0f, 0.0f, 0.0f});
        for (NonPlayerCharacter* npc : manager->GetCharacters()) {
            const int style = static_cast<int>(npc->style());
            seen.insert(style);
            // The style's number doubles as the id of its row in the table.
            const auto* row = styles->Find(style);
            ASSERT_TRUE(row);
            EXPECT_EQ(npc->collectionData().goal_direction, row->goal_direction);
            EXPECT_EQ(npc->collectionData().gimmick_direction, row->gimmick_direction);
            EXPECT_EQ(npc->collectionData().zombie, row->zombie);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(NPCManagerTest, SetUpPlacesNamesAndDressesTheOpponentsOnTheirLayers) {
    AddAllSkinModels();
    MakeManager();
    stage.row = StageRow(1);
    manager->StageSetup();
    // StageSetup leaves the opponents inactive; the race set-up that follows switches them on.
    for (NonPlayerCharacter* npc : manager->GetCharacters()) EXPECT_FALSE(npc->gameObject()->activeSelf());
    SetUpRace({0.0f, 0.0f, 5.0f});
    const auto npcs = manager->GetCharacters();
    for (size_t i = 0; i < npcs.size(); ++i) {
        EXPECT_TRUE(npcs[i]->gameObject()->activeSelf());
        EXPECT_EQ(npcs[i]->layerIndex(), NPCManager::layer_index_list[i]);
        ASSERT_NE(npcs[i]->skin(), nullptr);
        EXPECT_EQ(npcs[i]->skin()->gameObject()->layer(), NPCManager::layer_index_list[i]);
        // The opponents stand 2 apart around the given point: x is -2, 0 and 2 for indices 0, 1
        // and 2.
        EXPECT_NEAR(npcs[i]->GetPosition().x, 2.0f * static_cast<float>(i) - 2.0f, 1e-4f);
        EXPECT_TRUE(npcs[i]->skin()->IsPlayState(GameConstant::eCharacterMotion::Idle) ||
                    npcs[i]->skin()->IsAnimatorStateTransition(0));
    }
    // A list of positions that does not fit the opponents changes nothing.
    const std::string name = npcs[0]->GetUserName();
    // One position for three opponents: the routine still runs to its end, but the name stays and
    // no error is logged.
    ASSERT_TRUE(RunToEnd(manager->InGameSetUp({{0, 0, 0}}, true)));
    EXPECT_EQ(npcs[0]->GetUserName(), name);
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace

// Board effects: clearing effects by cell kind, colour-bomb beams and fish
// flights; the stand-alone shake, currency flight and curved arrow.
#include <gtest/gtest.h>

#include <cmath>

#include "SceneTest.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "boardview/EffectGame.h"
#include "race/UserRaceInfo.h"
#include "engine/ui/Text.h"

using testsupport::findNode;
using testsupport::stepFrames;
using testsupport::stepSeconds;

namespace {

// Starts from a default cell and changes just the fields the edit names, so a pair of before and
// after cells differs in nothing but the layer under test.
ReduzCell with(const std::function<void(ReduzCell&)>& edit) {
    ReduzCell c;
    edit(c);
    return c;
}

}  // namespace

// The effect is given the cell before and after a clear and picks its sounds from the difference.
// Jelly going from 3 to 0 makes one sound, not three, while a firefly box that disappears makes
// two.
TEST_F(SceneTest, EveryClearedLayerPlaysItsSound) {
    play(quiet());
    EffectGame& fx = *view().effect_game;
    struct Case {
        const char* what;
        ReduzCell before, after;
        std::vector<std::string> heard;
    } cases[] = {
        {"soft cover", with([](ReduzCell& c) { c.top_covering = 1; c.top_covering_type = 1; }), ReduzCell(),
         {"music/sound_clear_top_soft.mp3"}},
        {"three jelly layers at once: one sound", with([](ReduzCell& c) { c.jelly = 3; }), ReduzCell(),
         {"music/sound_clear_jelly.mp3"}},
        {"move oil", with([](ReduzCell& c) { c.moveoil = 2; }), with([](ReduzCell& c) { c.moveoil = 1; }),
         {"music/sound_clear_moveoil.mp3"}},
        {"a stone of colour", with([](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 2; c.obstacle_color = 1; }),
         with([](ReduzCell& c) { c.symbol = 9; c.obstacle_layers = 1; c.obstacle_color = 1; }),
         {"music/sound_clear_stone_color.mp3"}},
        {"a firefly box that went", with([](ReduzCell& c) { c.symbol = 9; c.obstacle_kind = 50; c.obstacle_layers = 1; }),
         ReduzCell(), {"music/sound_clear_stone.mp3", "music/sound_clear_firefly.mp3"}},
        {"a luck piece", with([](ReduzCell& c) { c.symbol = 2; c.tool = 12; }), ReduzCell(),
         {"music/sound_clear_luck.mp3"}},
        {"goods 13", with([](ReduzCell& c) { c.symbol = 13; }), ReduzCell(), {"music/sound_clear_f13.mp3"}},
        {"an untouched cell", ReduzCell(), ReduzCell(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stepSeconds(0.2);  // past the repeat guard of the sounds
        clear_sounds();
        fx.of_play_effect_clearing(CellPoint(1, 1), c.before, c.after, ReduzCellClear());
        // Comparing whole lists also checks the order and that nothing extra was played; the
        // untouched cell has to stay silent.
        EXPECT_EQ(sounds(), c.heard);
    }
}

// The empty cell passed as the result is a temporary that is gone when the call returns. The
// effect starts 0.3 s later, so it has to work from its own copies. The movie's node name ends in
// the row and column, which is how the test finds it.
TEST_F(SceneTest, ADelayedClearingEffectKeepsTheCellsOfItsRound) {
    play(quiet());
    ReduzCellClear later;
    later.effect_delay = 0.3f;
    const ReduzCell bomb = with([](ReduzCell& c) { c.symbol = 8; c.tool = 5; });
    view().effect_game->of_play_effect_clearing(CellPoint(2, 3), bomb, ReduzCell(), later);
    EXPECT_EQ(findNode("csbnode_effect_same_exp_2_3"), nullptr);
    stepSeconds(0.32);
    plat::Node* movie = findNode("csbnode_effect_same_exp_2_3");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->getPosition(), view().of_get_cell_center(2, 3));

    ReduzCellClear swept;
    swept.reasons = {9};  // a colour-bomb pair swept it
    view().effect_game->of_play_effect_clearing(CellPoint(1, 1), bomb, ReduzCell(), swept);
    EXPECT_EQ(findNode("csbnode_effect_same_exp_1_1"), nullptr);
}

// The bomb at 2,2 aims at the five cells of row 0. The stored count rises by 5 within the call,
// while the label climbs to "+5" over the following frames. A target's lock is 1 during its beam
// and back to 0 when the beam has ended.
TEST_F(SceneTest, AColourBombBeamLocksItsTargetUntilItEndsAndTheSameLightCounterCountsUp) {
    play(quiet());
    g->race_same_light->same_light_bonus = true;
    ToolNeeding bomb(tool_doing_type::same);
    bomb.point = CellPoint(2, 2);
    for (int c = 0; c < 5; ++c) bomb.same_aims.emplace_back(0, c);
    const int64_t lit = g->race_same_light->same_light_count;
    view().effect_game->of_play_tool_needing(bomb);
    EXPECT_EQ(g->race_same_light->same_light_count, lit + 5);
    stepSeconds(0.2);
    EXPECT_EQ(g->board->locks[0][0], 1) << "a beam holds its target";
    auto* label = dynamic_cast<plat::ui::TextBMFont*>(findNode("label_effect_same_light_adding"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "+5") << "counted up by one a step";
    stepSeconds(1.5);
    EXPECT_EQ(g->board->locks[0][0], 0);
    EXPECT_EQ(findNode("label_effect_same_light_adding"), nullptr) << "the counter leaves";
    // The flag belongs to g and not to the scene, so it is switched off again here.
    g->race_same_light->same_light_bonus = false;
}

// Cells are 200 units apart. One row and one column away is 282.84 units, and 2 * 282.84 / 480
// gives 1.18 s, which lies inside the range and is used. From 0,0 to 4,1 is about 824.6 units,
// which would give 3.4 s, so the flight takes 0.9 s instead.
TEST_F(SceneTest, AFishFliesForItsTimeThenHandsItsHitToTheBoard) {
    struct Case {
        CellPoint from, to;  // the target holds a piece of the open goal's colour
        double seconds;      // 2 x distance / 480 inside 1.0 to 1.2 s, else 0.9 s
    } cases[] = {{{0, 1}, {1, 2}, 2 * 282.8427 / 480}, {{0, 0}, {4, 1}, 0.9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        play(quiet());
        ToolNeeding fish(tool_doing_type::fish);
        fish.point = c.from;
        fish.aims = {c.to};
        EffectGame& fx = *view().effect_game;
        // This has to come first: it fills fish_nodes, and those are the nodes that
        // of_play_fish_arrow sends off.
        fx.of_create_fish_active(fish);
        ASSERT_EQ(fish.fish_nodes.size(), 1u);
        fx.of_play_fish_arrow(fish);
        EXPECT_EQ(fx.fish_in_flight, 1);
        // The checks sit 0.03 s before and 0.03 s after the expected landing. The board stays
        // unlocked during the flight and is locked by the landing.
        stepSeconds(c.seconds - 0.03);
        EXPECT_EQ(fx.fish_in_flight, 1);
        EXPECT_FALSE(view().is_lock);
        stepSeconds(0.06);
        EXPECT_EQ(fx.fish_in_flight, 0);
        EXPECT_TRUE(view().is_lock) << "the landing starts a clear round";
    }
}

// A count of 0 is treated as 1. The duration is shared equally by the moves, so a count of 2 gives
// 8 moves of 0.125 s and the whole shake still lasts 1 s.
TEST_F(SceneTest, AShakeEndsWhereItBeganInCountCyclesOfFourMoves) {
    play(quiet());
    for (const auto& [count, moves] : {std::pair{0, 4}, std::pair{1, 4}, std::pair{2, 8}}) {
        SCOPED_TRACE(count);
        auto* shake = dynamic_cast<plat::Sequence*>(EffectGame::create_shake(1.0f, 10, count));
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(shake->getActions().size(), static_cast<size_t>(moves));
        for (plat::FiniteTimeAction* a : shake->getActions())
            EXPECT_FLOAT_EQ(a->getDuration(), 1.0f / static_cast<float>(moves));
        plat::Node* node = plat::Node::create();
        node->setPosition(40, 50);
        layer->addChild(node);
        node->runAction(shake);
        // Even the shortest move lasts 0.125 s, so at 0.1 s the node is still on its first move
        // away from the start.
        stepSeconds(0.1);
        EXPECT_NE(node->getPosition(), plat::Vec2(40, 50));
        stepSeconds(1);
        EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
        EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
    }
}

// Each kind covers the same 480 units in its own time: 0.9 s for kind 1, 1.08 s for 3, 0.3 s for 2
// and 0.4 s for 5. The callback is checked 0.05 s before and after that moment and has to run
// exactly once.
TEST_F(SceneTest, ACurrencyFlightTakesItsKindsTimeAndAlwaysArrives) {
    play(quiet());
    struct Case {
        int kind;
        double arrives;
    } cases[] = {{1, 0.1 + 0.8}, {3, 0.12 + 0.96}, {2, 0.3}, {5, 0.1 + 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int arrived = 0;
        EffectGame::of_play_coin_add_one(layer, plat::Vec2(0, 0), plat::Vec2(480, 0),
                                         plat::CallFunc::create([&arrived] { ++arrived; }), c.kind);
        stepSeconds(c.arrives - 0.05);
        EXPECT_EQ(arrived, 0);
        stepSeconds(0.1);
        EXPECT_EQ(arrived, 1);
    }
    int arrived = 0;
    // Without a parent node there is no flight, and the callback runs inside the call itself, as
    // no frame is stepped before the check. Code that waits for the arrival is therefore not left
    // hanging.
    EffectGame::of_play_coin_add_one(nullptr, plat::Vec2(), plat::Vec2(), plat::CallFunc::create([&] { ++arrived; }), 1);
    EXPECT_EQ(arrived, 1) << "nowhere to fly still arrives";
}

// The control points lie evenly on a straight line, so the heading is the same all the way.
// Rotation counts clockwise, which makes straight up -90. The last argument is added to the
// heading: 0 for the flat path plus 15 gives 15.
TEST_F(SceneTest, AnArrowTurnsToFaceItsWay) {
    play(quiet());
    plat::Node* node = plat::Node::create();
    layer->addChild(node);
    plat::BezierConfig up{plat::Vec2(0, 300), plat::Vec2(0, 100), plat::Vec2(0, 200)};
    node->runAction(ArrowTo::create(1.0f, up, 0));
    stepSeconds(0.5);
    EXPECT_NEAR(node->getRotation(), -90, 0.01);
    plat::Node* flat = plat::Node::create();
    layer->addChild(flat);
    flat->runAction(ArrowTo::create(1.0f, {plat::Vec2(300, 0), plat::Vec2(100, 0), plat::Vec2(200, 0)}, 15));
    stepSeconds(0.5);
    EXPECT_NEAR(flat->getRotation(), 15, 0.01);
}

// One-shot messages of the level scene: loss and reshuffle words, the bonus
// message with its tap-to-continue button, the win logo, praise voices and
// fireworks.
#include <cstdlib>
#include <string>

#include "baby/BabyTask.h"
#include "board/ReduzScreen.h"
#include "boardview/PanelGame.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "game/LayerGame.h"
#include "game/PanelUp.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"
#include "skeleton/SkeletonAnimation.h"

namespace {

// of_play_msg_rand picks from this list with praise_index % 4, so that 4 has to follow the length
// of the array when a voice is added or taken out.
const char* const kPraise[] = {"music/word_amazing.mp3", "music/word_sweet.mp3", "music/word_incredible.mp3",
                               "music/word_exciting.mp3"};

// The share of the bonus a baby task of that collect type gets; 0 for none.
double baby_share(const std::string& collect_type) {
    // The commas around the type make the search match whole entries only: "collect_piece" finds
    // nothing in the lists below, while "collect_piece_milk" does. That is why neighbours in the
    // lists are parted by two commas, one for each entry.
    const std::string key = "," + collect_type + ",";
    static const std::string colours = ",collect_f0,,collect_f1,,collect_f2,,collect_f3,,collect_f4,,collect_f5,";
    static const std::string specials = ",collect_butterfly,,collect_line,,collect_bomb,,collect_same,";
    static const std::string pieces = ",collect_piece_cloth,,collect_piece_milk,,collect_piece_water,";
    if (colours.find(key) != std::string::npos) return 0.5;
    if (specials.find(key) != std::string::npos) return collect_type == "collect_line" ? 0.8 : 0.2;
    if (pieces.find(key) != std::string::npos) return 0.25;
    return 0;
}

}  // namespace

// The x comes from msg_effect_pos and the given scale is multiplied by dialog_scale, so callers
// pass only a height and a relative size. The node is handed back because the win message hangs
// its logo into it.
plat::Node* LayerGame::of_play_msg(const std::string& path, float y, int z, float scale) {
    plat::Node* node = PUI::of_create_movie_by_csb_once(this, path, msg_effect_pos.x, y, z, scale * g->dialog_scale);
    if (node) g->of_set_ui_by_country(node);
    return node;
}

void LayerGame::of_play_msg_fail_moves_out() {
    of_play_msg("csb/csb_effect1/word/effect_word_nomoremove.csb", 0.6f * g->visible_size.height, 9, 1.8f);
}

void LayerGame::of_play_msg_fail_time_out() {
    of_play_msg("csb/csb_effect1/word/effect_word_outoftime.csb", 0.6f * g->visible_size.height, 9, 1.8f);
}

void LayerGame::of_play_msg_fail_no_way() {
    of_play_msg("csb/csb_effect1/word/effect_word_nomorematch.csb", 0.6f * g->visible_size.height, 9, 1.8f);
}

void LayerGame::of_play_msg_fail_bomb_timer() {}

void LayerGame::of_play_msg_no_match() {
    of_play_msg("csb/csb_effect1/word/effect_word_shuffling.csb", 0.6f * g->visible_size.height, 9, 1.8f);
    g->play_sound("music/word_shuffling.mp3");
}

void LayerGame::of_play_msg_bonus_time() {
    of_play_msg("csb/csb_effect1/effect_win_complete.csb", 0.5f * g->visible_size.height, 9, 1.3f);
    g->play_sound("music/sound_win_complete.mp3");
    // A negative moves_left plays the message without the button. Zero moves still bring the
    // button up.
    if (g->moves_left < 0) return;
    plat::Node* button = PUI::of_find_by_name_set_visible(this, "button_tap_continue", true);
    // One beat of the text takes 0.6 s, 0.3 s up to 1.2 and 0.3 s back, and repeats without end.
    if (plat::Node* text = PUI::of_find_by_name(button, "node_text_continue"))
        text->runAction(plat::RepeatForever::create(
            plat::Sequence::create(plat::ScaleTo::create(0.3f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f))));
}

void LayerGame::of_play_msg_win_complete() {
    plat::Node* logo = of_play_msg("csb/csb_effect1/effect_win_bonustime.csb", 0.5f * g->visible_size.height, 999, 1.3f);
    // The logo becomes a child of a spot inside the message, so it takes over the place and scale
    // of that movie. Japanese has its own skeleton and atlas, which must be switched together.
    if (plat::Node* spot = PUI::of_find_by_name(logo, "node_spine_logo_pos_succ")) {
        const bool ja = g->language == "ja";
        if (auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(
                ja ? "spine/logo_japanese.skel" : "spine/logo.skel", ja ? "spine/logo_japanese.atlas" : "spine/logo.atlas")) {
            skeleton->setAnimation(0, "act_succ", false);
            spot->addChild(skeleton);
        }
    }
    g->play_sound("music/sound_logo_show.mp3");
}

void LayerGame::of_play_msg_rand() {
    if (g->without_word_effect) return;
    const int64_t now = plat::Clock::now();
    // After a praise at 100 a call at 109 stays silent and one at 110 speaks. A refused call
    // leaves last_praise_second alone, so frequent calls do not push the next praise further away.
    if (now - last_praise_second <= 9) return;
    last_praise_second = now;
    g->play_sound(kPraise[praise_index % 4]);
    // The index moves on only when a voice was played, so the voices come in the order of the list
    // and not at random.
    praise_index += 1;
}

// Story levels leave early: their chain opens the finish dialog itself once the ending has played.
// Other levels count the bonus first and then open the dialog here, so the new amounts are in
// place before it shows.
void LayerGame::on_tap_continue() {
    tap_continue_done = true;
    PUI::of_find_by_name_set_visible(this, "button_tap_continue", false);
    if (is_little_story()) {
        of_little_story_succ_use_tool();
        return;
    }
    if (g->level_unscored) {
        // The bonus is the moves left plus the award of each cell: 5 moves and cells worth 3 in
        // total give 8.
        int64_t bonus = g->moves_left;
        if (ReduzScreen* board = g->board) {
            for (int32_t r = 0; r < board->row_count; ++r)
                for (int32_t c = 0; c < board->column_count; ++c) {
                    const ReduzCell* cell = board->cells[r][c];
                    bonus += cell->of_get_tool_award_finish();
                    if (cell->festival_collect_type == 1 && g->target) g->target->real_festival_collect += 1;
                }
        }
        if (top_bar) top_bar->cash_award += bonus;
        if (g->baby_task) {
            for (BabyTaskOne* task : g->baby_task->open_tasks) {
                if (task->collected_count >= task->need_count) continue;
                const double share = baby_share(task->collect_type);
                if (share <= 0) continue;
                // The cast drops the fraction, and the next check caps the sum at the need. With
                // need 20, collected 12, gaming 3 and share 0.5, a bonus of 9 gives 7.5, kept as
                // 7. A bonus of 13 gives 9, which would make 21, so 8 is stored.
                task->gaming_count = static_cast<int64_t>(static_cast<double>(task->gaming_count) + share * static_cast<double>(bonus));
                if (task->collected_count + task->gaming_count >= task->need_count)
                    task->gaming_count = task->need_count - task->collected_count;
            }
        }
    }
    if (board_view) board_view->do_finish_dialog_show();
}

void LayerGame::of_play_yuanhua(int32_t count) {
    const plat::Size v = g->visible_size;
    for (int32_t i = 0; i < count; ++i) {
        // The bursts go round four columns at one to four fifths of the width; the fifth burst is
        // back in the first column. Their height is drawn between 76 and 88 percent of the screen.
        const float x = v.width / 5 * static_cast<float>(i % 4 + 1);
        const float r = static_cast<float>(std::rand() % 10000) / 10000.0f;
        of_play_yuanhua_do1(x, v.height * (0.76f + 0.12f * r), i);
    }
}

void LayerGame::of_play_yuanhua_do1(float x, float y, int32_t index) {
    // Burst 0 waits 1 s and each later one 0.3 s more, so burst 3 goes off after 1.9 s.
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f + 0.3f * static_cast<float>(index)),
                                     plat::CallFunc::create([this, x, y, index] { of_play_yuanhua_do2(x, y, index); })));
}

void LayerGame::of_play_yuanhua_do2(float x, float y, int32_t index) {
    // Even and odd bursts take turns between the two particle files, new0 and new1.
    plat::ParticleSystemQuad* burst =
        plat::ParticleSystemQuad::create("particle/particle_yanhua_new" + std::to_string(index % 2) + ".plist");
    if (!burst) return;
    burst->setPosition(x, y);
    // The size follows the screen width: 0.3 at 480 and 0.6 at 960.
    burst->setScale(0.3f * g->visible_size.width / 480);
    burst->setAutoRemoveOnFinish(true);
    addChild(burst, 1998);
}

void LayerGame::of_play_msg_pub_in_out(const std::string& frame_name) {
    const plat::Size v = g->visible_size;
    plat::Sprite* sprite = PUI::of_create_sprite_by_position_frame(this, v.width / 2, v.height / 2, frame_name, 999);
    if (!sprite) return;
    sprite->setScale(0.2f);
    // The picture grows for 0.2 s, holds for 1.5 s, then rises to two thirds of the height while
    // it fades for 0.5 s. It removes itself after 2.2 s, so no caller has to clean it up.
    sprite->runAction(plat::Sequence::create(
        plat::ScaleTo::create(0.2f, 1), plat::DelayTime::create(1.5f),
        plat::Spawn::create(plat::MoveTo::create(0.5f, plat::Vec2(v.width / 2, v.height * 2 / 3)), plat::FadeOut::create(0.5f)),
        plat::RemoveSelf::create()));
}

/*
 * Shows the first two open baby tasks as icons and, in a level, counts cleared pieces into them.
 * Progress lives in the model's open_tasks, read anew through g on each call; the strip itself
 * remembers just the ids it last drew, and redraws pictures when these differ. init draws once and
 * starts a chain of one-second refreshes. A cleared piece runs from of_collect_play_and_do_normal,
 * which filters, through of_collect_play_and_do, which raises gaming_count, to the flight
 * animation, so the count never depends on what can be drawn.
 */
#include "baby/PanelBabyTaskIcons.h"

#include <algorithm>
#include <cmath>

#include "baby/BabyTask.h"
#include "baby/DialogBabyTask.h"
#include "board/ReduzCell.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzTarget.h"

namespace {

const char* const kIcons[] = {"node_baby_task_gaming_icon1", "node_baby_task_gaming_icon2"};
constexpr int kPulseTag = 100010;

// Null as long as there is no manager or no model; the callers treat that as having no tasks.
BabyTask* tasks() { return g ? g->baby_task : nullptr; }

// The result is a reference, so the empty fallback has to be static to outlive the call. Otherwise
// it is the model's own list, and changes to the model show through it.
const std::vector<BabyTaskOne*>& open_tasks() {
    static const std::vector<BabyTaskOne*> none;
    return tasks() ? tasks()->open_tasks : none;
}

// The sprite becomes a radial indicator of that name beside it, once.
void make_radial(plat::Node* icon, const char* sprite_name, const char* name) {
    // A dynamic_cast of null gives null, so an absent node and a node of another type both leave
    // here.
    auto* sprite = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(icon, sprite_name));
    if (!sprite || !sprite->getParent()) return;
    // Without its picture the indicator still counts.
    plat::Sprite* face = sprite->getTexture() ? plat::Sprite::createWithTexture(sprite->getTexture()) : plat::Sprite::create();
    plat::ProgressTimer* radial = plat::ProgressTimer::create(face);
    if (!radial) return;
    radial->setType(plat::ProgressTimer::Type::RADIAL);
    radial->setPosition(sprite->getPosition());
    radial->setMidpoint(plat::Vec2(0.5f, 0.5f));
    radial->setName(name);
    // The indicator takes the sprite's place under the same parent. Its name is what set_percent
    // looks it up by, and what keeps the icon refresh from building a second one.
    sprite->getParent()->addChild(radial, 1);
    sprite->setVisible(false);
}

// Does nothing when the icon has no indicator of that name. The clamp covers overfull counts: 12
// collected of 10 is 120 percent and shows as 100.
void set_percent(plat::Node* icon, const char* name, double percent) {
    if (auto* radial = dynamic_cast<plat::ProgressTimer*>(PUI::of_find_by_name(icon, name)))
        radial->setPercentage(static_cast<float>(std::clamp(percent, 0.0, 100.0)));
}

// Gives text such as "3/10", using the count the model reports and not the raw collected_count
// field.
std::string count_text(const BabyTaskOne& task) {
    return PF::tostring(static_cast<long long>(task.of_get_collected_count())) + "/" +
           PF::tostring(static_cast<long long>(task.need_count));
}

}  // namespace

PanelBabyTaskIcons* PanelBabyTaskIcons::create_by_parent_node(plat::Node* parent, plat::Node* layer,
                                                              bool keep_argument) {
    if (!parent) return nullptr;
    PanelBabyTaskIcons* strip = plat::createNode<PanelBabyTaskIcons>();
    if (!strip) return nullptr;
    // Both fields are set after createNode returns, so code that runs before this point sees their
    // defaults, null and false.
    strip->board_layer = layer;
    strip->keep_dialog_argument = keep_argument;
    parent->addChild(strip);
    strip->setPosition(0, 0);
    return strip;
}

bool PanelBabyTaskIcons::init() {
    if (!plat::Node::init()) return false;
    show_collected_gaming = false;
    task_id_showed_string.clear();
    plat::Node* layout = plat::LayoutLoader::createNode(kLayout);
    if (!layout) {
        plat::logWarning("PanelBabyTaskIcons: layout %s does not load; no strip", kLayout);
        return false;
    }
    if (g) g->of_set_ui_by_country(layout);
    // icon() searches below this node, so the layout must be attached before the refresh calls or
    // they would find no icons.
    addChild(layout);
    layout->setPosition(0, 0);

    of_refresh_baby_task_icons_show();
    // Refreshes the progress at once and then keeps rescheduling itself. Called a second time it
    // would start a second chain beside the first.
    of_timing_baby_task();
    of_refresh_baby_task_progress_info();

    plat::Node* icons[] = {icon(0), icon(1)};
    plat::ui::Button* buttons[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i)
        buttons[i] = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(icons[i], "button_baby_task_one"));
    // The taps are wired for both buttons together or for neither.
    if (buttons[0] && buttons[1]) {
        for (int i = 0; i < 2; ++i) buttons[i]->addClickEventListener([this, i](plat::Ref*) { on_touch_task_icon(i); });
    }
    setName("csbnode_panel_baby_task_icons");
    if (g)
        for (plat::Node* ic : icons)
            if (ic) g->of_set_button_touch_effect(ic, "button_baby_task_one", "node_baby_task_one", "");
    return true;
}

// The lookup wants a non-const node, hence the cast; nothing is changed here. i indexes kIcons
// unchecked and must be 0 or 1.
plat::Node* PanelBabyTaskIcons::icon(int i) const {
    return PUI::of_find_by_name(const_cast<PanelBabyTaskIcons*>(this), kIcons[i]);
}

// With open tasks "7", "9" and "12" the result is ",7,9,", and with none it is ",". A change from
// the third task on leaves the string alike and so causes no redraw.
std::string PanelBabyTaskIcons::of_get_temp_task_id_showed_string() const {
    std::string s = ",";
    const std::vector<BabyTaskOne*>& list = open_tasks();
    for (size_t i = 0; i < list.size() && i < 2; ++i) s += list[i]->task_id + ",";
    return s;
}

void PanelBabyTaskIcons::of_refresh_baby_task_icons_show() {
    // Stored before drawing, so that the next comparison in of_refresh_baby_task_progress_info
    // finds the ids equal and leaves the pictures alone.
    task_id_showed_string = of_get_temp_task_id_showed_string();
    const std::vector<BabyTaskOne*>& list = open_tasks();
    const size_t n = list.size();
    plat::Node* first = icon(0);
    plat::Node* second = icon(1);
    if (first) first->setVisible(n >= 1);
    if (second) second->setVisible(n >= 2);
    // A single task moves its icon to the height of the second slot; with two tasks it goes back
    // up to the height of node_icon_top_pos. Both cases are needed because the same node is reused
    // as tasks come and go.
    if (first && n < 2 && second) first->setPositionY(second->getPositionY());
    if (first && n >= 2)
        if (plat::Node* top = PUI::of_find_by_name(this, "node_icon_top_pos")) first->setPositionY(top->getPositionY());
    if (n >= 1) of_refresh_baby_task_icons_show_one(first, list[0]);
    if (n >= 2) of_refresh_baby_task_icons_show_one(second, list[1]);
}

void PanelBabyTaskIcons::of_refresh_baby_task_icons_show_one(plat::Node* ic, BabyTaskOne* task) {
    if (!ic || !task) return;
    PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(ic, "sp_baby_task_award_main")),
                               "baby/icon/" + task->award_main_id + ".png");
    PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(ic, "sp_baby_task_collect1_icon")),
                               "baby/task_icon/collect/" + task->collect_type + ".png");
    PUI::of_find_by_name_set_visible(ic, "label_baby_task_collected_gaming", false);
    // The icon nodes are reused for later tasks, so the indicators are built on the first call
    // only. Without the test each redraw would stack another pair.
    if (!PUI::of_find_by_name(ic, "baby_task_progressbar_collect")) {
        make_radial(ic, "sp_baby_task_collect_progress_bar", "baby_task_progressbar_collect");
        make_radial(ic, "sp_baby_task_collect_progress_bar_gaming", "baby_task_progressbar_collect_gaming");
    }
    // For whole numbers this is the same condition that lets the time indicator move in
    // of_refresh_baby_task_progress_info_one; change the two together.
    PUI::of_find_by_name_set_visible(ic, "sp_baby_task_time_frame", task->time_limit > 3599 && task->end_time > 0);
    if (!PUI::of_find_by_name(ic, "baby_task_progressbar_timelimit"))
        make_radial(ic, "sp_baby_task_time_progress", "baby_task_progressbar_timelimit");
}

void PanelBabyTaskIcons::of_refresh_baby_task_progress_info() {
    // The pictures are brought up to date first, otherwise an icon could show one task's award
    // with another task's count.
    if (of_get_temp_task_id_showed_string() != task_id_showed_string) of_refresh_baby_task_icons_show();
    const std::vector<BabyTaskOne*>& list = open_tasks();
    if (list.size() >= 1) of_refresh_baby_task_progress_info_one(icon(0), list[0]);
    if (list.size() >= 2) of_refresh_baby_task_progress_info_one(icon(1), list[1]);
}

void PanelBabyTaskIcons::of_refresh_baby_task_progress_info_one(plat::Node* ic, BabyTaskOne* task) {
    if (!ic || !task) return;
    if (task->time_limit >= 3600 && task->end_time >= 1) {
        // Past the end time the rest is held at 0. With a limit of 7200 and 1800 left the
        // indicator stands at 25 percent.
        const int64_t left = std::max<int64_t>(task->end_time - plat::Clock::now(), 0);
        set_percent(ic, "baby_task_progressbar_timelimit",
                    static_cast<double>(left) * 100.0 / static_cast<double>(task->time_limit));
    }
    const int64_t shown = task->of_get_collected_count();
    // The pieces of the running level are added only while show_collected_gaming is set. With 5
    // collected, 3 in the level and a need of 20, the two indicators stand at 25 and 40 percent.
    const int64_t in_level = shown + (show_collected_gaming ? task->gaming_count : 0);
    // Guards the divisions. With a need of 0 the indicators and the award keep the look they had.
    if (task->need_count > 0) {
        const double need = static_cast<double>(task->need_count);
        set_percent(ic, "baby_task_progressbar_collect", static_cast<double>(shown) * 100.0 / need);
        set_percent(ic, "baby_task_progressbar_collect_gaming", static_cast<double>(in_level) * 100.0 / need);
        if (plat::Node* award = PUI::of_find_by_name(ic, "sp_baby_task_award_main")) {
            // Pieces of the running level do not count here: the award stays at half opacity until
            // collected_count itself reaches the need.
            if (task->collected_count < task->need_count) {
                award->stopAllActions();
                award->setOpacity(128);
            } else {
                award->setOpacity(255);
                // This runs every second, so the tag is checked to keep a single endless pulse on
                // the award instead of adding one each time.
                if (!award->getActionByTag(kPulseTag)) {
                    plat::Action* pulse = plat::RepeatForever::create(
                        plat::Sequence::create(plat::ScaleTo::create(0.2f, 1.3f), plat::ScaleTo::create(0.2f, 1.0f)));
                    pulse->setTag(kPulseTag);
                    award->runAction(pulse);
                }
            }
        }
    }
    PUI::of_find_by_name_textbmfont_set_text(ic, "label_baby_task_collected_progress", count_text(*task));
    if (show_collected_gaming) {
        PUI::of_find_by_name_textbmfont_set_text(ic, "label_baby_task_collected_gaming",
                                                 "+" + PF::tostring(static_cast<long long>(task->gaming_count)));
        // of_refresh_baby_task_icons_show_one hides this label on each redraw, so it has to be
        // shown again here.
        PUI::of_find_by_name_set_visible(ic, "label_baby_task_collected_gaming", true);
    }
}

void PanelBabyTaskIcons::of_timing_baby_task() {
    of_refresh_baby_task_progress_info();
    // A one-shot sequence that ends by calling this method again, which refreshes and queues the
    // next second.
    runAction(plat::Sequence::create(plat::DelayTime::create(1.0f),
                                     plat::CallFunc::create([this] { of_timing_baby_task(); })));
}

void PanelBabyTaskIcons::on_touch_task_icon(int /*index*/) {
    if (!g || !board_layer) return;
    // Set before the dialog is made. A strip created with keep_argument leaves the argument as
    // somebody else set it. Both icons open the same board, so the index is not used.
    if (!keep_dialog_argument) g->dialog_argument = "enter_from_main_screen";
    DialogBabyTask::make(board_layer, 3000, nullptr);
    g->of_track_function("on_baby_task_button");
}

// --- collecting in a level -------------------------------------------------------------

void PanelBabyTaskIcons::of_collect_play_and_do_normal(plat::Node* board, const plat::Vec2& position,
                                                       const std::vector<std::string>& pieces,
                                                       const ReduzCell& before, float delay, float scale) {
    static const char* const kColours[] = {"f0.png", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png"};
    // `before` must hold the cell as it was before the hit: do_clear resets the tool of an emptied
    // cell to none, and then each colour would pass the filter.
    const int tool = before.tool;
    const bool plain_counts = tool == 0 || tool == 1 || tool == 2 || tool == 4;
    std::vector<std::string> passing;
    for (const std::string& piece : pieces) {
        const bool colour = std::find(std::begin(kColours), std::end(kColours), piece) != std::end(kColours);
        // Colour pictures count only from a plain, row, column or bomb cell; other pictures pass
        // whatever the tool. From a fish cell (6), "f2.png" is dropped and a picture outside
        // kColours goes on.
        if (colour && !plain_counts) continue;
        passing.push_back(piece);
    }
    if (!passing.empty()) of_collect_play_and_do(board, position, passing, delay, scale);
}

void PanelBabyTaskIcons::of_collect_play_and_do(plat::Node* board, const plat::Vec2& position,
                                                const std::vector<std::string>& pieces, float delay, float scale) {
    if (g && g->target && g->target->level_target_type == 2) return;
    const std::vector<BabyTaskOne*>& list = open_tasks();
    // Each piece goes to one task at most, the first in list order that wants its picture and
    // still has room. If two tasks want "f1.png" and the first stands at 9 + 1 of 10, the piece
    // goes to the second.
    for (const std::string& piece : pieces) {
        for (size_t i = 0; i < list.size(); ++i) {
            BabyTaskOne* task = list[i];
            if (task->collect_picture != piece || task->collected_count + task->gaming_count >= task->need_count)
                continue;
            // Raised at once, before the animation, so the next piece in this same loop already
            // sees it: at 9 of 10, two matching pieces add only one.
            task->gaming_count += 1;
            of_collect_play_and_do_play_effect(board, position, task, i, delay, scale);
            break;
        }
    }
}

void PanelBabyTaskIcons::of_collect_play_and_do_play_effect(plat::Node* board, const plat::Vec2& position,
                                                            BabyTaskOne* task, size_t index, float delay,
                                                            float scale) {
    if (!board || !task) return;
    const float x = position.x, y = position.y, s = scale;
    // Tasks from the third on have no icon to fly to. Of these only the cloth piece is animated,
    // rising from the cell and fading within 0.8 s.
    if (index >= 2) {
        if (task->collect_type != "collect_piece_cloth") return;
        plat::Sprite* piece = PUI::of_create_sprite_by_position(
            board, x + 32 * s, y - 32 * s, "baby/task_icon/collect/collect_piece_cloth.png", 0);
        if (!piece) return;
        piece->setScale(0.3f);
        piece->setVisible(false);
        piece->runAction(plat::Sequence::create(
            plat::DelayTime::create(delay), plat::Show::create(),
            plat::Spawn::create(plat::MoveTo::create(0.8f, plat::Vec2(x + 100 * s, y + 200 * s)),
                                plat::FadeOut::create(0.8f)),
            plat::RemoveSelf::create()));
        return;
    }
    plat::Node* target = PUI::of_find_by_name(icon(static_cast<int>(index)), "node_baby_task_collect_icon");
    // Without a target there is no flight, but the piece has already been counted.
    if (!target) return;
    // Goes from board coordinates through world coordinates into those of the target, so the
    // flight can simply end at (0, 0) wherever the icon sits.
    const plat::Vec2 start = target->convertToNodeSpace(board->convertToWorldSpace(position));
    plat::Sprite* piece = PUI::of_create_sprite_by_position(
        target, start.x, start.y, "baby/task_icon/collect/" + task->collect_type + ".png", 1000);
    if (!piece) return;
    piece->setScale(3.0f);
    piece->setOpacity(120);
    // Hidden while the delay runs; Show reveals the piece when its flight starts, and RemoveSelf
    // takes it away at the end.
    piece->setVisible(false);
    // The flight time grows with distance within limits: 1200 units take 0.3 s, below 800 it stays
    // at 0.2 s and above 2000 at 0.5 s.
    const float t = std::clamp(std::hypot(start.x, start.y) / 4000.0f, 0.2f, 0.5f);
    piece->runAction(plat::Sequence::create(
        plat::DelayTime::create(delay), plat::Show::create(),
        plat::Spawn::create(plat::JumpTo::create(t, plat::Vec2(0, 0), 10, 1), plat::ScaleTo::create(t, 1.0f)),
        plat::FadeOut::create(0.3f), plat::RemoveSelf::create()));
}

void PanelBabyTaskIcons::of_collect_play_level(int64_t value) {
    BabyTask* model = tasks();
    if (!model) return;
    // The list is indexed and its size read again at each step, so the loop stays in bounds even
    // if the reset below shortens it.
    for (size_t i = 0; i < model->open_tasks.size(); ++i) {
        BabyTaskOne* task = model->open_tasks[i];
        if (task->collect_type != "match3_level_passed" || task->need_count < task->collected_count) continue;
        // value is the new total and replaces the count, it is not added. A task exactly at its
        // need still takes it; one beyond its need is skipped above.
        task->collected_count = value;
        if (value >= task->need_count) model->of_reset_current_baby_task();
    }
}

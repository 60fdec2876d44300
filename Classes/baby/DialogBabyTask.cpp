/*
 * Runs the baby task board: it builds the rows from the model's open tasks, counts the timed ones
 * down and handles their buttons by task id. A claim is paid and saved at once in on_task_ok; what
 * follows is only shown. Delayed callbacks 1 and 2 play the baby's act and open the gift dialog,
 * whose gift_show_closed answer leads to callback 3, which rebuilds the rows and enables the
 * buttons. baby_task_awarding carries the claimed task along that chain. The progress boxes form a
 * second loop, in which of_refresh_progress_all finds a due box and of_auto_award_do_callback pays
 * it and refreshes again.
 */
#include "baby/DialogBabyTask.h"

#include <algorithm>

#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/PanelBabyTaskCollect.h"
#include "common/AwardSaves.h"
#include "common/DialogKit.h"
#include "common/PF.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "manager/AwardString.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "manager/ReduzStage.h"
#include "skeleton/SkeletonAnimation.h"
#include "track/ReduzZarvoTrack.h"

namespace {

// Each countdown is scheduled under this prefix plus its task id, so one row's timer can be
// stopped without touching the others.
const char kTimerPrefix[] = "baby_task_row_";

// Null without a manager or a task model. on_click_task, on_task_ok and on_task_postpone use it
// unchecked only after get_baby_task has returned a task, which proves the model is there.
BabyTask* model() { return g ? g->baby_task : nullptr; }

int64_t now() { return plat::Clock::now(); }

void click() { g->play_click(); }

std::string decimal(int64_t n) { return PF::tostring(static_cast<long long>(n)); }

// The node may be a bitmap font or a plain text label. With a missing node both casts give null
// and nothing is written.
void set_label(plat::Node* root, const std::string& name, const std::string& text) {
    plat::Node* n = PUI::of_find_by_name(root, name);
    if (auto* label = dynamic_cast<plat::ui::TextBMFont*>(n)) label->setString(text);
    else if (auto* t = dynamic_cast<plat::ui::Text*>(n)) t->setString(text);
}

void set_picture(plat::Node* root, const std::string& name, const std::string& file) {
    PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(root, name)), file);
}

// The percent runs from 0 to 100, so callers scale their values first.
void set_bar(plat::Node* root, const std::string& name, float percent) {
    if (auto* bar = dynamic_cast<plat::ui::LoadingBar*>(PUI::of_find_by_name(root, name))) bar->setPercent(percent);
}

// One cycle lasts twice the given seconds and ends at scale 1.0. It does not end by itself:
// on_task_ok stops it on the claimed row.
plat::Action* pulse_forever(float scale, float seconds) {
    return plat::RepeatForever::create(
        plat::Sequence::create(plat::ScaleTo::create(seconds, scale), plat::ScaleTo::create(seconds, 1.0f)));
}

// The button does not keep the touch, so the list under it still scrolls.
void bind_row_button(plat::Node* row, const char* name, const std::function<void()>& handler) {
    if (plat::ui::Button* button = dialog_kit::on_click(row, name, handler)) button->setSwallowTouches(false);
}

}  // namespace

DialogBabyTask* DialogBabyTask::make(plat::Node* parent_layer, int z_order, DialogListener* listener) {
    DialogBabyTask* board = make_dialog<DialogBabyTask>(parent_layer, z_order, listener);
    // Closing through on_close still sends baby_task_closed, so a listener waiting for the board
    // gets its answer even though the caller receives null.
    if (board && !board->root) {
        board->on_close();
        return nullptr;
    }
    return board;
}

void DialogBabyTask::of_init_ui() {
    // The argument is taken once: the copy stays for on_task_go_to, and the shared field is
    // cleared because this board later uses it to pass awards to the gift dialog.
    enter_argument = g->dialog_argument;
    g->dialog_argument.clear();
    if (!of_init_layout(kLayout, 60, 45)) {
        plat::logWarning("DialogBabyTask: layout %s does not load", kLayout);
        return;
    }
    dialog_kit::on_click(root, "button_close", [this] { on_close(); });
    of_add_key_listener("button_close", [this](plat::ui::Button*) { on_close(); });
    PUI::of_find_by_name_set_visible(root, "sp_black_background_succ_doing", false);
    // i is captured by value, so each button keeps its own box index, 1 to 3.
    for (int i = 1; i <= 3; ++i)
        dialog_kit::on_click(root, "button_award_" + PF::tostring(i), [this, i] { on_baby_task_award(i); });

    // The bag's button stays hidden: the bag does not open from the board.
    if (plat::Node* bag = dialog_kit::on_click(root, "button_backpack", [this] {
            SceneRouter::open_screen("DialogBackpack", this, 999, this);
            g->of_track_function("dialog_baby_task_on_backpack");
        })) {
        if (plat::Node* parent = bag->getParent()) {
            const plat::Size& v = g->visible_size;
            // The target is 90 units in from the right and top edges of the visible area,
            // converted because the bag is positioned in its parent's space. A visible size of
            // 1080 x 1920 gives the world point (990, 1830).
            bag->setPosition(parent->convertToNodeSpace(plat::Vec2(v.width - 90, v.height - 90)));
        }
        bag->runAction(plat::RepeatForever::create(plat::Sequence::create(
            plat::DelayTime::create(2.0f), plat::ScaleTo::create(0.3f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f),
            plat::ScaleTo::create(0.3f, 1.2f), plat::ScaleTo::create(0.3f, 1.0f))));
        bag->setVisible(false);
    }

    // Reset before of_create_baby_spine, which sets this pointer again only when both the holder
    // node and the skeleton exist.
    baby_task_collect = nullptr;
    can_click_task = true;
    is_clicking_task = false;
    baby_task_awarding = nullptr;
    of_create_baby_spine();
    of_create_task_content();
    of_refresh_progress();
    of_refresh_progress_all();
    setName("csbnode_dialog_baby_task_current");
}

void DialogBabyTask::of_create_baby_spine() {
    plat::Node* holder = PUI::of_find_by_name(root, "node_baby");
    spine_baby = BabyPub::getInstance()->createSpine();
    // With no holder the skeleton never joins the tree, so the pointer is dropped and
    // baby_task_collect stays null. Later code tests both before using them.
    if (!holder || !spine_baby) {
        spine_baby = nullptr;
        return;
    }
    // The holder's 0.5 scale applies to this offset too: -500 here is 250 units down in the
    // holder's parent.
    spine_baby->setPosition(0, -500);
    spine_baby->setAnimation(0, "idle_normal", true);
    holder->addChild(spine_baby);
    holder->setScale(0.5f);
    baby_task_collect = BabyPub::getInstance()->of_create_baby_task_collect(spine_baby);
}

// --- rows ------------------------------------------------------------------------------

std::vector<BabyTaskOne*> DialogBabyTask::of_list_baby_task_sort() const {
    // Two lists keep the model's order inside each group: counts of 1/3, 5/5, 0/2 and 4/4 come out
    // as second, fourth, first, third. The pointers are the model's own objects, not copies.
    std::vector<BabyTaskOne*> ready, others;
    if (BabyTask* tasks = model())
        for (BabyTaskOne* t : tasks->open_tasks)
            (t->of_get_collected_count() >= t->need_count ? ready : others).push_back(t);
    ready.insert(ready.end(), others.begin(), others.end());
    return ready;
}

// Row handlers hold an id instead of a pointer, so a button on a row whose task has left the open
// list gets null here rather than a stale object.
BabyTaskOne* DialogBabyTask::get_baby_task(const std::string& id) const {
    if (BabyTask* tasks = model())
        for (BabyTaskOne* t : tasks->open_tasks)
            if (t->task_id == id) return t;
    return nullptr;
}

// Works because of_create_task_content names each row after its task id. Null when the list or the
// row is gone.
plat::Node* DialogBabyTask::row_of(const std::string& id) const {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_content"));
    return view ? view->getChildByName(id) : nullptr;
}

void DialogBabyTask::stop_row_timers() {
    // The timer names are derived from the map's keys, so the timers have to be unscheduled before
    // the map is cleared.
    for (const auto& entry : seconds_left) unschedule(kTimerPrefix + entry.first);
    seconds_left.clear();
}

void DialogBabyTask::of_create_task_content() {
    auto* view = dynamic_cast<plat::ui::ScrollView*>(PUI::of_find_by_name(root, "view_content"));
    if (!view) return;
    // Old timers go before the rows do, while seconds_left still holds their ids; the loop below
    // fills it anew.
    stop_row_timers();
    view->setScrollBarEnabled(false);
    view->addEventListener([this](plat::Ref* sender, plat::ui::ScrollView::EventType e) { onScroll(sender, e); });
    view->removeAllChildren();

    const std::vector<BabyTaskOne*> tasks = of_list_baby_task_sort();
    // Rows stand 256 apart. Up to two keep the fixed height of 740; three need 768 and are placed
    // at y = 638, 382 and 126, the first at the top.
    const float height = tasks.size() > 2 ? static_cast<float>(tasks.size()) * 256.0f : 740.0f;
    view->setInnerContainerSize(plat::Size(970, height));
    const int64_t t_now = now();
    for (size_t i = 0; i < tasks.size(); ++i) {
        BabyTaskOne* task = tasks[i];
        plat::Node* row = plat::LayoutLoader::createNode(kRowLayout);
        // The rows share one layout, so a failure here would repeat for each of the rest and the
        // build stops.
        if (!row) {
            plat::logWarning("DialogBabyTask: row layout %s does not load", kRowLayout);
            return;
        }
        g->of_set_ui_by_country(row);
        row->setPosition(484, height - 130 - 256 * static_cast<float>(i));
        row->setName(task->task_id);
        view->addChild(row);

        const std::string name = g->of_get_language_text(task->task_name);
        set_label(row, "label_task_name", name);
        // size() counts bytes, not characters: in a multi-byte encoding, ten characters of three
        // bytes already reach 30 and get the smaller font.
        if (name.size() >= 30)
            if (auto* text = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(row, "label_task_name")))
                text->setFontSize(30);
        set_picture(row, "sp_collect_icon", "baby/task_icon/collect/" + task->collect_type + ".png");
        set_picture(row, "sp_award_icon", "baby/icon/" + task->award_main_id + ".png");
        const std::vector<struct_award_info> items = g->magic->of_parse_award_string(task->award_content);
        // A row has two slots for goods: an award of one hides the second slot, and a third item
        // is not drawn.
        for (size_t k = 0; k < 2; ++k) {
            const std::string n = PF::tostring(static_cast<int>(k + 1));
            const bool has = k < items.size();
            for (const char* part : {"sp_award_prop", "label_award_prop"})
                PUI::of_find_by_name_set_visible(row, part + n, has);
            PUI::of_find_by_name_set_visible(row, "label_award_prop" + n + "_unlimited", has);
            if (!has) continue;
            set_picture(row, "sp_award_prop" + n, items[k].of_get_award_png());
            set_label(row, "label_award_prop" + n, items[k].of_get_count_string_without_unlimited());
            set_label(row, "label_award_prop" + n + "_unlimited", items[k].of_get_unlimited_sign_string());
        }
        set_label(row, "label_award_happiness", decimal(task->happy_add));
        set_label(row, "label_award_health", decimal(task->heart_add));

        if (task->time_limit >= 1) {
            PUI::of_find_by_name_set_visible(row, "sp_count_down", true);
            if (task->end_time > t_now) {
                const std::string id = task->task_id;
                seconds_left[id] = task->end_time - t_now;
                // Fills the label without waiting for the first tick. With 300 seconds left it
                // shows 299, the next 299 ticks bring it to 0, and the 300th, at the end time,
                // rebuilds the list. The entry is at least 1 here, so this call cannot start a
                // rebuild from inside the build.
                of_refresh_task_time(id);
                schedule([this, id](float) { of_refresh_task_time(id); }, 1.0f, kTimerPrefix + id);
            } else {
                // An expired row gets no timer and no seconds_left entry; otherwise its first tick
                // would rebuild the list over and over.
                set_label(row, "label_task_time", "00:00");
            }
        }

        // The handlers run long after this loop, so they capture a copy of the id and look the
        // task up again when clicked.
        const std::string id = task->task_id;
        bind_row_button(row, "button_task", [this, id] { on_click_task(id); });
        bind_row_button(row, "button_get_it", [this, id] { on_task_ok(id); });
        bind_row_button(row, "button_go_to", [this, id] { on_task_go_to(id); });
        bind_row_button(row, "button_postpone", [this, id] { on_task_postpone(id); });
        bind_row_button(row, "button_abandon_postpone", [this, id] { on_task_abandon_postpone(id); });

        const int64_t shown = task->of_get_collected_count();
        set_label(row, "label_progress_value", decimal(shown) + "/" + decimal(task->need_count));
        // A full count wins over the clock, so just one of the three groups shows. 3/3 offers the
        // claim even after the deadline; 1/3 with end_time 0 has no deadline and offers "go to";
        // 1/3 with end_time in the past offers the postpone group.
        const bool full = shown >= task->need_count;
        const bool running = task->end_time < 1 || task->end_time > t_now;
        PUI::of_find_by_name_set_visible(row, "node_go_to", !full && running);
        PUI::of_find_by_name_set_visible(row, "node_postpone", !full && !running);
        plat::Node* get_it = PUI::of_find_by_name_set_visible(row, "node_get_it", full);
        if (full && get_it) get_it->runAction(pulse_forever(1.2f, 0.5f));
    }
}

// One second of one row's countdown. An id without an entry, such as a task just claimed, is
// ignored.
void DialogBabyTask::of_refresh_task_time(const std::string& id) {
    auto it = seconds_left.find(id);
    if (it == seconds_left.end()) return;
    if (it->second <= 0) {
        // Its time has run out: the row now offers an hour more or giving up.
        of_create_task_content();
        // The rebuild has cleared and refilled seconds_left, so the iterator is no longer valid
        // and must not be used below.
        return;
    }
    it->second -= 1;
    if (plat::Node* row = row_of(id)) set_label(row, "label_task_time", PF::time_string(it->second));
}

void DialogBabyTask::onScroll(plat::Ref* /*sender*/, plat::ui::ScrollView::EventType event) {
    // Row buttons let their touches through to the list, so a drag may begin on one. on_click_task
    // refuses clicks until the scrolling has ended.
    if (event == plat::ui::ScrollView::EventType::SCROLLING_BEGAN) can_click_task = false;
    else if (event == plat::ui::ScrollView::EventType::SCROLLING_ENDED) can_click_task = true;
}

// --- row buttons -----------------------------------------------------------------------

void DialogBabyTask::on_click_task(const std::string& id) {
    if (!can_click_task || is_clicking_task) return;
    // Blocks further clicks for 2 s. The timer is set before the task is looked up, so the flag is
    // also released when the task turns out to be gone.
    is_clicking_task = true;
    dialog_kit::after(this, 2.0f, [this] { of_delay_time(); });
    click();
    BabyTaskOne* task = get_baby_task(id);
    if (!task) return;
    model()->of_baby_task_action(spine_baby, task, true);
    if (baby_task_collect) baby_task_collect->of_reset_time_count(0);
}

void DialogBabyTask::on_task_ok(const std::string& id) {
    click();
    // The buttons stay disabled until of_call_back_task_action_3, so that a second claim does not
    // replace baby_task_awarding while the first is still being shown. A refused claim enables
    // them at once.
    PUI::of_set_buttons_disabled(root);
    baby_task_awarding = get_baby_task(id);
    BabyTaskOne* task = baby_task_awarding;
    {
        // The claim and the tasks it opens land together.
        plat::SaveGroup claim;
        // A task that is gone, or whose count is not reached, pays nothing and shows nothing.
        if (!task || !model()->of_baby_task_finsh_and_award(task)) {
            baby_task_awarding = nullptr;
            PUI::of_set_buttons_enabled(root);
            return;
        }
        // The task has been claimed but its object is read on below and through baby_task_awarding
        // until callback 3, so the model must keep it alive after it leaves the open list.
        model()->of_open_new_baby_task();
        model()->of_finish_everyday_target(task->everyday_type);
    }
    // If this countdown ran out during the animation, it would rebuild the list and remove the row
    // that the gift's answer still has to shrink.
    if (task->time_limit > 0) {
        unschedule(kTimerPrefix + id);
        seconds_left.erase(id);
    }
    if (baby_task_collect) {
        baby_task_collect->set_collect_spine_hide();
        baby_task_collect->of_reset_time_count(0);
    }

    if (plat::Node* row = row_of(id)) {
        if (plat::Node* get_it = PUI::of_find_by_name(row, "node_get_it")) get_it->stopAllActions();
        plat::Node* icon = PUI::of_find_by_name(row, "sp_award_icon");
        if (icon) icon->setVisible(false);
        plat::Node* layer = PUI::of_find_by_name(root, "Layer");
        auto* flying = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(layer, "sp_award_main"));
        if (flying && icon && icon->getParent()) {
            PUI::of_sprite_set_texture(flying, "baby/icon/" + task->award_main_id + ".png");
            // The icon's position is in its parent's space, so it goes through world space into
            // the layer's. The flying sprite therefore starts exactly over the icon it replaces.
            flying->setPosition(layer->convertToNodeSpace(icon->getParent()->convertToWorldSpace(icon->getPosition())));
            flying->setOpacity(255);
            flying->setVisible(true);
            // The two squeezes take 0.2 s and the jump 0.5 s, so the sprite lands at 0.7 s and has
            // faded by 0.9 s.
            flying->runAction(plat::Sequence::create(
                plat::ScaleTo::create(0.1f, 1.064f), plat::ScaleTo::create(0.1f, 0.84f),
                plat::Spawn::create(plat::JumpTo::create(0.5f, plat::Vec2(500, 500), 250, 1),
                                    plat::Sequence::create(plat::RotateTo::create(0.5f, -30), plat::FadeOut::create(0.2f)))));
        }
    }
    // Callback 1 starts the baby's act at 0.6 s, just before the sprite lands. Callback 2 opens
    // the gift at 3 s, the moment the dark cover hides itself.
    dialog_kit::after(this, 0.6f, [this] { of_call_back_task_action_1(); });
    dialog_kit::after(this, 3.0f, [this] { of_call_back_task_action_2(); });
    if (plat::Node* cover = PUI::of_find_by_name_set_visible(root, "sp_black_background_succ_doing", true))
        cover->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::Hide::create()));
}

void DialogBabyTask::of_call_back_task_action_1() {
    // on_close clears the claimed task, so a callback that still fires after it stops here.
    if (!baby_task_awarding) return;
    model()->of_baby_task_action(spine_baby, baby_task_awarding, false);
    plat::Node* particles = PUI::of_find_by_name(root, "node_baby_particle");
    if (!particles) return;
    // The child count is only the upper bound for the numbered names "particle_baby_1",
    // "particle_baby_2" and so on; a number without a node is skipped.
    const size_t n = particles->getChildren().size();
    for (size_t i = 1; i <= n; ++i) {
        plat::Node* p = PUI::of_find_by_name(particles, "particle_baby_" + PF::tostring(static_cast<int>(i)));
        if (!p) continue;
        p->setVisible(true);
        if (auto* system = dynamic_cast<plat::ParticleSystem*>(p)) system->resetSystem();
    }
}

void DialogBabyTask::of_call_back_task_action_2() {
    if (!baby_task_awarding) return;
    // The goods are granted already: the dialog only shows them.
    g->dialog_argument = "HAVE_AWARD" + baby_task_awarding->award_content;
    // The board passes itself as the listener: gift_show_closed has to come back to
    // doDialogAction, or callback 3 would not run and the buttons would stay disabled.
    dialog_kit::open_gift(this, 999, this);
    of_refresh_progress(true);
}

void DialogBabyTask::of_call_back_task_action_3() {
    of_create_task_content();
    // Enabled before of_refresh_progress_all, which may disable them again while a due box is
    // being paid. In the other order that lock would be lost.
    PUI::of_set_buttons_enabled(root);
    of_refresh_progress_all();
    of_refresh_face_state();
    // Ends the claim: a gift_show_closed that arrives with no claim running then only closes its
    // sender.
    baby_task_awarding = nullptr;
}

void DialogBabyTask::on_task_go_to(const std::string& /*id*/) {
    click();
    // A board opened from elsewhere just closes, and the listener decides what follows. Only one
    // entered from the main screen goes on to the level dialog, and only when of_start answers 1.
    if (enter_argument != "enter_from_main_screen") {
        on_close();
        return;
    }
    if (g->stage && g->of_start(g->stage->of_get_next_index_max()) == 1)
        SceneRouter::open_screen("DialogSelect", this, 999, this);
}

void DialogBabyTask::on_task_postpone(const std::string& id) {
    click();
    BabyTaskOne* task = get_baby_task(id);
    if (!task) return;
    ReduzMagic* wallet = g->magic;
    // Exactly 100 coins are enough; 99 open the shop and leave the task as it was.
    if (wallet->money1 < kPostponePrice) {
        dialog_kit::open_shop(this, 9, nullptr);
        return;
    }
    if (!award_saves::can_land("an hour more for the baby task " + id)) return;
    // The hour bought and the coins it costs land together.
    plat::SaveGroup purchase;
    // The extension comes before the charge, so a refusal returns with money1 untouched.
    if (!model()->of_baby_task_do_finish_by_time(task, true)) return;
    award_saves::expect_group("an hour more for the baby task " + id);
    wallet->money1 -= kPostponePrice;
    wallet->of_save();
    if (g->tracker) g->tracker->of_track_money1_use("baby_task_postpone", 1, static_cast<long>(kPostponePrice));
    // The rebuild reads the new end time, so the row returns to its countdown and "go to" button.
    of_create_task_content();
}

// The same model call as the postpone, with false for giving up. No coins move, and the list is
// rebuilt from the tasks the model then holds open.
void DialogBabyTask::on_task_abandon_postpone(const std::string& id) {
    click();
    model()->of_baby_task_do_finish_by_time(get_baby_task(id), false);
    of_create_task_content();
}

// --- health, happiness and the progress boxes ----------------------------------------

void DialogBabyTask::of_refresh_progress(bool gains) {
    BabyTask* tasks = model();
    if (!tasks) return;
    const int64_t h = tasks->baby_health;
    const int64_t p = tasks->baby_happiness;
    // The bar counts 1000 as full: a health of 650 fills 65 percent, while the label shows the
    // plain 650.
    set_bar(root, "baby_state_progress_1", static_cast<float>(h) / 1000.0f * 100.0f);
    set_label(root, "label_health_value", decimal(h));
    set_bar(root, "baby_state_progress_2", static_cast<float>(p) / 1000.0f * 100.0f);
    set_label(root, "label_mood_value", decimal(p));
    // The gains come from the claimed task, so they are shown only while a claim is in progress. A
    // value already at 1000 or more hides its "+" label.
    if (!gains || !baby_task_awarding) return;
    set_label(root, "label_add_health", "+" + decimal(baby_task_awarding->heart_add));
    PUI::of_find_by_name_set_visible(root, "label_add_health", h < 1000);
    set_label(root, "label_add_mood", "+" + decimal(baby_task_awarding->happy_add));
    PUI::of_find_by_name_set_visible(root, "label_add_mood", p < 1000);
    if (plat::Node* gained = PUI::of_find_by_name(root, "node_add_value")) {
        // Stops a hide left from an earlier claim, which would cut the new 1.5 s short.
        gained->stopAllActions();
        gained->setVisible(true);
        gained->runAction(plat::Sequence::create(plat::DelayTime::create(1.5f), plat::Hide::create()));
    }
}

void DialogBabyTask::of_refresh_progress_all() {
    BabyTaskTotalAwardOne* row = model() ? model()->of_get_current_total_progress_award() : nullptr;
    if (!row) {
        set_bar(root, "baby_task_progress_ber", 0);
        set_label(root, "label_total_progress", "0/100");
        return;
    }
    set_bar(root, "baby_task_progress_ber", static_cast<float>(row->cycle_progress));
    set_label(root, "label_total_progress", decimal(row->cycle_progress) + "%");
    // Unclaimed decides whether a box's button is shown and enabled; claimable, used below,
    // decides whether the box is paid now.
    const bool unclaimed[] = {row->box_unclaimed_1, row->box_unclaimed_2, row->box_unclaimed_3};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "button_award_" + PF::tostring(i + 1);
        PUI::of_find_by_name_set_visible(root, name, unclaimed[i]);
        PUI::of_find_by_name_set_enable(root, name, unclaimed[i]);
    }

    const struct {
        bool due;
        const char* skin;
        const char* button;
        float first, second;
    } boxes[] = {{row->box_claimable_1, "skin_blue", "button_award_1", 0.6f, 0.5f},
                 {row->box_claimable_2, "skin_red", "button_award_2", 0.5f, 0.4f},
                 {row->box_claimable_3, "skin_purple", "button_award_3", 0.5f, 0.4f}};
    bool paying = false;
    // Only the first due box is handled in a pass, as the gift dialog shows one at a time. With
    // boxes 1 and 2 due, this pass sets "skin_blue"; after the payment the refresh comes back here
    // and, with box 2 still due, sets "skin_red".
    for (const auto& box : boxes) {
        if (!box.due) continue;
        g->gift_box_skin = box.skin;
        if (plat::Node* button = PUI::of_find_by_name(root, box.button))
            button->runAction(plat::Sequence::create(plat::ScaleTo::create(0.5f, box.first),
                                                     plat::ScaleTo::create(0.5f, box.second)));
        paying = true;
        break;
    }
    if (!paying) return;
    // Locks the board for the second in which the box swells; of_auto_award_do_callback unlocks
    // it.
    PUI::of_set_buttons_disabled(root);
    dialog_kit::after(this, 1.0f, [this] { of_auto_award_do_callback(); });
    // With the third box due, the progress group hides after 1 s, as the payment runs, and returns
    // 2 s later.
    if (row->box_claimable_3)
        if (plat::Node* group = PUI::of_find_by_name(root, "task_progress_ui"))
            group->runAction(plat::Sequence::create(plat::DelayTime::create(1.0f), plat::Hide::create(),
                                                    plat::DelayTime::create(2.0f), plat::Show::create()));
}

void DialogBabyTask::of_auto_award_do_callback() {
    // Done before the payment is tried, so a box that could not be paid does not leave the board
    // locked.
    PUI::of_set_buttons_enabled(root);
    const std::string award = model()->of_total_progress_award_do();
    // A box that could not be paid waits for the next refresh after a claim,
    // or the next opening, instead of asking again every second.
    if (award.empty()) return;
    g->dialog_argument = "NEED_BOX_TOUCH:HAVE_AWARD" + award;
    // No listener here, unlike the gift of a claim: closing this one must not be taken for the
    // answer that runs callback 3.
    dialog_kit::open_gift(this, 999, nullptr);
    of_refresh_progress_all();
}

// Shows or hides a preview of what a box holds; nothing is paid here. All three gift nodes must
// exist, or it returns before changing any of them.
void DialogBabyTask::on_baby_task_award(int index) {
    BabyTaskTotalAwardOne* row = model() ? model()->of_get_current_total_progress_award() : nullptr;
    if (!row) return;
    plat::Node* gifts[3];
    for (int i = 0; i < 3; ++i) {
        gifts[i] = PUI::of_find_by_name(root, "node_task_gift" + PF::tostring(i + 1));
        if (!gifts[i]) return;
    }
    const std::string* awards[] = {&row->box_award_1, &row->box_award_2, &row->box_award_3};
    // Out-of-range indexes go to the nearest box: 0 becomes the first and 5 the third, so chosen
    // is 0 to 2.
    const int chosen = std::clamp(index, 1, 3) - 1;
    for (int i = 0; i < 3; ++i)
        if (i != chosen) gifts[i]->setVisible(false);
    plat::Node* gift = gifts[chosen];
    // Read before the node changes, so a second tap on the same box closes its preview.
    const bool show = !gift->isVisible();
    gift->setVisible(show);
    g->of_create_award_help_info(gift, *awards[chosen], show, 1);
    // Drops the hide of an earlier tap. Opened at 0 s, closed at 1 s and opened again at 2 s, the
    // preview would otherwise vanish at 3 s instead of 5 s.
    gift->stopAllActions();
    gift->runAction(plat::Sequence::create(plat::DelayTime::create(3.0f), plat::Hide::create()));
}

void DialogBabyTask::of_refresh_face_state() {
    // Only puts dirt on the face: when the state is not dirty, the attachment is left as it is.
    if (!spine_baby || !model() || !model()->of_get_baby_dirty_face_state()) return;
    if (plat::Texture2D* dirt = plat::TextureCache::getInstance()->addImage("baby/dressup/baby_state/baby_head_dirty.png"))
        spine_baby->changeAttachment("baby_head_dirty", "baby_head_dirty", dirt);
}

// --- answers and closing ---------------------------------------------------------------

void DialogBabyTask::doDialogAction(DialogPub* sender, DialogAction code) {
    // Dialogs may report without a sender, as this board does in on_close, so the sender is tested
    // before it is closed.
    switch (code) {
        case select_play:
            if (sender) sender->of_close_dialog();
            of_start_match3_do();
            break;
        case select_close:
            if (sender) sender->of_close_dialog();
            break;
        case gift_show_closed: {
            if (sender) sender->of_close_dialog();
            if (!baby_task_awarding) break;
            // The row shrinks to nothing in 0.5 s, and callback 3 rebuilds the list just as it is
            // gone.
            if (plat::Node* row = row_of(baby_task_awarding->task_id)) row->runAction(plat::ScaleTo::create(0.5f, 0));
            dialog_kit::after(this, 0.5f, [this] { of_call_back_task_action_3(); });
            break;
        }
        case backpack_closed:
            if (sender) sender->of_close_dialog();
            of_create_task_content();
            break;
        default:
            break;
    }
}

void DialogBabyTask::of_start_match3_do() {
    g->dialog_argument = "DialogBabyDressup_open_LayerGame";
    SceneRouter::replace_scene("LayerGame");
}

void DialogBabyTask::of_set_label_scale(plat::Node* node) {
    if (node) node->setScale(0.8f);
}

void DialogBabyTask::of_set_gift(plat::Node* node, const std::string& award) {
    if (!node) return;
    constexpr size_t kSlots = 7;
    std::vector<struct_award_info> items = g->magic->of_parse_award_string(award);
    if (items.size() > kSlots) items.resize(kSlots);
    // Three goods give a strip 60 * 3 + 30 = 210 wide and a row shifted by -30 * 2 = -60, which
    // puts slots at 0, 60 and 120 on -60, 0 and 60.
    const float n = static_cast<float>(items.size());
    if (plat::Node* back = PUI::of_find_by_name(node, "sp_gift_bg")) back->setContentSize(plat::Size(60 * n + 30, 110));
    for (size_t k = 0; k < kSlots; ++k) {
        plat::Node* slot = PUI::of_find_by_name(node, "node_gift_" + PF::tostring(static_cast<int>(k + 1)));
        if (!slot) continue;
        const bool has = k < items.size();
        slot->setVisible(has);
        if (!has) continue;
        PUI::of_sprite_set_texture(dynamic_cast<plat::Sprite*>(slot), items[k].of_get_award_png());
        set_label(slot, "label_award_number", items[k].of_get_count_string());
    }
    // The slots stand 60 apart: the row is centred on the strip.
    if (plat::Node* row = PUI::of_find_by_name(node, "node_gifts")) row->setPositionX(-30 * (n - 1));
    // An earlier call's hide would otherwise end this showing before its 2 s are over.
    node->stopAllActions();
    node->setVisible(true);
    node->runAction(plat::Sequence::create(plat::DelayTime::create(2.0f), plat::Hide::create()));
}

void DialogBabyTask::of_task_award_action(BabyTaskOne* task) {
    if (!task) return;
    const std::vector<struct_award_info> items = g->magic->of_parse_award_string(task->award_content);
    const std::string pictures[] = {items.size() > 0 ? items[0].of_get_award_png() : "",
                                    items.size() > 1 ? items[1].of_get_award_png() : "",
                                    "baby/task_icon/award/happiness.png", "baby/task_icon/award/health.png"};
    plat::Node* baby = PUI::of_find_by_name(root, "node_baby");
    for (int i = 0; i < 4; ++i) {
        auto* picture = dynamic_cast<plat::Sprite*>(PUI::of_find_by_name(root, "sp_award_" + PF::tostring(i + 1)));
        if (!picture || pictures[i].empty()) continue;
        PUI::of_sprite_set_texture(picture, pictures[i]);
        picture->stopAllActions();
        picture->setVisible(true);
        picture->setOpacity(255);
        // They fly to the baby and fade on the way.
        const plat::Vec2 to = baby && baby->getParent() && picture->getParent()
                                  ? picture->getParent()->convertToNodeSpace(
                                        baby->getParent()->convertToWorldSpace(baby->getPosition()))
                                  : picture->getPosition();
        // The fade outlasts the flight by 0.2 s: on arrival 2/7 of the opacity is left, about 73
        // of 255. If a parent or the baby node is missing, the target is the picture's own place
        // and it fades there.
        picture->runAction(plat::Spawn::create(plat::MoveTo::create(0.5f, to), plat::FadeOut::create(0.7f)));
    }
}

void DialogBabyTask::on_close() {
    click();
    // The listener is told first, while the board is still whole, and gets no sender because the
    // board closes itself below. Clearing baby_task_awarding then stops callbacks 1 and 2 if they
    // are pending; a claim already made stays paid.
    if (listener) listener->doDialogAction(nullptr, baby_task_closed);
    baby_task_collect = nullptr;
    baby_task_awarding = nullptr;
    stop_row_timers();
    of_close_dialog();
}

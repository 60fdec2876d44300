#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "baby/BabyDressup.h"
#include "baby/BabyPub.h"
#include "baby/BabyTask.h"
#include "baby/PanelBabyTaskCollect.h"
#include "common/PF.h"
#include "engine/Clock.h"
#include "engine/TextureCache.h"
#include "game/entry/EntryTest.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"
#include "support/Skeletons.h"
#include "support/TestDays.h"
#include "support/WatchedDisk.h"

// The baby screens and models as the app runs them: the shipped baby tables
// (or a test's own, written over them), a small baby skeleton of the test's
// own with the slots the shipped clothes name, the clothes pictures, and a
// host whose "today" follows the test clock.
class BabyTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        host().answer("of_get_today_number", plat::host::sig::kLong,
                      [](const plat::host::HostCall&) { return plat::host::HostValue{testsupport::today(), {}}; });
        PanelBabyTaskCollect::list_baby_task_collect.clear();
        // The shipped tasks, and a level start that shows the board no more
        // (it did once).
        asset("baby/config_baby_task.txt", plat::FileUtils::getInstance()->getStringFromFile(
                                               std::string(FW_SOURCE_DIR) + "/Resources/baby/config_baby_task.txt"));
        PF::save_string("pub_save_baby_task_dialog_shown1", "true");
        write_skeleton();
        for (const char* id : {"baby_cap_1", "baby_cap_2", "baby_shirt_2", "baby_shirt_3", "baby_shirt_6",
                               "baby_romper_1", "baby_shorts_2", "baby_shorts_6", "baby_glasses_1"})
            picture(std::string("baby/dressup/") + id + ".png");
        restart();
    }
    void TearDown() override {
        EntryTest::TearDown();
        PanelBabyTaskCollect::list_baby_task_collect.clear();
    }

    // A new process on the same folder, as far as the first scene's loading:
    // the saves read, the baby skeleton data of the stored look loaded.
    void restart() {
        new_process();
        BabyPub::getInstance()->of_use_skeleton_data(
            BabyPub::of_atlas_for_look(plat::UserDefault::getInstance()->getStringForKey("spine_baby_skin_name")));
    }

    // A picture file the game can load under that name.
    void picture(const std::string& name) {
        asset(name, plat::FileUtils::getInstance()->getStringFromFile(std::string(FW_SOURCE_DIR) +
                                                                      "/tests/data/platform/rgb_3x1.png"));
    }

    // The baby skeleton under its game names, for both looks.
    void write_skeleton() {
        asset("spine/role_baby.skel", testsupport::babySkeletonJson());
        const std::string atlas = plat::FileUtils::getInstance()->getStringFromFile(std::string(FW_SOURCE_DIR) +
                                                                                   "/tests/data/spine/spine_test.atlas");
        asset("spine/role_baby_boy_white.atlas", atlas);
        asset("spine/role_baby_girl_black.atlas", atlas);
        asset("spine/spine_test.png", plat::FileUtils::getInstance()->getStringFromFile(
                                          std::string(FW_SOURCE_DIR) + "/tests/data/spine/spine_test.png"));
    }

    // The picture a baby skeleton shows in the slot ("" for none).
    static std::string shown_in(const plat::spine::SkeletonAnimation* baby, const std::string& slot) {
        const plat::spine::Attachment* a = baby ? baby->getAttachment(slot) : nullptr;
        if (!a || !a->texture) return "";
        const std::string& path = a->texture->getPath();
        const size_t cut = path.rfind('/');
        return cut == std::string::npos ? path : path.substr(cut + 1);
    }

    // The animations set or queued on the skeleton since the log was cleared, in order.
    static std::vector<std::string> acts_of(const plat::spine::SkeletonAnimation* baby) {
        std::vector<std::string> acts;
        for (const plat::spine::SkeletonRecord& r : plat::spine::SkeletonLog::get())
            if (r.skeleton == baby && r.op != plat::spine::SkeletonRecord::Op::ChangeAttachment)
                acts.push_back(r.name);
        return acts;
    }

    // A table of the test's own and a save of task lines ("id,count,state,start,end"),
    // then a new process reading them.
    void with_tasks(const std::string& table, const std::string& lines, int64_t progress_total = 0,
                    int64_t progress_awarded = 0) {
        asset("baby/config_baby_task.txt", table);
        plat::FileUtils::getInstance()->flushSaves();
        PF::save_string(BabyTask::kSaveFile,
                        PF::create_key("il_count_progress_total", static_cast<long long>(progress_total)) +
                            PF::create_key("il_count_progress_awarded", static_cast<long long>(progress_awarded)) +
                            PF::create_key("il_baby_health_value", 700LL) +
                            PF::create_key("il_baby_happiness_value", 700LL) +
                            PF::create_key("il_baby_state_cal_time_last", static_cast<long long>(plat::Clock::now())) +
                            PF::create_key("baby_task_state", "\n" + lines));
        restart();
    }

    // The map with levels 1 .. won won and its bar on show (a sale it offers
    // now and then turned down).
    plat::Node* map_with_levels_won(int won) {
        ship(winnable(won + 1));
        plat::Node* map = open_map();
        testsupport::stepSeconds(1);
        for (int i = 0; i < 3 && testsupport::findNode("csb_node_buy_coin_current_panel"); ++i) {
            testsupport::pressBack();
            testsupport::stepSeconds(0.5);
        }
        return map;
    }
    // The dress-up from the home bar's button; its layout root, once it is up.
    plat::Node* open_dressup(int won = 10) {
        if (!map_with_levels_won(won) || !tap_shown("button_baby_dressup")) return nullptr;
        testsupport::stepSeconds(1.1);
        return shown("layer_baby_dressup");
    }
    // The task board, opened from the task icons of the dress-up.
    plat::Node* open_board(int won = 10) {
        plat::Node* dressup = open_dressup(won);
        if (!dressup || !tap_shown("button_baby_task_one", dressup)) return nullptr;
        testsupport::stepSeconds(1.1);
        return shown("csbnode_dialog_baby_task_current");
    }

    // For each file the action puts in place (as a run on a sound disk
    // shows them), a process that dies right after it, and one that dies
    // before the first: `ready` brings the game to where the action starts,
    // `check` looks at what a restart reads back.
    void at_every_landing(const std::function<void()>& ready, const std::function<void()>& act,
                          const std::function<void()>& check) {
        auto* files = plat::FileUtils::getInstance();
        files->setSaveDisk(&disk_);
        ready();
        files->flushSaves();
        disk_.forget();
        act();
        files->flushSaves();
        std::vector<std::string> cuts;
        for (const std::string& call : disk_.calls())
            if (call.rfind("rename ", 0) == 0 && std::find(cuts.begin(), cuts.end(), call) == cuts.end())
                cuts.push_back(call);
        ASSERT_FALSE(cuts.empty());
        cuts.insert(cuts.begin(), "");  // before anything lands
        for (const std::string& cut : cuts) {
            SCOPED_TRACE("dies after: " + (cut.empty() ? std::string("nothing") : cut));
            disk_.mend();
            ready();
            files->flushSaves();
            disk_.forget();
            if (cut.empty()) disk_.cut_after = 0;
            else disk_.cut_after_call = cut;
            act();
            files->flushSaves();
            EXPECT_TRUE(disk_.cut());
            disk_.mend();
            restart();
            check();
        }
    }

    BabyTask& tasks() { return *g->baby_task; }
    BabyDressup& wardrobe() { return *g->baby_dressup; }
    BabyTaskOne* task(const std::string& id) {
        for (BabyTaskOne* t : g->baby_task->all_tasks)
            if (t->task_id == id) return t;
        return nullptr;
    }
    std::vector<std::string> open_ids() const {
        std::vector<std::string> ids;
        for (const BabyTaskOne* t : g->baby_task->open_tasks) ids.push_back(t->task_id);
        return ids;
    }
    // The highest level won, as the wallet keeps it.
    void levels_won(int64_t n) { g->magic->match3_max_level = n; }

private:
    // Outlives the tear-down, which takes it out of the save writer.
    testsupport::WatchedDisk disk_;
};

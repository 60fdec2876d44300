/*
 * Fills the scene router's tables, so that code elsewhere can open a scene or a dialog by its
 * string name without including the class. A scene entry is a function without arguments, while a
 * screen entry takes parent, z order and listener and gives back the dialog as a DialogPub.
 * Classes whose make takes those three are called directly; classes that only have create() are
 * built bare and then joined to their parent through attach. The tables have to be filled before
 * the first lookup, which the manager's creation at load time takes care of.
 */
#include "Routes.h"

#include "album/DialogPhoto.h"
#include "baby/DialogBabyDressup.h"
#include "common/PUI.h"
#include "common/SceneRouter.h"
#include "dialog/DialogBackpack.h"
#include "dialog/DialogBuyCoin1.h"
#include "dialog/DialogGiftShow.h"
#include "event/DialogBigSpinPlay.h"
#include "event/DialogBigSpinStart.h"
#include "event/DialogCompetitionResult.h"
#include "event/DialogGoldenTicket.h"
#include "event/DialogGoldenTicketPub.h"
#include "event/DialogKeyBoxBuy.h"
#include "event/DialogKeyBoxMain.h"
#include "event/DialogLittleBuildingMain.h"
#include "event/DialogTiger.h"
#include "event/DialogTreasureMain.h"
#include "game/DialogSelect.h"
#include "game/LayerGame.h"
#include "home/DialogPartAward.h"
#include "home/DialogRoomMenu.h"
#include "home/DialogStoryTask.h"
#include "menu/LayerMenu.h"
#include "menu/LayerStageMap.h"
#include "menu/PanelCoinPub.h"
#include "race/DialogPubRaceStart.h"
#include "race/DialogRaceContinuePass.h"
#include "race/DialogRacePass15.h"
#include "race/DialogRaceThroughIceRiver.h"
#include "race/DialogRaceThroughIceRiverMatching.h"
#include "race/RaceDialogs.h"
#include "settings/DialogHelpSingle.h"
#include "settings/DialogSetting.h"
#include "settings/DialogSettingName.h"

namespace {

// The home bar as level dialogs embed it: counters and lives only.
void reduce_home_bar(PanelCoinPub* bar) {
    // Shared by the direct and the stepwise entry of "PanelCoinPubReduced", so both end with the
    // same parts closed and the same node name. Change the reduction here and not in one of the
    // entries.
    bar->of_close_other();
    bar->of_close_test();
    PUI::of_find_by_name_set_visible(bar, "node_part_progress", false);
    bar->setName("panel_pub_coin");
}

// When make gives null, the null goes back to the caller and the reduction is skipped.
DialogPub* reduced_home_bar(plat::Node* parent, int z_order, DialogListener* listener) {
    PanelCoinPub* bar = PanelCoinPub::make(parent, z_order, listener);
    if (bar) reduce_home_bar(bar);
    return bar;
}

// A screen made without parent, given its parent and listener and added.
DialogPub* attach(DialogPub* dialog, plat::Node* parent, int z_order, DialogListener* listener) {
    // Used for dialogs whose create() knows nothing of where they will live: parent, z order and
    // listener arrive only here, after the dialog's own set-up.
    return DialogPub::of_attach(dialog, parent, z_order, listener);
}

// The shop; dialog_argument names its page.
DialogPub* shop(plat::Node* parent, int z_order, DialogListener* listener) {
    // The page is not a parameter: it travels in the manager's dialog_argument, so an opener has
    // to set that before asking for the shop.
    return attach(DialogBuyCoin1::create(), parent, z_order, listener);
}

// The baby's dress-up; "BABY_CARE" in dialog_argument opens its care page.
DialogPub* baby_dressup(plat::Node* parent, int z_order, DialogListener* listener) {
    return attach(DialogBabyDressup::create(), parent, z_order, listener);
}

// A screen made by its class's make(parent, z order, listener).
template <class T>
void screen() {
    // The route name is the class's own kName, so changing that constant also changes the name
    // openers must use. The lambda captures nothing, because T is fixed when the template is
    // instantiated. The cast gives each instance the same DialogPub return type and needs the full
    // class definition, hence the long include list.
    SceneRouter::add_screen(T::kName, [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(T::make(parent, z_order, listener));
    });
}

// A screen by that name made by T::make(parent, z order, listener).
template <class T>
void screen_named(const char* name) {
    // For classes registered under a name given by the caller; T needs no kName here, only a make
    // with the three arguments.
    SceneRouter::add_screen(name, [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(T::make(parent, z_order, listener));
    });
}

}  // namespace

void fill_routes() {
    // Launch asks for "LayerMenu" by exactly this string, so the two spellings must stay equal.
    SceneRouter::add_scene("LayerMenu", [] { return LayerMenu::createScene(); });
    SceneRouter::add_scene("LayerStageMap", [] { return LayerStageMap::createScene(); });
    SceneRouter::add_scene("LayerGame", [] { return LayerGame::createScene(); });

    SceneRouter::add_screen("PanelCoinPubReduced", reduced_home_bar);
    // The same name is entered a second time, in the table for stepwise building. Here the bar
    // reaches the reduction through a callback instead of a return value, and it may be null, so
    // it is tested before use.
    SceneRouter::add_screen_steps("PanelCoinPubReduced", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return PanelCoinPub::make_in_steps(parent, z_order, listener, [](PanelCoinPub* bar) {
            if (bar) reduce_home_bar(bar);
        });
    });
    SceneRouter::add_screen("DialogBuyCoin1", shop);
    SceneRouter::add_screen("DialogSetting", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogSetting::make(parent, z_order, listener));
    });
    SceneRouter::add_screen("DialogGiftShow", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogGiftShow::make(parent, z_order, listener));
    });
    // The dialog a race icon opens (DialogPub::of_open_race_dialog): the race
    // type comes in dialog_argument; always at z 999 without listener.
    SceneRouter::add_screen("RaceDialogFor", [](plat::Node* parent, int, DialogListener*) {
        return race_dialogs::open_for_icon(parent);
    });
    // The album has no make with three arguments: create() sets it up without a parent and attach
    // supplies the rest.
    SceneRouter::add_screen("DialogPhoto", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return attach(DialogPhoto::create(), parent, z_order, listener);
    });
    SceneRouter::add_screen("DialogBabyDressup", baby_dressup);
    SceneRouter::add_screen("DialogSelect", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogSelect::make(parent, z_order, listener));
    });
    SceneRouter::add_screen("DialogBackpack", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogBackpack::make(parent, z_order, listener));
    });
    SceneRouter::add_screen("DialogPubRaceStart", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return static_cast<DialogPub*>(DialogPubRaceStart::make(parent, z_order, listener));
    });

    // These ten classes supply their route names through kName, so a new one of this kind needs
    // only its include and a line here.
    screen<DialogTreasureMain>();
    screen<DialogLittleBuildingMain>();
    screen<DialogKeyBoxMain>();
    screen<DialogKeyBoxBuy>();
    screen<DialogGoldenTicket>();
    screen<DialogGoldenTicketPub>();
    screen<DialogTiger>();
    screen<DialogBigSpinPlay>();
    screen<DialogBigSpinStart>();
    screen<DialogCompetitionResult>();
    // The race names come from constants in race_dialogs, so openers using the same constants
    // cannot drift from the table through a misspelling.
    screen_named<DialogRaceContinuePass>(race_dialogs::kContinuePass);
    screen_named<DialogRacePass15>(race_dialogs::kPass15);
    screen_named<DialogRaceThroughIceRiver>(race_dialogs::kIceRiver);
    screen_named<DialogRaceThroughIceRiverMatching>(race_dialogs::kIceRiverMatching);
    screen_named<DialogHelpSingle>("DialogHelpSingle");
    screen_named<DialogSettingName>("DialogSettingName");
    // The room task list over another scene: no home to tell of its story events.
    SceneRouter::add_screen("DialogStoryTask", [](plat::Node* parent, int z_order, DialogListener* listener) {
        // The listener is cleared between create and attach, so it is already null when the list
        // joins its parent. A failed create is tested first, since writing the member through null
        // would crash.
        DialogStoryTask* tasks = DialogStoryTask::create();
        if (tasks) tasks->story_listener = nullptr;
        return attach(tasks, parent, z_order, listener);
    });
    // The result of make is returned without a cast here, so its type must itself convert to what
    // add_screen accepts; the room menu below works the same way.
    SceneRouter::add_screen("DialogPartAward", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return DialogPartAward::make(parent, z_order, listener);
    });
    SceneRouter::add_screen("DialogRoomMenu", [](plat::Node* parent, int z_order, DialogListener* listener) {
        return DialogRoomMenu::make(parent, z_order, listener);
    });
}

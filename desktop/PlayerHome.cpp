// The player and the home's other screens: on the map it opens the room
// menu when the area on show is finished and another one is open, the
// album when a won piece waits in its tray, and the settings once a run;
// it chooses the baby's look and claims a full baby task.
#include <cstdio>
#include <string>

#include "Player.h"
#include "Screen.h"
#include "album/DialogPhoto.h"
#include "album/ReduzPhotoCollect.h"
#include "baby/DialogBabySelect.h"
#include "baby/DialogBabyTask.h"
#include "common/DialogPub.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/ui/ListView.h"
#include "home/DialogRoomMenu.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "story/StoryManager.h"

namespace {

// Looks at a screen without getting anywhere before the player leaves it.
constexpr int kIdleLooks = 50;

const AreaConfig* area_of(const std::string& id) {
    for (const AreaConfig& area : StoryManager::getInstance()->area_list)
        if (area.area_id == id) return &area;
    return nullptr;
}

bool finished(const AreaConfig& area) {
    for (const PartConfig& part : area.parts)
        if (!part.part_is_buyed) return false;
    return true;
}

int built(const AreaConfig& area) {
    int n = 0;
    for (const PartConfig& part : area.parts) n += part.part_is_buyed;
    return n;
}

// Pieces won and not placed yet, in every photo or in one.
int pieces_waiting(int only = -1) {
    ReduzPhotoCollect* album = g->photo_collect;
    int n = 0;
    if (!album) return n;
    for (const auto& [id, photo] : album->photos)
        if (only < 0 || id == only)
            for (int status : photo.pieces) n += status == PIECE_GOT;
    return n;
}

}  // namespace

std::string Player::next_room() {
    StoryManager* story = StoryManager::getInstance();
    const AreaConfig* here = area_of(story->area_id);
    if (!here || !finished(*here)) return "";
    // The first area (the outdoor map) has no card in the menu.
    for (size_t i = 1; i < story->area_list.size(); ++i) {
        const AreaConfig& area = story->area_list[i];
        if (area.area_id != story->area_id && !finished(area) && !area.parts.empty()) return area.area_id;
    }
    return "";
}

void Player::note_rooms() {
    StoryManager* story = StoryManager::getInstance();
    if (story->area_list.empty() || story->area_id.empty()) return;
    if (room_ == story->area_id) return;
    const bool first = room_.empty();
    room_ = story->area_id;
    if (first) return;
    const AreaConfig* area = area_of(room_);
    say("room entered: %s, %d of %zu parts built; cash %lld\n", room_.c_str(), area ? built(*area) : 0,
                 area ? area->parts.size() : size_t{0}, static_cast<long long>(g->magic->money3));
    progress();
}

bool Player::on_map_home() {
    if (!rooms_seen_ && !next_room().empty() && screen::press("button_area_select")) {
        rooms_seen_ = true;
        return true;
    }
    // After a visit that placed nothing the album waits for another piece.
    const int waiting = pieces_waiting();
    if (!album_seen_ && waiting > 0 && waiting != album_left_with_ && screen::press("button_photoes")) {
        album_seen_ = true;
        return true;
    }
    // Pressed and nothing opened.
    settings_open_ = false;
    if (!settings_seen_ && played_ > 0 && screen::press("button_setting")) {
        settings_seen_ = settings_open_ = true;
        return true;
    }
    return false;
}

bool Player::answer_home(DialogPub& dialog, bool& answered) {
    answered = false;
    if (auto* menu = dynamic_cast<DialogRoomMenu*>(&dialog)) {
        answered = answer_room_menu(*menu);
        return true;
    }
    if (auto* album = dynamic_cast<DialogPhoto*>(&dialog)) {
        answered = answer_album(*album);
        return true;
    }
    if (auto* baby = dynamic_cast<DialogBabySelect*>(&dialog)) {
        // The look on show first is taken.
        answered = screen::press("button_ok", baby);
        if (answered)
            say("baby: look chosen, %s\n",
                         baby->selected_skin.empty() ? "as it was" : baby->selected_skin.c_str());
        return true;
    }
    if (dynamic_cast<DialogBabyTask*>(&dialog)) {
        // A full task is claimed (that costs nothing) before the board is
        // closed; an hour more for coins is never bought.
        if (screen::press("button_get_it", &dialog)) {
            answered = true;
            say("baby task: claimed; coins %lld, cash %lld\n", static_cast<long long>(g->magic->money1),
                         static_cast<long long>(g->magic->money3));
        }
        return answered;
    }
    // The dialog that the settings button opened.
    if (settings_open_) {
        answered = screen::press("button_close", &dialog);
        if (!answered && !dialog.back_button.empty()) answered = screen::press(dialog.back_button, &dialog);
        if (answered) {
            settings_open_ = false;
            say("settings: opened and closed\n");
        }
        return true;
    }
    return false;
}

bool Player::answer_room_menu(DialogRoomMenu& menu) {
    if (event_dialog_ != &menu) {
        event_dialog_ = &menu;
        idle_looks_ = 0;
    }
    if (!menu.is_click_enable) return false;  // on its way into the room
    const std::string room = next_room();
    plat::Node* card = room.empty() ? nullptr : screen::find(room, &menu);
    if (card && ++idle_looks_ <= kIdleLooks) {
        if (screen::press("button_room", card)) return true;
        // Off the centre: its card is tapped and scrolls there.
        return screen::press("button_click_room", card);
    }
    event_dialog_.reset();
    return screen::press("button_close", &menu);
}

bool Player::answer_album(DialogPhoto& album) {
    if (event_dialog_ != &album) {
        event_dialog_ = &album;
        idle_looks_ = 0;
        placed_ = 0;
        photos_tried_.clear();
        photos_placed_.clear();
    }
    if (!album.is_playing_ani && !album.tray_pieces.empty() && ++idle_looks_ <= kIdleLooks) {
        plat::Sprite* piece = album.tray_pieces.front();
        const int n = piece->getTag();
        if (n < 0 || n >= static_cast<int>(album.piece_home_positions.size()) || !piece->getParent()) return false;
        const size_t before = album.tray_pieces.size();
        const plat::Vec2 home = piece->getParent()->convertToWorldSpace(album.piece_home_positions[n]);
        screen::drag(screen::centre(piece), home);
        if (album.tray_pieces.size() < before) {
            ++placed_;
            photos_placed_.insert(album.current_photo_id);
            idle_looks_ = 0;
        }
        return true;
    }
    if (album.is_playing_ani && ++idle_looks_ <= kIdleLooks) return false;
    // The tray fills again while the photo has pieces waiting.
    if (pieces_waiting(album.current_photo_id) > 0 && ++idle_looks_ <= kIdleLooks) return false;
    // Another photo with a piece waiting: its card in the list is tapped.
    photos_tried_.insert(album.current_photo_id);
    if (auto* list = dynamic_cast<plat::ui::ListView*>(screen::find("listview_photos", &album))) {
        for (plat::ui::Widget* item : list->getItems()) {
            const int id = item->getTag();
            if (photos_tried_.count(id) || pieces_waiting(id) == 0 || !screen::pressable(item)) continue;
            photos_tried_.insert(id);
            idle_looks_ = 0;
            screen::tap(screen::centre(item));
            return true;
        }
    }
    if (!album.csb_root || !screen::press("button_close", album.csb_root)) return false;
    album_left_with_ = placed_ > 0 ? -1 : pieces_waiting();
    int complete = 0;
    for (int photo : photos_placed_) complete += g->photo_collect->of_get_photo_ok_piece_count(photo) >= 16;
    say("album: %s placed in %s, %d of them complete; coins %lld\n", counted(placed_, "piece").c_str(),
                 counted(static_cast<int64_t>(photos_placed_.size()), "photo").c_str(), complete,
                 static_cast<long long>(g->magic->money1));
    event_dialog_.reset();
    return true;
}

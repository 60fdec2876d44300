/*
 * Brings the map to life with a character who walks routes and speaks, and with cars that drive
 * past. The start picks one of two characters, loads its front and back skeletons under both route
 * nodes and schedules a tick each second. The tick lets the character speak and, when it is
 * neither walking nor in view, looks for a new route. A walk then drives itself: the action of one
 * step calls of_role_move for the next. walk_route_node, walk_step and walk_moving carry the state
 * between ticks and action callbacks.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/PUI.h"
#include "engine/Log.h"
#include "engine/Actions.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "home/DialogRoomLayer.h"
#include "manager/ReduzManager.h"
#include "skeleton/SkeletonAnimation.h"
#include "story/StoryManager.h"

namespace {

const char kRoleKey[] = "of_update_role";
const char kIdle[] = "act_idle01";
const char kWalk[] = "act_walk_45";
// Map units a role walks per second along the longer axis.
constexpr float kWalkSpeed = 80;
// Ticks since the last bubble before another may show, and before an idle line.
constexpr int64_t kSpeakGap = 5;
constexpr int64_t kIdleSpeak = 19;
constexpr float kPi = 3.14159265358979f;

struct Car {
    const char* path;
    const char* direction;
};

// of_car_update draws an index from 0 to 9, so the table must keep ten entries or the draw must
// change with it. The index also becomes part of the car's node name.
const Car kCars[] = {
    {"spine/car/black_car_front/black_car_front", "front"},
    {"spine/car/black_car_back/black_car_back", "back"},
    {"spine/car/bus_front/bus_front", "front"},
    {"spine/car/bus_back/bus_back", "back"},
    {"spine/car/ice_car_front/ice_car_front", "front"},
    {"spine/car/ice_car_back/ice_car_back", "back"},
    {"spine/car/red_car_front/red_car_front", "front"},
    {"spine/car/red_car_back/red_car_back", "back"},
    {"spine/car/yellow_car_front/yellow_car_front", "front"},
    {"spine/car/yellow_car_back/yellow_car_back", "back"},
};

bool exists(const std::string& file) { return plat::FileUtils::getInstance()->isFileExist(file); }

// The outer "_route" node is moved along the map, while the inner node with the plain name holds
// the skeletons and is mirrored.
std::string route_node_name(const std::string& role_node) { return role_node + "_route"; }

// The end of a route: its last step; (0, 0) for a step count outside 1..6.
plat::Vec2 step_point(const RoutePointConfig& route, int32_t step) {
    switch (step) {
        case 1: return route.step_1;
        case 2: return route.step_2;
        case 3: return route.step_3;
        case 4: return route.step_4;
        case 5: return route.step_5;
        case 6: return route.step_6;
        default: return plat::Vec2(0, 0);
    }
}

// The column of the language; English for every code without its own.
const std::string& line_in_language(const SpeakConfig& line, const std::string& code) {
    if (code == "zh") return line.zh_part_area_desc;
    if (code == "zh_fq") return line.tc_part_area_desc;
    if (code == "ja") return line.jp_part_area_desc;
    if (code == "es") return line.es_part_area_desc;
    if (code == "de") return line.de_part_area_desc;
    if (code == "ru") return line.ru_part_area_desc;
    if (code == "fr") return line.fr_part_area_desc;
    return line.en_part_area_desc;
}

// The text up to its last whole UTF-8 character: a line cut inside a
// character loses the broken tail.
std::string whole_characters(const std::string& text) {
    size_t end = text.size();
    // Steps back over at most three continuation bytes, so that text[i - 1] is the lead byte of
    // the last character.
    size_t i = end;
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80 && end - i < 3) --i;
    if (i == 0) return text;
    const auto lead = static_cast<unsigned char>(text[i - 1]);
    // A byte outside the lead ranges below counts as a whole character and is kept.
    size_t want = 1;
    if (lead >= 0xF0 && lead <= 0xF7) want = 4;
    else if (lead >= 0xE0 && lead <= 0xEF) want = 3;
    else if (lead >= 0xC0 && lead <= 0xDF) want = 2;
    // With a lead byte 0xE4 and one byte after it, two bytes are present where three are wanted,
    // so both are cut.
    if (want > 1 && end - (i - 1) < want) return text.substr(0, i - 1);
    return text;
}

}  // namespace

// Both route nodes receive both skeletons, so a walk can change direction by switching visibility
// instead of loading. walk_role_name selects the spoken lines; walk_role_front and walk_role_back
// are the child names that updata_spine_role looks for.
void DialogRoomLayer::of_start_walking_role() {
    std::string front_path, back_path;
    if (std::rand() % 2 == 1) {
        walk_role_name = "Amelia";
        walk_role_front = "leading_lady";
        walk_role_back = "leading_lady_back";
        front_path = "map/spine/role/leading_lady/leading_lady";
        back_path = "map/spine/role/leading_lady/leading_lady_back";
    } else {
        walk_role_name = "Lucas";
        walk_role_front = "male_master";
        walk_role_back = "male_master_back";
        front_path = "map/spine/role/male_master/male_master";
        back_path = "map/spine/role/male_master/male_master_back";
    }
    for (const char* route : {"node_role_2", "node_role_1"}) {
        create_spine_role(route, front_path, kIdle, walk_role_front);
        create_spine_role(route, back_path, kIdle, walk_role_back);
    }
    for (const char* name : {"button_role_1", "button_role_2"}) {
        if (auto* button = dynamic_cast<plat::ui::Button*>(PUI::of_find_by_name(this, name))) {
            button->addClickEventListener([this](plat::Ref*) { on_role_speak(); });
        }
    }
    // The interval of one second is the unit of walk_tick and speak_tick; another interval would
    // stretch or shorten all their waits.
    schedule([this](float dt) { of_update_role(dt); }, 1.0f, kRoleKey);
}

void DialogRoomLayer::create_spine_role(const std::string& route, const std::string& path,
                                        const std::string& animation, const std::string& name) {
    plat::Node* route_node = PUI::of_find_by_name(this, route_node_name(route));
    if (!route_node) return;
    plat::Node* role = PUI::of_find_by_name(route_node, route);
    const std::string picture = path + ".png";
    // The picture stands for the whole set of files: without it the skeleton is not loaded, and
    // the tracker gets the path.
    if (!exists(picture)) {
        g->of_track_function("create_spine_role_error_" + picture);
        return;
    }
    auto* skeleton = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
    if (!skeleton || !role) return;
    skeleton->setScale(0.15f);
    // Front and back share one place, so both start hidden until updata_spine_role shows the one
    // that is needed.
    skeleton->setVisible(false);
    skeleton->setAnimation(1, animation, false);
    role->addChild(skeleton, 6, name);
    skeleton->setPosition(0, 70);
    // The route node stays hidden until of_update_role has put it at the start of a route.
    route_node->setVisible(false);
}

// A tap obeys the same gap between bubbles as the other lines, so quick repeated taps show nothing
// new.
void DialogRoomLayer::on_role_speak() { of_show_speak("map_click"); }

void DialogRoomLayer::of_update_role(float /*dt*/) {
    of_speak_updata();
    // Three ticks count up from 0 and the fourth passes, so a standing character looks for a route
    // on every fourth tick.
    if (walk_tick <= 2) {
        ++walk_tick;
        return;
    }
    walk_tick = 0;
    // of_role_is_on_screen also refreshes screen_rect, which of_get_route_point reads next;
    // without this call the choice would rest on an old view.
    if (of_role_is_on_screen() || walk_moving) return;
    RoutePointConfig* route = of_get_route_point();
    if (!route) return;
    walk_step = 0;
    // When the new route uses the other node, the old one is hidden, or the character would be
    // seen twice.
    if (!walk_route_node.empty() && walk_route_node != route->node_name) {
        PUI::of_find_by_name_set_visible(this, route_node_name(walk_route_node), false);
    }
    walk_route_node = route->node_name;
    plat::Node* walker = PUI::of_find_by_name(this, route_node_name(route->node_name));
    if (!walker) return;
    walker->setPosition(route->start_pos);
    walker->setVisible(true);
    // Must be set before of_role_move: a route without steps ends inside that call and clears the
    // flag again.
    walk_moving = true;
    of_role_move(route);
}

// Counts from 0 to 20 and then asks for an idle line on each tick. The counter goes back to 0 only
// when of_show_speak finds a line, so a refused attempt is repeated one tick later.
void DialogRoomLayer::of_speak_updata() {
    if (speak_tick > kIdleSpeak) of_show_speak("map_normal");
    else ++speak_tick;
}

// Before the first walk there is no route node, and the answer false lets that walk begin.
bool DialogRoomLayer::of_role_is_on_screen() {
    screen_rect = of_check_screen_node(0);
    if (walk_route_node.empty()) return false;
    plat::Node* walker = PUI::of_find_by_name(this, route_node_name(walk_route_node));
    return walker && screen_rect.containsPoint(walker->getPosition());
}

// Takes the first route that starts outside the view, ends inside it and belongs to an open area,
// so the character walks into sight instead of popping up. The route stays owned by route_list;
// the walk keeps the bare pointer, so the entry must live until the walk ends.
RoutePointConfig* DialogRoomLayer::of_get_route_point() {
    for (const auto& route : StoryManager::getInstance()->route_list) {
        if (screen_rect.containsPoint(route->start_pos)) continue;
        if (!screen_rect.containsPoint(step_point(*route, route->step_number))) continue;
        if (of_map_area_unlock(route->part_area_id)) return route.get();
    }
    return nullptr;
}

// walk_step counts the steps already started. With three steps, the calls see 0, 1 and 2 and walk
// to step_1, step_2 and step_3; the fourth call sees 3 and ends the walk.
void DialogRoomLayer::of_role_move(RoutePointConfig* route) {
    if (!route) return;
    if (walk_step < route->step_number) {
        const plat::Vec2 target = step_point(*route, walk_step + 1);
        if (walk_step == 0)
            plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "%s walks the route %s, %d steps", walk_role_name.c_str(),
                      route->node_name.c_str(), static_cast<int>(route->step_number));
        // The step counts before its walk starts: a step of no length goes
        // straight on to the next one.
        ++walk_step;
        updata_move_action(route->node_name, route, target);
        return;
    }
    // At the end the character faces front and idles, the wait for the next route starts anew, and
    // the area's id serves as key for a line about the place reached.
    updata_spine_role(route->node_name, walk_role_front, kIdle, true);
    walk_tick = 0;
    walk_moving = false;
    of_show_speak(route->part_area_id);
}

void DialogRoomLayer::updata_move_action(const std::string& node_name, RoutePointConfig* route,
                                         const plat::Vec2& target) {
    plat::Node* walker = PUI::of_find_by_name(this, route_node_name(node_name));
    if (!walker) return;
    // Ends the actions of an earlier step, whose callback could otherwise advance the route a
    // second time.
    walker->stopAllActions();
    const plat::Vec2 p = walker->getPosition();
    plat::Node* role = PUI::of_find_by_name(walker, node_name);
    // With x as the first argument the angle is measured from straight up: 0 is up, 90 right, -90
    // left. A move by (100, 100) gives 45, so the role is mirrored and shows its back; a move by
    // (-80, -60) gives about -127, so it is not mirrored and shows its front.
    const float heading = std::atan2(target.x - p.x, target.y - p.y) * 180 / kPi;
    if (role) role->setScaleX(heading > 0 ? -1.0f : 1.0f);
    const bool away = heading > -90 && heading <= 90;
    updata_spine_role(node_name, away ? walk_role_back : walk_role_front, kWalk, true);
    // The longer axis sets the time: a move by (240, 100) takes 240 / 80 = 3 seconds.
    const float duration = std::max(std::fabs(target.x - p.x), std::fabs(target.y - p.y)) / kWalkSpeed;
    walker->runAction(plat::MoveTo::create(duration, target));
    // The wait runs beside the move and lasts equally long, so the next step starts on arrival.
    walker->runAction(plat::Sequence::create(plat::DelayTime::create(duration),
                                             plat::CallFunc::create([this, route] { of_role_move(route); })));
}

// Shows the skeleton with the given name and hides its sibling skeletons; children of other kinds
// are left alone.
void DialogRoomLayer::updata_spine_role(const std::string& node_name, const std::string& skeleton,
                                        const std::string& animation, bool loop) {
    plat::Node* role = PUI::of_find_by_name(this, node_name);
    if (!role) return;
    for (plat::Node* child : role->getChildren()) {
        auto* view = dynamic_cast<plat::spine::SkeletonAnimation*>(child);
        if (!view) continue;
        if (view->getName() != skeleton) {
            view->setVisible(false);
            continue;
        }
        view->setVisible(true);
        view->setAnimation(1, animation, loop);
    }
}

// Shows one random line for the key above the walking character. Nothing happens before the first
// route, within the gap after the last bubble, or when the key has no line for this character.
void DialogRoomLayer::of_show_speak(const std::string& key) {
    if (walk_route_node.empty() || speak_tick < kSpeakGap) return;
    plat::Node* bubble = PUI::of_find_by_name(this, walk_route_node == "node_role_2" ? "node_speak_2" : "node_speak_1");
    if (!bubble) return;
    const std::vector<SpeakConfig*> lines = StoryManager::getInstance()->of_get_speak_content(key, walk_role_name);
    if (lines.empty()) return;
    // Reset only after a line was found, so a key without lines does not hold back the next one.
    speak_tick = 0;
    const SpeakConfig* line = lines[static_cast<size_t>(std::rand()) % lines.size()];
    const std::string text = whole_characters(line_in_language(*line, g->language));
    plat::Size area(210, 50), frame(225, 55);
    // The size counts bytes, not characters: twenty Chinese characters of three bytes each make 60
    // and get the tallest box.
    if (text.size() >= 51) {
        area = plat::Size(210, 125);
        frame = plat::Size(225, 130);
    } else if (text.size() >= 33) {
        area = plat::Size(210, 90);
        frame = plat::Size(225, 95);
    }
    if (auto* label = dynamic_cast<plat::ui::Text*>(PUI::of_find_by_name(bubble, "label_speak_content"))) {
        label->setFontSize(20);
        label->setTextAreaSize(area);
        if (plat::Node* back = PUI::of_find_by_name(bubble, "sp_speak_frame")) back->setContentSize(frame);
        label->setString(text);
    }
    plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "%s says \"%s\"", walk_role_name.c_str(), text.c_str());
    // A new line stops the running sequence, or the old one would shrink the bubble in the middle
    // of the new text.
    bubble->stopAllActions();
    // Growing, holding and shrinking take 3.6 seconds together; scale 0 is what hides the bubble
    // afterwards.
    bubble->runAction(plat::Sequence::create(plat::ScaleTo::create(0.3f, 1.0f), plat::DelayTime::create(3.0f),
                                             plat::ScaleTo::create(0.3f, 0.0f)));
}

// Fills a, b and c so that a*x + b*y + c is 0 on the line through both points. For (0, 0) and (2,
// 2) this gives 2, -2 and 0.
void DialogRoomLayer::GetLinePara(const plat::Vec2& p1, const plat::Vec2& p2, SLinePara& line) {
    line.a = p2.y - p1.y;
    line.b = p1.x - p2.x;
    line.c = p2.x * p1.y - p1.x * p2.y;
}

// The sign tells the side of the line: for that example (1, 0) gives 2 and (0, 1) gives -2. The
// coefficients are not normalised, so the amount is no distance.
float DialogRoomLayer::Eval(const SLinePara& line, const plat::Vec2& p) { return line.a * p.x + line.b * p.y + line.c; }

// Degrees from straight up, growing to the right, as for the heading in updata_move_action.
float DialogRoomLayer::of_move_angle(const plat::Vec2& p1, const plat::Vec2& p2) {
    return std::atan2(p2.x - p1.x, p2.y - p1.y) * 180 / kPi;
}

// The visible part of the map in unscaled units. A container at (-300, -150), scale 1.5 and a view
// of 1920 by 1080 give the origin (200, 100) and the size 1280 by 720. Without a scroll view the
// rectangle is empty.
plat::Rect DialogRoomLayer::of_screen_point() const {
    plat::ui::ScrollView* scroll = of_scroll_view();
    if (!scroll) return plat::Rect();
    const float s = g->dialog_scale > 0 ? g->dialog_scale : 1.0f;
    const plat::Vec2 inner = scroll->getInnerContainerPosition();
    const plat::Size view = scroll->getContentSize();
    return plat::Rect(-inner.x / s, -inner.y / s, view.width / s, view.height / s);
}

// Starts a walk after the same tests as of_update_role, but without waiting for ticks.
void DialogRoomLayer::of_check_role_if_screen(float /*dt*/) {
    if (of_role_is_on_screen() || walk_moving) return;
    RoutePointConfig* route = of_get_route_point();
    if (!route) return;
    walk_step = 0;
    if (plat::Node* role = PUI::of_find_by_name(this, route->node_name)) role->setPosition(route->start_pos);
    walk_moving = true;
    of_role_move(route);
}

void DialogRoomLayer::of_car_update(float /*dt*/) {
    plat::Node* cars = PUI::of_find_by_name(this, "node_car");
    const long index = std::rand() % 10;
    const Car& car = kCars[index];
    create_car_spine(cars, car.path, car.direction, index);
}

void DialogRoomLayer::create_car_spine(plat::Node* node, const std::string& path, const std::string& direction,
                                       long index) {
    const std::string name = "car_spine_" + std::to_string(index);
    if (!node || !exists(path + ".png")) return;
    plat::log(plat::LogLevel::Debug, "DialogRoomLayer", "a car drives past: %s", path.c_str());
    // A car that was created before is kept under its name and only replays its animation, so each
    // table entry is loaded at most once for this node.
    if (plat::Node* shown = PUI::of_find_by_name(node, name)) {
        of_set_car_spine(shown);
        return;
    }
    auto* car = plat::spine::SkeletonAnimation::createWithFile(path + ".skel", path + ".atlas", 1.0f);
    if (!car) return;
    car->setAnimation(1, "drive", false);
    node->addChild(car, 3, name);
    car->setPosition(direction == "front" ? plat::Vec2(2650, 4045) : plat::Vec2(2640, 4050));
    // The car appears 0.1 second after its animation was set, not in the same frame.
    car->setVisible(false);
    car->runAction(plat::Sequence::create(plat::DelayTime::create(0.1f), plat::Show::create()));
}

void DialogRoomLayer::of_set_car_spine(plat::Node* node) {
    if (auto* car = dynamic_cast<plat::spine::SkeletonAnimation*>(node)) car->setAnimation(1, "drive", false);
}

void DialogRoomLayer::of_spine_move(plat::Node* node, float duration, const plat::Vec2& from, const plat::Vec2& to,
                                    const std::string& animation) {
    auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(node);
    if (!skeleton) return;
    if (animation == "turn") {
        skeleton->setAnimation(1, animation, false);
        return;
    }
    // A start with a zero coordinate counts as not given, and the skeleton then neither moves nor
    // changes its animation. "turn" is handled earlier because it plays on the spot and needs no
    // start.
    if (from.x == 0 || from.y == 0) return;
    skeleton->setPosition(from);
    skeleton->setAnimation(1, animation, false);
    skeleton->runAction(plat::MoveTo::create(duration, to));
}

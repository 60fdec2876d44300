/*
 * Keeps tables from names to maker functions, and makes scenes and screens by looking their names
 * up. A maker has to be registered before its name is asked for. The rest spreads work over
 * frames: nodes are held for a while, layouts are read one by one and building steps are queued,
 * through the director or its scheduler.
 */
#include "common/SceneRouter.h"

#include <deque>
#include <memory>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

namespace {

// Built on first use, so makers can be registered even while other static objects are still being
// set up.
std::unordered_map<std::string, SceneRouter::SceneMaker>& scenes() {
    static std::unordered_map<std::string, SceneRouter::SceneMaker> table;
    return table;
}

std::unordered_map<std::string, SceneRouter::ScreenMaker>& screens() {
    static std::unordered_map<std::string, SceneRouter::ScreenMaker> table;
    return table;
}

std::unordered_map<std::string, SceneRouter::StepsMaker>& screen_step_makers() {
    static std::unordered_map<std::string, SceneRouter::StepsMaker> table;
    return table;
}

using HeldNodes = std::shared_ptr<std::vector<plat::RefPtr<plat::Node>>>;

// Runs at the end of this frame's scheduler pass, then again at the end of
// each next one until `frames` is spent; the last run drops the nodes.
void hold_for(const HeldNodes& held, int frames) {
    // The shared vector is kept alive by the lambda's capture. With frames 2 the runs carry 2, 1
    // and 0; the run with 0 queues nothing more, so the last reference goes with it.
    plat::Director::getInstance()->getScheduler()->performFunctionInMainThread([held, frames] {
        if (frames > 0) hold_for(held, frames - 1);
    });
}

// The address of this queue is also the scheduler target in read_ahead, so it must stay one static
// object.
std::deque<std::string>& layouts_to_read() {
    static std::deque<std::string> queue;
    return queue;
}

const char kReadAheadKey[] = "scene_router_read_ahead";

}  // namespace

// Adding a name again replaces its earlier maker; the same holds for the screen tables.
void SceneRouter::add_scene(const std::string& name, SceneMaker make) { scenes()[name] = std::move(make); }

void SceneRouter::add_screen(const std::string& name, ScreenMaker make) { screens()[name] = std::move(make); }

void SceneRouter::add_screen_steps(const std::string& name, StepsMaker make) {
    screen_step_makers()[name] = std::move(make);
}

SceneRouter::Steps SceneRouter::screen_steps(const std::string& name, plat::Node* parent, int z_order,
                                             DialogListener* listener) {
    auto it = screen_step_makers().find(name);
    if (it != screen_step_makers().end() && it->second) return it->second(parent, z_order, listener);
    // The fallback step runs later and holds parent and listener as plain pointers, so both must
    // still be alive then.
    return {[name, parent, z_order, listener] { open_screen(name, parent, z_order, listener); }};
}

plat::Scene* SceneRouter::make_scene(const std::string& name) {
    auto it = scenes().find(name);
    // Calling an empty std::function would throw, so a name with an empty maker is treated as
    // unknown.
    if (it == scenes().end() || !it->second) {
        plat::logWarning("no scene named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second();
}

namespace {
bool g_making_in_steps = false;
}  // namespace

bool SceneRouter::making_scene_in_steps() { return g_making_in_steps; }

bool SceneRouter::replace_scene(const std::string& name) {
    // The earlier value is put back instead of plain false, so a maker that calls replace_scene
    // itself still sees true for the rest of its own run.
    const bool was = g_making_in_steps;
    g_making_in_steps = true;
    plat::Scene* scene = make_scene(name);
    g_making_in_steps = was;
    if (!scene) return false;
    plat::Director::getInstance()->replaceScene(scene);
    return true;
}

DialogPub* SceneRouter::open_screen(const std::string& name, plat::Node* parent, int z_order,
                                    DialogListener* listener) {
    if (!parent) return nullptr;
    auto it = screens().find(name);
    if (it == screens().end() || !it->second) {
        plat::logWarning("no screen named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second(parent, z_order, listener);
}

bool SceneRouter::has_screen(const std::string& name) { return screens().count(name) != 0; }

void SceneRouter::release_later(const std::vector<plat::Node*>& nodes, int frames) {
    if (nodes.empty()) return;
    auto held = std::make_shared<std::vector<plat::RefPtr<plat::Node>>>(nodes.begin(), nodes.end());
    hold_for(held, frames);
}

void SceneRouter::read_ahead(const std::vector<std::string>& layouts) {
    plat::Scheduler* scheduler = plat::Director::getInstance()->getScheduler();
    std::deque<std::string>& queue = layouts_to_read();
    void* target = &queue;
    // Names left over without a scheduled callback come from a run that was cut off by a reset;
    // they are dropped before the new ones go in.
    if (!scheduler->isScheduled(kReadAheadKey, target)) queue.clear();
    queue.insert(queue.end(), layouts.begin(), layouts.end());
    // A callback that is already running finds the appended names by itself, so it is not
    // scheduled twice.
    if (queue.empty() || scheduler->isScheduled(kReadAheadKey, target)) return;
    scheduler->schedule(
        [scheduler, target](float) {
            // One file at a time, parsed on a worker: a frame takes what it
            // finished, or reads the next file's text and hands it over.
            std::deque<std::string>& left = layouts_to_read();
            const size_t going = plat::LayoutLoader::takeReadAhead();
            bool started = false;
            // A layout that does not start is skipped within the same frame; the loop ends at the
            // first one that starts or when the queue is empty.
            while (going == 0 && !started && !left.empty()) {
                started = plat::LayoutLoader::readAhead(left.front());
                left.pop_front();
            }
            // After the last file has started, the callback stays on until a frame finds nothing
            // going and nothing left, so the finished result is still taken.
            if (going == 0 && !started && left.empty()) scheduler->unschedule(kReadAheadKey, target);
        },
        target, 0.0f, false, kReadAheadKey);
}

void SceneRouter::build_in_steps(plat::Node* owner, std::vector<std::function<void()>> steps) {
    plat::Director* director = plat::Director::getInstance();
    // Each step's closure copies this reference, so the owner can go only after the last step has
    // been run or dropped.
    plat::RefPtr<plat::Node> held(owner);
    for (auto& step : steps)
        director->addBuildStep([held, step = std::move(step)] { step(); });
}

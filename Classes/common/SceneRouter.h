#pragma once
#include <functional>
#include <string>
#include <vector>

namespace plat {
class Node;
class Scene;
}  // namespace plat
class DialogPub;
class DialogListener;

// One way to change scene, and to open a screen that lives in a folder above
// the caller. The top of the program fills both tables by name (`Routes.cpp`);
// everyone else asks for a scene or a screen by its class name.
class SceneRouter {
public:
    using SceneMaker = std::function<plat::Scene*()>;
    using ScreenMaker = std::function<DialogPub*(plat::Node* parent, int z_order, DialogListener* listener)>;

    static void add_scene(const std::string& name, SceneMaker make);
    static void add_screen(const std::string& name, ScreenMaker make);
    using Steps = std::vector<std::function<void()>>;
    using StepsMaker = std::function<Steps(plat::Node* parent, int z_order, DialogListener* listener)>;
    // A screen that can also be built over steps (for build_in_steps).
    static void add_screen_steps(const std::string& name, StepsMaker make);
    // The named screen's build as steps; one step that opens it whole when
    // it has no steps of its own.
    static Steps screen_steps(const std::string& name, plat::Node* parent, int z_order, DialogListener* listener);

    // A new scene of that name; null (with a warning) when none is known.
    static plat::Scene* make_scene(const std::string& name);
    // Replaces the running scene with a new one of that name; false when it
    // could not be made (the running scene stays). A scene made here may
    // build itself in steps (build_in_steps): the switch then comes once
    // they have run.
    static bool replace_scene(const std::string& name);
    // True while replace_scene makes a scene.
    static bool making_scene_in_steps();
    // Opens the named screen on the parent; null when the name is unknown,
    // the parent is null or the screen does not open.
    static DialogPub* open_screen(const std::string& name, plat::Node* parent, int z_order,
                                  DialogListener* listener);
    static bool has_screen(const std::string& name);

    // Holds the nodes of a scene being left (already cleaned up and taken
    // off their parents) and lets them go at the end of the frame that comes
    // `frames` frames after this one, so that their teardown falls outside
    // the frames that build and show the next scene. A reset of the director
    // lets them go at once.
    static void release_later(const std::vector<plat::Node*>& nodes, int frames);

    // Builds the owner's content in steps, one a frame after this one, the
    // game's time standing still meanwhile (no timers, actions or game time
    // move, and no touch reaches the half-built screen: see
    // plat::Director::addBuildStep). The owner is held until its steps have
    // run; a reset of the director drops what is left.
    static void build_in_steps(plat::Node* owner, std::vector<std::function<void()>> steps);

    // Reads the layouts into the layout cache from the next frame on, one
    // at a time, each parsed on a worker thread (plat::LayoutLoader::readAhead),
    // so that the screens that use them later do not read a file in the
    // frame they open. A reset of the director drops what is left.
    static void read_ahead(const std::vector<std::string>& layouts);
};

#pragma once

namespace plat {

// The application object the game derives from. The newest one constructed
// is the current instance until it is destroyed.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // Asked before the view exists (GLView::setGLContextAttrs).
    virtual void initGLContextAttrs() {}
    // Called once when the engine is ready; false means the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace plat

// Creates the game's application object; called once by the program's glue
// before anything else. The game defines it. The platform carries a weak
// stand-in that runs an empty scene, for a game that has none.
void application_entry_hook();

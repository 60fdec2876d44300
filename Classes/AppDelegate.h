#pragma once
#include "engine/Application.h"

// The application object: surface attributes, launch, background and
// foreground. Made by the entry hook and kept for the process.
class AppDelegate : public plat::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// Engine clock seconds at which the app last came to the front.
extern double id_application_on_front_time;

#pragma once
#include <string>

#include "engine/Director.h"
#include "host/Host.h"
#include "manager/ReduzMagic.h"
#include "manager/ReduzManager.h"
#include "track/ReduzZarvoTrack.h"
#include "support/GameTest.h"

// The game fixture with a fixed player ("Ann", picture "user_icon_3", highest
// level 10) and a fresh wallet.
class CloudTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        *g->magic = ReduzMagic();
        g->player_name = "Ann";
        g->player_icon = "user_icon_3";
        g->tracker->max_level = 10;
        g->stage = nullptr;
    }
    void TearDown() override {
        g->stage = nullptr;
        g->player_name = "your_name";
        g->player_icon = "user_icon_21";
        g->tracker->max_level = 0;
        GameTest::TearDown();
    }

    // Host methods that take one text and return nothing.
    void hostTakes(const char* method) { host().answerVoid(method, plat::host::sig::kTextToVoid); }
    std::string sent(const char* method) { return host().lastArg(method).value_or("<nothing>"); }
};

#pragma once
#include "story/StoryRecords.h"

class DialogPub;

// Hears the story dialogs. A dialog that is finished reports with itself as
// sender (the listener closes it first); a message that leaves the dialog
// open comes with no sender.
class StoryListener {
public:
    virtual ~StoryListener() = default;
    virtual void do_story_listener(DialogPub* sender, StoryEvent event) = 0;
};

// The second base of the story dialogs: whom they report to. The opener
// sets it.
class StoryPub {
public:
    StoryListener* story_listener = nullptr;
};

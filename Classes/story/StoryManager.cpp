#include "story/StoryManager.h"

StoryManager* StoryManager::getInstance() {
    static StoryManager* instance = new StoryManager();
    return instance;
}

ClueInfo StoryManager::of_get_next_clue() { return ClueInfo(); }

#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/MissingFiles.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace plat {

class Texture2D;
class Value;

// Sprite frames by name, filled from sprite-sheet frame lists (".plist",
// formats 0 to 3). A frame name already cached keeps its first frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the frame list and the texture its metadata names (relative to the
    // list's folder; without a name, the list's own name with ".png"). A list
    // already loaded is not read again. A missing or malformed list, or a
    // texture that does not load, adds nothing and logs a warning (said once
    // per file for a missing one). A list not found is not looked up again
    // until the search paths change or removeSpriteFrames(), unless it may
    // come into the writable folder.
    void addSpriteFramesWithFile(const std::string& plist);
    // The same with a texture the caller supplies.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t getSpriteFrameCount() const { return frames_.size(); }

    // Forgets every frame, every loaded list and the lists found missing.
    void removeSpriteFrames();
    // Forgets the frames a list added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);

private:
    SpriteFrameCache() = default;
    std::string listKey(const std::string& plist) const;
    // Reads a list not loaded yet into key and root; false (a warning when it is
    // missing or does not parse) otherwise.
    bool readNewList(const std::string& plist, std::string& key, Value& root) const;
    void addFrames(const std::string& key, const Value& root, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    // Frame names each loaded list added, by the list's full path.
    std::map<std::string, std::vector<std::string>> loaded_;
    mutable MissingFiles missing_;  // list names not found
};

}  // namespace plat

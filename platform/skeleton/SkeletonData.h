#pragma once
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "skeleton/Atlas.h"

namespace plat::spine {

struct BoneData {
    std::string name;
    int parent = -1;  // index into the bones, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0, length = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;  // shown in the setup pose; may be empty
};

struct Attachment {
    enum class Type { Region, Mesh, LinkedMesh, BoundingBox, Path, Point, Clipping };
    Type type = Type::Region;
    std::string name;  // the attachment's own name
    std::string path;  // the atlas region it draws
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    const AtlasRegion* region = nullptr;  // null when the atlas lacks it
    RefPtr<Texture2D> texture;            // the picture it shows
    float u = 0, v = 0, u2 = 1, v2 = 1;   // its part of the picture
    bool rotated = false;

    bool showsPicture() const { return type == Type::Region || type == Type::Mesh || type == Type::LinkedMesh; }
};

struct Skin {
    std::string name;
    // (slot index, placeholder name) -> attachment
    std::map<std::pair<int, std::string>, Attachment> attachments;
};

struct AnimationData {
    std::string name;
    float duration = 0;  // the last key time of any timeline
};

class SkeletonAnimation;
class SkeletonData;

// One request made of the skeletons: an animation set or queued on a track,
// or a picture swap on shared data.
struct SkeletonRecord {
    enum class Op { SetAnimation, AddAnimation, ChangeAttachment };
    Op op = Op::SetAnimation;
    const SkeletonAnimation* skeleton = nullptr;  // who asked (null for a swap asked of the data); compare only
    const SkeletonData* data = nullptr;
    int track = 0;
    std::string name;        // the animation, or the slot of a swap
    std::string attachment;  // a swap's attachment
    std::string picture;     // a swap's picture (its cache key)
    bool loop = false;
    float delay = 0;
    bool missing = false;  // no such animation, or no such slot: nothing changed
};

// The latest requests of every skeleton, oldest first, at most kMax of them.
class SkeletonLog {
public:
    static constexpr size_t kMax = 4096;
    static const std::deque<SkeletonRecord>& get() { return log(); }
    static void clear() { log().clear(); }
    static void add(SkeletonRecord r) {
        std::deque<SkeletonRecord>& l = log();
        if (l.size() >= kMax) l.pop_front();
        l.push_back(std::move(r));
    }

private:
    static std::deque<SkeletonRecord>& log() {
        static std::deque<SkeletonRecord> records;
        return records;
    }
};

// Parsed skeleton with its atlas, shared by every skeleton made from it.
// The files are JSON documents (the "binary" reader accepts the same form):
// "bones", "slots", "skins" (array or object form), "animations" whose
// timelines' "time" keys give each animation its length.
class SkeletonData : public Ref {
public:
    // Autoreleased (retain to keep it). nullptr and a warning when either
    // file is missing or the skeleton does not parse. A file not found is
    // not looked up again until the search paths change, unless it may come
    // into the writable folder; its warning is said once per file.
    static SkeletonData* createFromJsonFile(const std::string& skeletonFile, const std::string& atlasFile);
    static SkeletonData* createFromBinaryFile(const std::string& skeletonFile, const std::string& atlasFile);
    static SkeletonData* createFromJson(const std::string& json, Atlas* atlas, const std::string& nameForLog = "");

    const std::vector<BoneData>& getBones() const { return bones_; }
    const std::vector<SlotData>& getSlots() const { return slots_; }
    const std::vector<Skin>& getSkins() const { return skins_; }
    const std::vector<AnimationData>& getAnimations() const { return animations_; }
    Atlas* getAtlas() const { return atlas_.get(); }

    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* getDefaultSkin() const { return findSkin("default"); }
    const AnimationData* findAnimation(const std::string& name) const;
    // The attachment a skin holds for a slot, or null.
    const Attachment* findAttachment(const Skin* skin, int slot, const std::string& name) const;

    // Makes every attachment of that slot and name, in every skin, show the
    // whole of the picture, unrotated. Each attachment holds the picture it
    // shows, and gives up the one it showed before (its loader keeps what it
    // loaded). Other attachment kinds keep their look; a null picture changes
    // nothing. False when there is no such slot. Every skeleton made from
    // this data shows the change.
    bool changeAttachment(const std::string& slot, const std::string& attachment, Texture2D* picture);

private:
    bool parse(const std::string& json, const std::string& nameForLog);

    RefPtr<Atlas> atlas_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::vector<Skin> skins_;
    std::vector<AnimationData> animations_;
};

}  // namespace plat::spine

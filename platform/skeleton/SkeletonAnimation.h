#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "skeleton/SkeletonData.h"

namespace plat::spine {

class SkeletonAnimation;

// One animation set or queued on a track. Owned by its skeleton; valid
// until the frame after it ends or is dropped.
class TrackEntry {
public:
    int getTrackIndex() const { return track_; }
    const std::string& getAnimationName() const { return animation_->name; }
    float getAnimationDuration() const { return animation_->duration; }
    bool getLoop() const { return loop_; }
    float getDelay() const { return static_cast<float>(delay_); }
    // Seconds played on this entry (grows past the duration).
    float getTrackTime() const { return static_cast<float>(time_); }
    float getMixDuration() const { return mix_; }
    float getTimeScale() const { return time_scale_; }
    void setTimeScale(float s) { time_scale_ = s; }
    // A once-only entry has reached its end.
    bool isComplete() const { return completed_; }
    bool isCurrent() const { return current_; }

private:
    friend class SkeletonAnimation;
    const AnimationData* animation_ = nullptr;
    int track_ = 0;
    bool loop_ = false;
    double delay_ = 0;     // current: still to wait; queued: start time on the previous entry's clock
    double time_ = 0;
    float mix_ = 0;
    float time_scale_ = 1;
    bool completed_ = false;
    bool current_ = false;
    bool disposed_ = false;
    std::function<void(TrackEntry*)> on_complete_;
};

// A bone in the setup pose, in the skeleton node's own space.
struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    float a = 1, b = 0, c = 0, d = 1;  // world matrix
    float worldX = 0, worldY = 0;
    const std::string& getName() const { return data->name; }
    float getWorldX() const { return worldX; }
    float getWorldY() const { return worldY; }
};

// A skeleton node playing animations on tracks. It steps with the
// scheduler while it is in a running scene. Completion fires when an
// animation's length has passed: once for a once-only entry, once per loop
// for a looping one. A queued entry starts when the one before it ends (or
// at its delay). Bones keep their setup pose.
class SkeletonAnimation : public Node {
public:
    using Listener = std::function<void(TrackEntry*)>;

    // `scale` scales the skeleton's geometry (bone positions), as loading it at that scale would.
    static SkeletonAnimation* createWithData(SkeletonData* data, float scale = 1.0f);
    // A ".json" skeleton is read as JSON, any other name as binary. nullptr when either file is missing.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    static SkeletonAnimation* createWithJsonFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    static SkeletonAnimation* createWithBinaryFile(const std::string& skeletonFile, const std::string& atlasFile,
                                                   float scale = 1.0f);
    ~SkeletonAnimation() override;

    SkeletonData* getSkeletonData() const { return data_.get(); }

    // nullptr and a warning for an unknown animation. Both requests go to
    // the SkeletonLog, known or not.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // delay <= 0: start when the last entry of the track ends, earlier by
    // -delay and by the mix time; delay > 0: that many seconds after the last
    // entry starts. On an empty track the entry starts after `delay`.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTracks();
    void clearTrack(int track = 0);
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const std::string& from, const std::string& to) const;
    void setTimeScale(float s) { time_scale_ = s; }
    float getTimeScale() const { return time_scale_; }

    // "" selects no skin (the default skin only). False for an unknown skin.
    bool setSkin(const std::string& name);
    const std::string& getSkinName() const;
    // "" empties the slot. False when the slot or the attachment is unknown.
    bool setAttachment(const std::string& slot, const std::string& attachment);
    // The attachment name the slot shows; nullopt for an unknown slot.
    std::optional<std::string> getAttachmentName(const std::string& slot) const;
    const Attachment* getAttachment(const std::string& slot) const;
    // Picture swap on the shared data (shows on every skeleton of that data).
    bool changeAttachment(const std::string& slot, const std::string& attachment, Texture2D* picture);

    const Bone* findBone(const std::string& name) const;
    // The bone's position in world space; nullopt for an unknown bone.
    std::optional<Vec2> getBoneWorldPosition(const std::string& name) const;

    void setCompleteListener(Listener fn) { on_complete_ = std::move(fn); }
    void setEndListener(Listener fn) { on_end_ = std::move(fn); }
    void setTrackCompleteListener(TrackEntry* entry, Listener fn);

    void onEnter() override;
    void update(float dt) override;

private:
    struct Track {
        TrackEntry* current = nullptr;
        std::deque<TrackEntry*> queue;
    };
    struct Pending {
        bool complete;  // else end
        TrackEntry* entry;
    };

    bool initWithData(SkeletonData* data, float scale);
    TrackEntry* newEntry(int track, const AnimationData* anim, bool loop);
    void makeCurrent(Track& t, TrackEntry* e);
    void endCurrent(Track& t);
    void dispose(TrackEntry* e);
    void advance(Track& t, double dt);
    void drain();
    void computeBones(float scale);
    void record(SkeletonRecord::Op op, int track, const std::string& name, bool loop, float delay,
                bool missing) const;

    RefPtr<SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<std::string> slot_attachments_;
    const Skin* skin_ = nullptr;
    std::map<int, Track> tracks_;
    std::vector<std::unique_ptr<TrackEntry>> entries_;
    std::map<std::pair<std::string, std::string>, float> mixes_;
    std::vector<Pending> pending_;
    bool draining_ = false;
    float time_scale_ = 1;
    Listener on_complete_;
    Listener on_end_;
};

}  // namespace plat::spine

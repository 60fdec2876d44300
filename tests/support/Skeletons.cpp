/*
 * Writes small skeleton files as JSON text and turns them into skeleton data, so animation code
 * can run without shipped art. skeletonJson() feeds skeletonWithActs(), which ScopedSkeleton uses
 * to fill a borrowed field for a while. currentAct() reads back what a skeleton node is playing.
 */
#include "support/Skeletons.h"

#include "engine/Node.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

namespace testsupport {

// Names are pasted in unescaped, so they must not hold quotes or backslashes. Each extra bone
// hangs from the root, and with no acts the animations object stays empty.
std::string skeletonJson(const std::vector<std::string>& acts, double seconds, const std::vector<std::string>& bones) {
    std::string json = R"({"bones": [{"name": "root"})";
    for (const std::string& bone : bones) json += R"(, {"name": ")" + bone + R"(", "parent": "root", "x": 30})";
    json += R"(], "animations": {)";
    for (size_t i = 0; i < acts.size(); ++i) {
        if (i) json += ",";
        // Two rotation keys without an angle move nothing; the later one stretches the animation
        // to the wanted length. With seconds 1 its time is written as 1.000000.
        json += "\"" + acts[i] + R"(": {"bones": {"root": {"rotate": [{"time": 0}, {"time": )" +
                std::to_string(seconds) + "}]}}}";
    }
    return json + "}}";
}

const std::vector<std::string>& babyActs() {
    static const std::vector<std::string> acts = {
        "idle_normal", "idle_stay", "happy1", "happy2", "happyC", "fail", "act_hungry", "act_thirsty", "act_dirty",
        "act_bored",   "act_cold",  "act_milk", "act_water", "act_clean_face", "act_toy_hold", "act_toy_shake",
        "act_toy_windmill", "act_hello"};
    return acts;
}

std::string babySkeletonJson() {
    static const char* const kSlots[] = {"baby_head_dirty", "cap",     "hair_front", "hair_back",
                                         "shirt",           "romper",  "shorts",     "glasses",
                                         "shoe_left",       "shoe_right", "toy_hug_1"};
    std::string slots, attachments;
    for (const char* slot : kSlots) {
        // An attachment is named after its slot, except that slot toy_hug_1 carries toy_hug_2.
        // Both the slot list and the skin must use the same name, or the slot's attachment would
        // not be found.
        const std::string a = std::string(slot) == "toy_hug_1" ? "toy_hug_2" : slot;
        // Both lists grow together, so one test puts the comma into each.
        if (!slots.empty()) slots += ",", attachments += ",";
        slots += R"({"name": ")" + std::string(slot) + R"(", "bone": "root", "attachment": ")" + a + "\"}";
        attachments += "\"" + std::string(slot) + R"(": {")" + a + R"(": {"path": "body", "width": 2, "height": 2}})";
    }
    std::string animations;
    for (const std::string& act : babyActs()) {
        if (!animations.empty()) animations += ",";
        animations += "\"" + act + R"(": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1}]}}})";
    }
    return R"({"bones": [{"name": "root"}], "slots": [)" + slots + R"(], "skins": [{"name": "default", "attachments": {)" +
           attachments + R"(}}], "animations": {)" + animations + "}}";
}

plat::spine::SkeletonData* skeletonWithActs(const std::vector<std::string>& acts, double seconds,
                                            const std::vector<std::string>& bones) {
    plat::spine::SkeletonData* data =
        plat::spine::SkeletonData::createFromJson(skeletonJson(acts, seconds, bones), nullptr, "test");
    // This is the reference the caller must release; null comes back when the JSON was not
    // accepted.
    if (data) data->retain();
    return data;
}

// The members are set in the order they are declared, so saved_ has the old pointer before the
// body overwrites the field. The field is held by reference and must outlive this object.
ScopedSkeleton::ScopedSkeleton(plat::spine::SkeletonData*& field, const std::vector<std::string>& acts, double seconds)
    : field_(field), saved_(field), data_(skeletonWithActs(acts, seconds)) {
    field_ = data_;
}

ScopedSkeleton::~ScopedSkeleton() {
    // The field lets go of the test data before its reference is released. Nested objects on one
    // field must end in reverse order, or an older pointer comes back.
    field_ = saved_;
    if (data_) data_->release();
}

// An empty name means the node itself. A null node, a name not found and a node of another type
// all end as a null cast and give "".
std::string currentAct(plat::Node* node, const std::string& name) {
    if (node && !name.empty()) node = node->findByName(name);
    auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(node);
    if (!skeleton || !skeleton->getCurrent(0)) return "";
    return skeleton->getCurrent(0)->getAnimationName();
}

}  // namespace testsupport

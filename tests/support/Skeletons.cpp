#include "support/Skeletons.h"

#include "engine/Node.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonData.h"

namespace testsupport {

std::string skeletonJson(const std::vector<std::string>& acts, double seconds, const std::vector<std::string>& bones) {
    std::string json = R"({"bones": [{"name": "root"})";
    for (const std::string& bone : bones) json += R"(, {"name": ")" + bone + R"(", "parent": "root", "x": 30})";
    json += R"(], "animations": {)";
    for (size_t i = 0; i < acts.size(); ++i) {
        if (i) json += ",";
        json += "\"" + acts[i] + R"(": {"bones": {"root": {"rotate": [{"time": 0}, {"time": )" +
                std::to_string(seconds) + "}]}}}";
    }
    return json + "}}";
}

plat::spine::SkeletonData* skeletonWithActs(const std::vector<std::string>& acts, double seconds,
                                            const std::vector<std::string>& bones) {
    plat::spine::SkeletonData* data =
        plat::spine::SkeletonData::createFromJson(skeletonJson(acts, seconds, bones), nullptr, "test");
    if (data) data->retain();
    return data;
}

ScopedSkeleton::ScopedSkeleton(plat::spine::SkeletonData*& field, const std::vector<std::string>& acts, double seconds)
    : field_(field), saved_(field), data_(skeletonWithActs(acts, seconds)) {
    field_ = data_;
}

ScopedSkeleton::~ScopedSkeleton() {
    field_ = saved_;
    if (data_) data_->release();
}

std::string currentAct(plat::Node* node, const std::string& name) {
    if (node && !name.empty()) node = node->findByName(name);
    auto* skeleton = dynamic_cast<plat::spine::SkeletonAnimation*>(node);
    if (!skeleton || !skeleton->getCurrent(0)) return "";
    return skeleton->getCurrent(0)->getAnimationName();
}

}  // namespace testsupport

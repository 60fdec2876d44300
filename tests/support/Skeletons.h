#pragma once
#include <string>
#include <vector>

namespace plat::spine {
class SkeletonData;
class SkeletonAnimation;
}  // namespace plat::spine
namespace plat {
class Node;
}

namespace testsupport {

// Skeleton data that knows the named animations, each `seconds` long, with
// one root bone and the named extra bones. The caller holds one reference.
plat::spine::SkeletonData* skeletonWithActs(const std::vector<std::string>& acts, double seconds = 1,
                                            const std::vector<std::string>& bones = {});
// The same as a skeleton file the game can load by name.
std::string skeletonJson(const std::vector<std::string>& acts, double seconds = 1,
                         const std::vector<std::string>& bones = {});
// The baby skeleton as a file of the game: the slots the shipped clothes
// name, each with an attachment of the test atlas's "body" region, and the
// baby's animations, each 1 s long.
std::string babySkeletonJson();
// The animations the baby skeleton knows.
const std::vector<std::string>& babyActs();

// Puts skeleton data knowing the acts into a manager field for its own
// lifetime, then gives the field its old value back.
class ScopedSkeleton {
public:
    ScopedSkeleton(plat::spine::SkeletonData*& field, const std::vector<std::string>& acts, double seconds = 1);
    ~ScopedSkeleton();
    ScopedSkeleton(const ScopedSkeleton&) = delete;
    ScopedSkeleton& operator=(const ScopedSkeleton&) = delete;

private:
    plat::spine::SkeletonData*& field_;
    plat::spine::SkeletonData* saved_;
    plat::spine::SkeletonData* data_;
};

// The current animation on track 0 of the skeleton (or of the named
// skeleton below the node); "" when none.
std::string currentAct(plat::Node* node, const std::string& name = "");

}  // namespace testsupport

#pragma once
#include <string>

namespace plat::spine {
class SkeletonData;
}  // namespace plat::spine

// Skeleton data read from its files and held by the caller (one reference);
// null when they do not read.
namespace skeleton_load {
plat::spine::SkeletonData* from_json(const std::string& skeleton_json, const std::string& atlas);
plat::spine::SkeletonData* from_binary(const std::string& skeleton_bin, const std::string& atlas);
}  // namespace skeleton_load

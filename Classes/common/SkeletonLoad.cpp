/*
 * Both loaders pass their result through keep, which adds a reference before handing it on, so the
 * caller must release the data once when done; null goes through unchanged.
 */
#include "common/SkeletonLoad.h"

#include "skeleton/SkeletonData.h"

namespace skeleton_load {

namespace {

plat::spine::SkeletonData* keep(plat::spine::SkeletonData* data) {
    if (data) data->retain();
    return data;
}

}  // namespace

plat::spine::SkeletonData* from_json(const std::string& skeleton_json, const std::string& atlas) {
    return keep(plat::spine::SkeletonData::createFromJsonFile(skeleton_json, atlas));
}

plat::spine::SkeletonData* from_binary(const std::string& skeleton_bin, const std::string& atlas) {
    return keep(plat::spine::SkeletonData::createFromBinaryFile(skeleton_bin, atlas));
}

}  // namespace skeleton_load

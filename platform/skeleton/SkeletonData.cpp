/*
 * Turns a JSON skeleton document into bones, slots, skins and animation lengths, and ties picture
 * attachments to regions of an atlas. load() finds the skeleton file and its atlas,
 * createFromJson() stores the atlas in the new object, and parse() fills the lists in an order
 * that lets each section look up names from the ones before. The find methods return indexes or
 * pointers into those lists, which do not grow after parsing, so the pointers last as long as the
 * data. changeAttachment() edits the parsed skins in place, and each skeleton sharing the data
 * sees the change.
 */
#include "skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "engine/JsonParse.h"
#include "engine/Log.h"
#include "engine/MissingFiles.h"

namespace plat::spine {
namespace {

using Value = rapidjson::Value;

// A number a float cannot hold is taken as a key that is not there.
bool fitsFloat(double v, const char* key) {
    // 1e39 is a valid double but above the float limit of about 3.4e38. Converting it would be
    // undefined, so it is refused.
    if (std::fabs(v) <= std::numeric_limits<float>::max()) return true;
    logWarning("SkeletonData: '%s' is out of range; the default is kept", key);
    return false;
}

float num(const Value& obj, const char* key, float fallback) {
    auto it = obj.FindMember(key);
    // A number written as a string, such as "5", also gives the fallback.
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return fallback;
    const double v = it->value.GetDouble();
    return fitsFloat(v, key) ? static_cast<float>(v) : fallback;
}

std::string text(const Value& obj, const char* key, const std::string& fallback = "") {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return fallback;
    // Built with the stored length, so a zero character inside the text does not cut it short.
    return std::string(it->value.GetString(), it->value.GetStringLength());
}

// The largest "time" key anywhere under v.
double lastKeyTime(const Value& v) {
    // Starting from 0 means an animation without keys has length 0, not an error. Keys at 0.5 and
    // 1.2 in different timelines give 1.2.
    double best = 0;
    if (v.IsObject()) {
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            if (m->value.IsNumber() && std::string(m->name.GetString()) == "time") {
                const double t = m->value.GetDouble();
                // A time too large for a float is left out, so the result can be cast to float
                // later.
                if (fitsFloat(t, "time")) best = std::max(best, t);
            } else
                best = std::max(best, lastKeyTime(m->value));
        }
    } else if (v.IsArray()) {
        for (const auto& e : v.GetArray()) best = std::max(best, lastKeyTime(e));
    }
    return best;
}

bool typeOf(const std::string& s, Attachment::Type& out) {
    static const std::pair<const char*, Attachment::Type> kinds[] = {
        {"region", Attachment::Type::Region},     {"mesh", Attachment::Type::Mesh},
        {"linkedmesh", Attachment::Type::LinkedMesh}, {"boundingbox", Attachment::Type::BoundingBox},
        {"path", Attachment::Type::Path},         {"point", Attachment::Type::Point},
        {"clipping", Attachment::Type::Clipping},
    };
    // The match is exact, including case. For an unknown name, out is left as it was.
    for (const auto& k : kinds) {
        if (s == k.first) {
            out = k.second;
            return true;
        }
    }
    return false;
}

// Skeleton files looked up and not found: a missing one is asked for at
// every effect that would show it.
MissingFiles& missingSkeletons() {
    static auto* missing = new MissingFiles();
    return *missing;
}

SkeletonData* load(const std::string& skeletonFile, const std::string& atlasFile) {
    auto* fu = FileUtils::getInstance();
    // The skeleton is checked before the atlas is loaded, so a missing skeleton costs no atlas
    // parsing and no page pictures.
    if (skeletonFile.empty() || !missingSkeletons().found(skeletonFile)) {
        logWarningOnce("SkeletonData: '%s' not found", skeletonFile.c_str());
        return nullptr;
    }
    Atlas* atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    return SkeletonData::createFromJson(fu->getStringFromFile(skeletonFile), atlas, skeletonFile);
}

}  // namespace

SkeletonData* SkeletonData::createFromJsonFile(const std::string& skeletonFile, const std::string& atlasFile) {
    return load(skeletonFile, atlasFile);
}

SkeletonData* SkeletonData::createFromBinaryFile(const std::string& skeletonFile, const std::string& atlasFile) {
    return load(skeletonFile, atlasFile);
}

SkeletonData* SkeletonData::createFromJson(const std::string& json, Atlas* atlas, const std::string& nameForLog) {
    auto* data = new SkeletonData();
    // Set before parse(), which looks up the regions there. With a null atlas, the attachments are
    // read without region or texture.
    data->atlas_ = atlas;
    if (!data->parse(json, nameForLog)) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

// Broken bones or slots, or a section of the wrong form, refuse the whole document, while a bad
// entry inside a skin is only skipped. An absent section counts as empty. After a failure the
// lists are half filled, and createFromJson() deletes the object.
bool SkeletonData::parse(const std::string& json, const std::string& nameForLog) {
    const char* name = nameForLog.c_str();
    rapidjson::Document doc;
    // FindMember() below needs an object at the top, so an array or a plain value is refused here.
    if (parseJson(doc, json.c_str(), json.size(), name) != JsonParse::ok || !doc.IsObject()) {
        logWarning("SkeletonData: '%s' is not a skeleton document", name);
        return false;
    }

    auto bones = doc.FindMember("bones");
    if (bones != doc.MemberEnd()) {
        if (!bones->value.IsArray()) {
            logWarning("SkeletonData: '%s' has bones that are not a list", name);
            return false;
        }
        for (const auto& b : bones->value.GetArray()) {
            if (!b.IsObject() || text(b, "name").empty()) {
                logWarning("SkeletonData: '%s' has a bone without a name", name);
                return false;
            }
            BoneData bone;
            bone.name = text(b, "name");
            std::string parent = text(b, "parent");
            if (!parent.empty()) {
                // Only bones already read can be found, so a bone that names itself or a later
                // bone as parent is refused. That rules out cycles and gives each parent a lower
                // index than its children, which SkeletonAnimation::computeBones() depends on.
                bone.parent = findBoneIndex(parent);
                if (bone.parent < 0) {
                    logWarning("SkeletonData: '%s': bone '%s' has an unknown parent", name, bone.name.c_str());
                    return false;
                }
            }
            bone.x = num(b, "x", 0);
            bone.y = num(b, "y", 0);
            bone.rotation = num(b, "rotation", 0);
            // Scales default to 1, because 0 would collapse the bone and its children to a point.
            bone.scaleX = num(b, "scaleX", 1);
            bone.scaleY = num(b, "scaleY", 1);
            bone.shearX = num(b, "shearX", 0);
            bone.shearY = num(b, "shearY", 0);
            bone.length = num(b, "length", 0);
            bones_.push_back(bone);
        }
    }

    auto slots = doc.FindMember("slots");
    if (slots != doc.MemberEnd()) {
        if (!slots->value.IsArray()) {
            logWarning("SkeletonData: '%s' has slots that are not a list", name);
            return false;
        }
        for (const auto& s : slots->value.GetArray()) {
            SlotData slot;
            // The name is read only once s is known to be an object, as the lookup requires one.
            if (!s.IsObject() || (slot.name = text(s, "name")).empty()) {
                logWarning("SkeletonData: '%s' has a slot without a name", name);
                return false;
            }
            // A slot without a "bone" key looks up an empty name. No bone can have one, so the
            // slot is refused.
            slot.bone = findBoneIndex(text(s, "bone"));
            if (slot.bone < 0) {
                logWarning("SkeletonData: '%s': slot '%s' has an unknown bone", name, slot.name.c_str());
                return false;
            }
            slot.attachment = text(s, "attachment");
            slots_.push_back(slot);
        }
    }

    // Skins: [{"name": n, "attachments": {...}}] or {n: {...}}.
    auto readSkin = [&](const std::string& skinName, const Value& bySlot) {
        // Reads one skin for both forms. Its attachments are keyed by slot index and name, so the
        // slots must be complete before this runs.
        Skin skin;
        skin.name = skinName;
        // A skin whose attachments are no object is still kept, empty, so it can be found by name.
        if (!bySlot.IsObject()) return skin;
        for (auto sm = bySlot.MemberBegin(); sm != bySlot.MemberEnd(); ++sm) {
            int slot = findSlotIndex(sm->name.GetString());
            if (slot < 0 || !sm->value.IsObject()) {
                logWarning("SkeletonData: '%s': skin '%s' names an unknown slot", name, skinName.c_str());
                continue;
            }
            for (auto am = sm->value.MemberBegin(); am != sm->value.MemberEnd(); ++am) {
                if (!am->value.IsObject()) continue;
                const Value& a = am->value;
                Attachment att;
                // The key is what slots and callers use, and the path is what the atlas is
                // searched for. Path falls back to name and name to key, so a bare "head" entry
                // uses region "head", while "path": "img/head" changes the region and is still
                // found as "head".
                std::string key = am->name.GetString();
                att.name = text(a, "name", key);
                att.path = text(a, "path", att.name);
                if (!typeOf(text(a, "type", "region"), att.type)) {
                    logWarning("SkeletonData: '%s': attachment '%s' has an unknown type", name, key.c_str());
                    continue;
                }
                att.x = num(a, "x", 0);
                att.y = num(a, "y", 0);
                att.rotation = num(a, "rotation", 0);
                att.scaleX = num(a, "scaleX", 1);
                att.scaleY = num(a, "scaleY", 1);
                att.width = num(a, "width", 0);
                att.height = num(a, "height", 0);
                if (att.showsPicture() && atlas_) {
                    // Points into the atlas's region list, which atlas_ keeps alive.
                    att.region = atlas_->findRegion(att.path);
                    if (!att.region) {
                        // The attachment is still stored, without a texture, so that lookups by
                        // name work.
                        logWarning("SkeletonData: '%s': region '%s' is not in the atlas", name, att.path.c_str());
                    } else {
                        // The index is valid because Atlas creates a region only after its page.
                        const AtlasPage& page = atlas_->getPages()[att.region->page];
                        att.texture = page.texture;
                        // A page has no size if the atlas gives none and its picture did not load.
                        // Dividing by it is skipped, and the coordinates keep their defaults.
                        if (page.size.width > 0 && page.size.height > 0) {
                            const Rect& r = att.region->rect;
                            // A rotated region lies on its side in the page, so width and height
                            // swap there. A 30 by 10 region at the origin of a 100 by 100 page
                            // covers 10 by 30, which gives u2 = 0.1 and v2 = 0.3.
                            float w = att.region->rotate ? r.size.height : r.size.width;
                            float h = att.region->rotate ? r.size.width : r.size.height;
                            att.u = r.origin.x / page.size.width;
                            att.v = r.origin.y / page.size.height;
                            att.u2 = (r.origin.x + w) / page.size.width;
                            att.v2 = (r.origin.y + h) / page.size.height;
                        }
                        att.rotated = att.region->rotate;
                    }
                }
                // A key that occurs twice for one slot keeps the later entry.
                skin.attachments[{slot, key}] = std::move(att);
            }
        }
        return skin;
    };
    auto skins = doc.FindMember("skins");
    if (skins != doc.MemberEnd()) {
        if (skins->value.IsArray()) {
            for (const auto& s : skins->value.GetArray()) {
                if (!s.IsObject()) continue;
                auto atts = s.FindMember("attachments");
                // Stands in for absent attachments. It is a named static because readSkin takes a
                // reference and a rapidjson Value cannot be copied.
                static const Value kEmpty(rapidjson::kObjectType);
                skins_.push_back(readSkin(text(s, "name"), atts != s.MemberEnd() ? atts->value : kEmpty));
            }
        } else if (skins->value.IsObject()) {
            for (auto m = skins->value.MemberBegin(); m != skins->value.MemberEnd(); ++m)
                skins_.push_back(readSkin(m->name.GetString(), m->value));
        } else {
            logWarning("SkeletonData: '%s' has skins of an unknown form", name);
            return false;
        }
    }

    auto anims = doc.FindMember("animations");
    if (anims != doc.MemberEnd()) {
        if (!anims->value.IsObject()) {
            logWarning("SkeletonData: '%s' has animations that are not an object", name);
            return false;
        }
        // An animation's length is the time of its last key, and no other part of it is kept.
        for (auto m = anims->value.MemberBegin(); m != anims->value.MemberEnd(); ++m)
            animations_.push_back(AnimationData{m->name.GetString(), static_cast<float>(lastKeyTime(m->value))});
    }
    return true;
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    // The first match wins. parse() also calls this while the list is still growing, and then only
    // the bones read so far count.
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    // SkeletonAnimation keeps the returned pointer as its chosen skin, so skins_ must not grow or
    // shrink after parsing.
    for (const auto& s : skins_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    // Track entries hold on to this pointer for name and duration, so animations_ has to stay as
    // parsed too.
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

const Attachment* SkeletonData::findAttachment(const Skin* skin, int slot, const std::string& name) const {
    // Lets callers pass "no skin chosen" straight through and go on to the default skin.
    if (!skin) return nullptr;
    auto it = skin->attachments.find({slot, name});
    return it == skin->attachments.end() ? nullptr : &it->second;
}

bool SkeletonData::changeAttachment(const std::string& slot, const std::string& attachment, Texture2D* picture) {
    const int index = findSlotIndex(slot);
    SkeletonRecord record;
    record.op = SkeletonRecord::Op::ChangeAttachment;
    record.data = this;
    record.name = slot;
    record.attachment = attachment;
    record.picture = picture ? picture->getPath() : std::string();
    record.missing = index < 0;
    // Logged before the early returns, so a request for an unknown slot, or one without a picture,
    // is recorded as well.
    SkeletonLog::add(record);
    if (index < 0) return false;
    // Without a picture there is nothing to swap: the known slot still gives true and the
    // attachments keep their textures.
    if (!picture) return true;
    // Goes through all skins, since several may hold the same key for this slot. Skins without it,
    // and attachments that show no picture, are passed over.
    for (auto& skin : skins_) {
        auto it = skin.attachments.find({index, attachment});
        if (it == skin.attachments.end() || !it->second.showsPicture()) continue;
        Attachment& a = it->second;
        a.texture = picture;
        // The new picture is used whole, from 0 to 1, in place of a part of an atlas page. The
        // rotation belonged to the packing in that page, so it is dropped too.
        a.u = 0;
        a.v = 0;
        a.u2 = 1;
        a.v2 = 1;
        a.rotated = false;
    }
    return true;
}

}  // namespace plat::spine

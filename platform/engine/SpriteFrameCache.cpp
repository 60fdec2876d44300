/*
 * Turns frame lists into named frames that share one texture. A list name is resolved to a full
 * path, read and parsed, its texture is found or taken from the caller, and addFrames converts the
 * entries by the format number in the metadata. frames_ maps names to frames, loaded_ notes which
 * names each list brought in so that they can be removed together, and missing_ saves repeated
 * lookups of absent lists. A list enters loaded_ only once addFrames has gone through it, so one
 * that failed earlier can be tried again.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

namespace plat {
namespace {

// Reads the numbers of "{a,b}" or "{{a,b},{c,d}}" into out; false unless the
// text holds exactly `count` numbers between braces and commas.
bool parseNumbers(const std::string& text, float* out, int count) {
    // For count 4, "{{2,3},{40,50}}" gives 2, 3, 40, 50 with depth back at 0. On failure out may
    // be partly filled, so callers parse into a local array first.
    const char* p = text.c_str();
    int n = 0;
    int depth = 0;
    bool sawBrace = false;
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            sawBrace = true;
            ++p;
        } else if (c == '}') {
            if (--depth < 0) return false;
            ++p;
        } else if (c == ',' || c == ' ' || c == '\t') {
            ++p;
        } else {
            char* end = nullptr;
            // end stays at p when no number starts here, n is tested before the write so out
            // cannot overrun, and the negated comparison turns away NaN as well as infinity.
            double v = std::strtod(p, &end);
            // Beyond float range it would read as infinite.
            if (end == p || n >= count || !(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
            out[n++] = static_cast<float>(v);
            p = end;
        }
    }
    return sawBrace && depth == 0 && n == count;
}

// A negative position passes but a negative size does not; r is written only on success.
bool parseRect(const Value& v, Rect& r) {
    float f[4];
    if (v.getType() != Value::Type::STRING || !parseNumbers(v.asString(), f, 4)) return false;
    if (f[2] < 0 || f[3] < 0) return false;
    r = Rect(f[0], f[1], f[2], f[3]);
    return true;
}

bool parsePair(const Value& v, float& a, float& b) {
    float f[2];
    if (v.getType() != Value::Type::STRING || !parseNumbers(v.asString(), f, 2)) return false;
    a = f[0];
    b = f[1];
    return true;
}

// A missing key reads as Value::Null, so lookups can be chained without a presence test. The
// reference may point into m, which must outlive it.
const Value& entry(const ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it == m.end() ? Value::Null : it->second;
}

// Judges by type alone: a string passes without its text being looked at.
bool isNumber(const Value& v) {
    return v.getType() == Value::Type::INTEGER || v.getType() == Value::Type::DOUBLE ||
           v.getType() == Value::Type::STRING;
}

struct FrameData {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// Fills f from one frame's map, using the key names of the given format. After false, f may be
// half filled and must be dropped.
bool parseFrame(const ValueMap& d, int format, FrameData& f) {
    switch (format) {
        case 0: {
            const char* keys[] = {"x", "y", "width", "height"};
            for (const char* k : keys) {
                if (!isNumber(entry(d, k))) return false;
            }
            f.rect = Rect(entry(d, "x").asFloat(), entry(d, "y").asFloat(),
                          entry(d, "width").asFloat(), entry(d, "height").asFloat());
            if (f.rect.size.width < 0 || f.rect.size.height < 0) return false;
            f.offset = Vec2(entry(d, "offsetX").asFloat(), entry(d, "offsetY").asFloat());
            f.original = Size(std::fabs(entry(d, "originalWidth").asFloat()),
                              std::fabs(entry(d, "originalHeight").asFloat()));
            // Without a usable original size the frame counts as untrimmed: 0x0 with a 20x10
            // rectangle becomes 20x10.
            if (f.original == Size::ZERO) f.original = f.rect.size;
            return true;
        }
        case 1:
        case 2: {
            if (!parseRect(entry(d, "frame"), f.rect)) return false;
            // Formats 1 and 2 share their keys, but rotation is read only for format 2.
            f.rotated = format == 2 && entry(d, "rotated").asBool();
            const Value& off = entry(d, "offset");
            // A missing offset is fine, while one that is present but malformed rejects the whole
            // frame; the source size follows the same rule.
            if (!off.isNull() && !parsePair(off, f.offset.x, f.offset.y)) return false;
            const Value& src = entry(d, "sourceSize");
            if (src.isNull()) f.original = f.rect.size;
            else if (!parsePair(src, f.original.width, f.original.height)) return false;
            return true;
        }
        case 3: {
            if (!parseRect(entry(d, "textureRect"), f.rect)) return false;
            f.rotated = entry(d, "textureRotated").asBool();
            const Value& off = entry(d, "spriteOffset");
            if (!off.isNull() && !parsePair(off, f.offset.x, f.offset.y)) return false;
            const Value& src = entry(d, "spriteSourceSize");
            if (src.isNull()) f.original = f.rect.size;
            else if (!parsePair(src, f.original.width, f.original.height)) return false;
            return true;
        }
        default: return false;
    }
}

// Keeps the trailing slash so a file name can be appended: "ui/a.plist" gives "ui/", and a bare
// name gives "".
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/hero" becomes "v1.2/hero.png", while
    // "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never deleted, so the cache stays usable while other static objects are destroyed at exit.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

// Gives the full path that loaded_ is keyed by, or "" when the list is not found. A miss is
// remembered only if the file cannot turn up in the writable folder later.
std::string SpriteFrameCache::listKey(const std::string& plist) const {
    if (missing_.contains(plist)) return "";
    std::string key = FileUtils::getInstance()->fullPathForFilename(plist);
    if (key.empty() && !mayComeIntoWritableFolder(plist)) missing_.add(plist);
    return key;
}

bool SpriteFrameCache::readNewList(const std::string& plist, std::string& key, Value& root) const {
    key = listKey(plist);
    if (key.empty()) {
        logWarningOnce("SpriteFrameCache: frame list '%s' not found", plist.c_str());
        return false;
    }
    // Already loaded is no error, so this false comes without a warning. Testing the full path
    // makes different spellings that resolve to one file count as one list.
    if (loaded_.count(key)) return false;
    root = readPlistFile(key);
    if (root.getType() != Value::Type::MAP) {
        logWarning("SpriteFrameCache: frame list '%s' does not parse", plist.c_str());
        return false;
    }
    return true;
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string key;
    Value root;
    if (!readNewList(plist, key, root)) return;
    // Tested before the texture is fetched, so a list without frames loads no picture.
    if (entry(root.asValueMap(), "frames").getType() != Value::Type::MAP) {
        logWarning("SpriteFrameCache: '%s' has no frames", plist.c_str());
        return;
    }
    const ValueMap& meta = entry(root.asValueMap(), "metadata").asValueMap();
    std::string texName = entry(meta, "textureFileName").asString();
    if (texName.empty()) texName = entry(meta, "realTextureFileName").asString();
    std::string texPath;
    // For the list "/res/ui/a.plist", no name gives "/res/ui/a.png" and "b.png" gives
    // "/res/ui/b.png"; a name starting with a slash is used as it is.
    if (texName.empty()) texPath = withPngExtension(key);
    else if (texName[0] == '/') texPath = texName;
    else texPath = folderOf(key) + texName;

    Texture2D* texture = TextureCache::getInstance()->addImage(texPath);
    if (!texture) {
        logWarningOnce("SpriteFrameCache: texture '%s' of '%s' does not load", texPath.c_str(),
                       plist.c_str());
        return;
    }
    addFrames(key, root, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) {
        logWarning("SpriteFrameCache: no texture for '%s'", plist.c_str());
        return;
    }
    std::string key;
    Value root;
    if (!readNewList(plist, key, root)) return;
    addFrames(key, root, texture);
}

void SpriteFrameCache::addFrames(const std::string& key, const Value& root, Texture2D* texture) {
    const ValueMap& top = root.asValueMap();
    const Value& framesValue = entry(top, "frames");
    // Needed for the overload with a supplied texture, which does not look at the frames itself.
    if (framesValue.getType() != Value::Type::MAP) {
        logWarning("SpriteFrameCache: '%s' has no frames", key.c_str());
        return;
    }
    const ValueMap& meta = entry(top, "metadata").asValueMap();
    int format = entry(meta, "format").asInt();
    if (format < 0 || format > 3) {
        logWarning("SpriteFrameCache: '%s' has unsupported format %d", key.c_str(), format);
        return;
    }
    std::vector<std::string> added;
    for (const auto& kv : framesValue.asValueMap()) {
        FrameData f;
        if (kv.second.getType() != Value::Type::MAP || !parseFrame(kv.second.asValueMap(), format, f)) {
            logWarning("SpriteFrameCache: frame '%s' of '%s' is malformed", kv.first.c_str(),
                       key.c_str());
            // One bad entry is skipped and the rest of the list still loads.
            continue;
        }
        // A name already taken is also left out of added, so removing this list later does not
        // take away a frame that another list brought in.
        if (frames_.count(kv.first)) continue;
        auto* frame = new SpriteFrame();
        frame->initWithTexture(texture, f.rect, f.rotated, f.offset, f.original);
        frames_[kv.first] = frame;
        frame->release();  // the map's RefPtr holds it
        added.push_back(kv.first);
    }
    // Recorded even when added is empty, so the list is not read again.
    loaded_[key] = std::move(added);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || frames_.count(name)) return;
    frames_[name] = frame;
}

// Though const, this can note the list as missing through listKey.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string key = listKey(plist);
    return !key.empty() && loaded_.count(key) > 0;
}

// The cache keeps its own reference; a caller that holds on to the frame must retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Sprites that show a frame keep it alive through their own references.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loaded_.clear();
    missing_.forget();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // An unknown list gives the key "", which is never in loaded_ because readNewList turns it
    // away.
    auto it = loaded_.find(listKey(plist));
    if (it == loaded_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    // With the entry gone, the list can be loaded afresh.
    loaded_.erase(it);
}

// The list that brought the frame stays marked as loaded, so adding that list again does not
// restore it.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

}  // namespace plat

/*
 * Turns picture names into shared textures and remembers the outcome for each name, failures
 * included. A request goes from load() to the record that found() keeps for the name; if the
 * record's stamp differs from generation_, loadAgain() calls lookUp(), which searches textures_
 * and only then decodes the file. Adding or removing a texture, or a search path change, raises
 * generation_, which outdates the texture pointers in the records at once. Code that changes
 * textures_ must therefore raise it too, or load() could return a released texture.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace plat {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();
    return instance;
}

TextureCache::~TextureCache() { removeAllTextures(); }

// A missing file gets a record too, with an empty path, so it is not searched for again. The
// returned reference survives later insertions, because unordered_map does not move its elements,
// but dies when full_paths_ is cleared.
TextureCache::Found& TextureCache::found(const std::string& name) const {
    if (watch_.changed()) {
        full_paths_.clear();
        undecodable_.clear();
        ++const_cast<TextureCache*>(this)->generation_;
    }
    auto it = full_paths_.find(name);
    if (it == full_paths_.end())
        it = full_paths_.emplace(name, Found{FileUtils::getInstance()->fullPathForFilename(name)}).first;
    return it->second;
}

const std::string& TextureCache::fullPath(const std::string& name) const { return found(name).full; }

std::map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
    if (key.empty()) return textures_.end();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it;
    const std::string& full = fullPath(key);
    // A name that resolves to itself would only repeat the search that just failed.
    if (full.empty() || full == key) return textures_.end();
    return textures_.find(full);
}

Texture2D* TextureCache::addImage(const std::string& path) { return load(path, true); }

Texture2D* TextureCache::addImageIfPresent(const std::string& path) { return load(path, false); }

Texture2D* TextureCache::load(const std::string& path, bool warnMissing) {
    if (path.empty()) return nullptr;
    Found& where = found(path);
    // A new record has loaded 0 while generation_ starts at 1, so a first request goes to
    // loadAgain(). A remembered nullptr is returned just as quickly as a texture.
    Texture2D* texture = where.loaded == generation_ ? where.texture : loadAgain(path, where);
    if (!texture && where.full.empty()) {
        const uint64_t epoch = loggedWarningsEpoch();
        if (warnMissing && where.said_epoch != epoch) {
            logWarningOnce("TextureCache: picture '%s' not found", path.c_str());
            where.said_epoch = epoch;
        }
    }
    return texture;
}

Texture2D* TextureCache::loadAgain(const std::string& path, Found& where) {
    // If generation_ is 5 and lookUp() adds a texture, it becomes 6 and the record is stamped 6. A
    // stamp of 5 would force another search next time.
    Texture2D* texture = lookUp(path, where);
    where.loaded = generation_;  // after any texture lookUp added
    where.texture = texture;
    return texture;
}

Texture2D* TextureCache::lookUp(const std::string& path, const Found& where) {
    auto cached = textures_.find(path);
    if (cached != textures_.end()) return cached->second;
    if (where.full.empty()) return nullptr;
    cached = textures_.find(where.full);
    if (cached != textures_.end()) return cached->second;
    const std::string full = where.full;
    if (undecodable_.count(full)) return nullptr;

    Image image;
    auto* texture = image.initWithImageFile(full) ? new Texture2D() : nullptr;
    if (texture && !texture->initWithImage(&image)) {
        texture->release();
        texture = nullptr;
    }
    if (!texture) {
        // Stored by full path, so different names for one bad file share the entry.
        undecodable_.insert(full);
        return nullptr;
    }
    texture->setPath(full);
    textures_[full] = texture;  // the cache keeps the first reference
    ++generation_;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) {
        logWarning("TextureCache: image added without a key");
        return nullptr;
    }
    // Only the exact key counts here, without search paths, and on a hit the given image is
    // ignored.
    auto cached = textures_.find(key);
    if (cached != textures_.end()) return cached->second;
    auto* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(key);
    textures_[key] = texture;
    ++generation_;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            ++generation_;
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it == textures_.end()) return;
    // The pointer is taken out first, because erase() invalidates the iterator.
    Texture2D* texture = it->second;
    textures_.erase(it);
    ++generation_;
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = textures_.erase(it);
            ++generation_;
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    full_paths_.clear();
    undecodable_.clear();
    // The map is emptied before the first release, so it never holds a pointer to a texture
    // already let go.
    auto all = std::move(textures_);
    textures_.clear();
    ++generation_;
    for (auto& kv : all) kv.second->release();
}

}  // namespace plat


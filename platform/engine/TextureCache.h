#pragma once
#include <map>
#include <string>

#include "engine/Texture2D.h"

namespace plat {

class Image;

// Textures by key. The cache holds one reference to each texture; a texture
// whose reference count is 1 is used by nobody else.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads a picture file through the asset search paths (key: its full
    // path) or returns the cached one. Missing or undecodable: nullptr.
    Texture2D* addImage(const std::string& path);
    // Makes a texture from a decoded image under the given key, or returns
    // the texture already cached under it. nullptr for a bad image or an
    // empty key.
    Texture2D* addImage(Image* image, const std::string& key);

    // By key as given, or by the full path the key resolves to; nullptr when absent.
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops every texture only the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;

    std::map<std::string, Texture2D*> textures_;
};

}  // namespace plat

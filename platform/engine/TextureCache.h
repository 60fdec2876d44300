#pragma once
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/MissingFiles.h"
#include "engine/Texture2D.h"

namespace plat {

class Image;

// Textures by key. The cache holds one reference to each texture; a texture
// whose reference count is 1 is used by nobody else.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads a picture file through the asset search paths (key: its full
    // path) or returns the cached one. Missing or undecodable: nullptr, with
    // a warning said once per file. Where a name is found, and which files
    // are missing or do not decode, is remembered until the search paths
    // change or removeAllTextures().
    Texture2D* addImage(const std::string& path);
    // The same, without the warning for a missing file.
    Texture2D* addImageIfPresent(const std::string& path);
    // Whether a picture file of that name is found, looked up (and
    // remembered) as addImage() does.
    bool hasPictureFile(const std::string& path) const { return !path.empty() && !fullPath(path).empty(); }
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
    // Also forgets where names were found and what was missing.
    void removeAllTextures();

    size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;
    // The full path of a picture name, "" when missing.
    const std::string& fullPath(const std::string& name) const;
    Texture2D* load(const std::string& path, bool warnMissing);

    std::map<std::string, Texture2D*> textures_;
    mutable SearchPathWatch watch_;
    struct Found {
        std::string full;         // "" when missing
        uint64_t said_epoch = 0;  // the log's epoch when it was said missing
        // What load() gave for the name while the textures were as at
        // `loaded` (0: not yet): the texture, or nullptr (missing, undecodable).
        uint64_t loaded = 0;
        Texture2D* texture = nullptr;
    };
    // Changes whenever a texture comes or goes, or where names are found.
    uint64_t generation_ = 1;
    Found& found(const std::string& name) const;
    // load() without its memory, which it then sets.
    Texture2D* loadAgain(const std::string& path, Found& where);
    Texture2D* lookUp(const std::string& path, const Found& where);
    mutable std::unordered_map<std::string, Found> full_paths_;
    mutable std::set<std::string> undecodable_;  // full paths
};

}  // namespace plat

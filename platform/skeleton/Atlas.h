#pragma once
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace plat::spine {

struct AtlasPage {
    std::string name;
    Size size;                   // from the page's "size:" line; 0 when absent
    RefPtr<Texture2D> texture;   // null when the picture did not load
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    Rect rect;         // in page pixels, y down
    bool rotate = false;
    Size original;     // untrimmed size
    Vec2 offset;
    int index = -1;
};

// A texture atlas text: page blocks (picture name, then "key: value" lines),
// each followed by its regions (name, then indented "key: value" lines).
// Blank lines separate pages. Page pictures load through the texture cache,
// relative to the atlas file's folder.
class Atlas : public Ref {
public:
    // Autoreleased; nullptr (and a warning, said once per file) when the
    // file is missing or holds no page. A file not found is not looked up
    // again until the search paths change, unless it may come into the
    // writable folder.
    static Atlas* createFromFile(const std::string& path);
    // Whether createFromFile() would find the file, remembered the same way.
    static bool fileFound(const std::string& path);
    static Atlas* createFromText(const std::string& text, const std::string& dir);

    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    const AtlasRegion* findRegion(const std::string& name) const;

private:
    bool parse(const std::string& text, const std::string& dir);
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
};

}  // namespace plat::spine

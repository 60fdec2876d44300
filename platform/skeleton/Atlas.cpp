/*
 * Reads the text of a texture atlas into pages and regions and loads the page pictures.
 * createFromFile() checks the path against the remembered misses, takes the folder from it and
 * hands the text to createFromText(), which keeps the new object only if parse() succeeds. parse()
 * goes through the text once, with the current page and region deciding where each value belongs,
 * then fills in missing sizes and loads textures. Regions refer to their page by index.
 */
#include "skeleton/Atlas.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MissingFiles.h"
#include "engine/TextureCache.h"

namespace plat::spine {
namespace {

// Also strips '\r', so text with Windows line ends parses the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The comma-separated numbers of a value; an empty piece reads 0, and a
// comma at the end starts no piece.
std::vector<float> numbers(const std::string& value) {
    // "2, 4,,8," gives 2, 4, 0, 8. Text that is no number, such as "true", also reads 0.
    std::vector<float> out;
    size_t from = 0;
    while (from < value.size()) {
        const size_t comma = value.find(',', from);
        const size_t end = comma == std::string::npos ? value.size() : comma;
        out.push_back(std::strtof(trim(value.substr(from, end - from)).c_str(), nullptr));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// Atlas files looked up and not found.
MissingFiles& missingAtlases() {
    // Allocated once and not deleted, so it stays usable while other statics are destroyed at
    // exit.
    static auto* missing = new MissingFiles();
    return *missing;
}

}  // namespace

bool Atlas::fileFound(const std::string& path) { return !path.empty() && missingAtlases().found(path); }

Atlas* Atlas::createFromFile(const std::string& path) {
    auto* fu = FileUtils::getInstance();
    if (!fileFound(path)) {
        logWarningOnce("Atlas: '%s' not found", path.c_str());
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    // The slash stays on: "ui/hero.atlas" gives "ui/", ready to be put before a page name.
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return createFromText(fu->getStringFromFile(path), dir);
}

Atlas* Atlas::createFromText(const std::string& text, const std::string& dir) {
    auto* atlas = new Atlas();
    if (!atlas->parse(text, dir)) {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool Atlas::parse(const std::string& text, const std::string& dir) {
    // True at the start and after a blank line: the next name then opens a page instead of a
    // region.
    bool page_next = true;
    AtlasRegion* region = nullptr;
    AtlasPage* page = nullptr;
    int line_no = 0;
    // Line by line; a line break at the end starts no line.
    size_t from = 0;
    while (from < text.size()) {
        const size_t line_end = text.find('\n', from);
        const size_t to = line_end == std::string::npos ? text.size() : line_end;
        std::string line = trim(text.substr(from, to - from));
        from = line_end == std::string::npos ? text.size() : line_end + 1;
        ++line_no;
        if (line.empty()) {
            page_next = true;
            region = nullptr;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            if (page_next || !page) {
                pages_.push_back(AtlasPage{line, Size::ZERO, nullptr});
                // page and region point into vectors that may move when they grow, so each is set
                // again right after its own push_back.
                page = &pages_.back();
                region = nullptr;
                page_next = false;
            } else {
                AtlasRegion r;
                r.name = line;
                r.page = static_cast<int>(pages_.size()) - 1;
                regions_.push_back(r);
                region = &regions_.back();
            }
            continue;
        }
        std::string key = trim(line.substr(0, colon));
        std::string value = trim(line.substr(colon + 1));
        std::vector<float> n = numbers(value);
        if (region) {
            if (key == "xy" && n.size() >= 2) {
                // A key with too few numbers matches no branch, and the region keeps its default.
                region->rect.origin = Vec2(n[0], n[1]);
            } else if (key == "size" && n.size() >= 2) {
                region->rect.size = Size(n[0], n[1]);
            } else if (key == "bounds" && n.size() >= 4) {
                region->rect = Rect(n[0], n[1], n[2], n[3]);
            } else if (key == "rotate") {
                region->rotate = value == "true" || value == "90";
            } else if (key == "orig" && n.size() >= 2) {
                region->original = Size(n[0], n[1]);
            } else if (key == "offset" && n.size() >= 2) {
                region->offset = Vec2(n[0], n[1]);
            } else if (key == "offsets" && n.size() >= 4) {
                region->offset = Vec2(n[0], n[1]);
                region->original = Size(n[2], n[3]);
            } else if (key == "index" && !n.empty()) {
                // One past int range (or no number) keeps the default.
                if (n[0] >= -2147483648.0 && n[0] < 2147483648.0) region->index = static_cast<int>(n[0]);
            }
        } else if (page) {
            if (key == "size" && n.size() >= 2) page->size = Size(n[0], n[1]);
            // After a blank line, a value still goes to the last page, and the name that follows
            // becomes a region of that page.
            page_next = false;
        } else {
            logWarning("Atlas: line %d is a value outside any page", line_no);
            return false;
        }
    }
    if (pages_.empty()) {
        logWarning("Atlas: no page");
        return false;
    }
    for (auto& r : regions_) {
        // A region without "orig" or "offsets" counts as untrimmed.
        if (r.original == Size::ZERO) r.original = r.rect.size;
    }
    // Runs only once the whole text has parsed, so refused text loads no picture. A picture that
    // fails to load does not fail the atlas.
    for (auto& p : pages_) {
        Texture2D* t = TextureCache::getInstance()->addImage(dir + p.name);
        p.texture = t;
        if (t && p.size == Size::ZERO) p.size = t->getContentSize();
    }
    return true;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    // The first region of that name wins. The pointer is into regions_, so it lasts only as long
    // as the atlas.
    for (const auto& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace plat::spine

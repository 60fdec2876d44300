#include "engine/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/ui/UI.h"

namespace plat {

namespace {

using Json = rapidjson::Value;

// One file being read: its name for warnings and how deep it is nested.
struct Reader {
    std::string file;
    int nesting = 0;

    void warn(const std::string& what) const { logWarning("layout %s: %s", file.c_str(), what.c_str()); }
    void badValue(const char* key) const { warn(std::string("bad value for \"") + key + "\""); }

    const Json* member(const Json& obj, const char* key) const {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }
    bool getString(const Json& obj, const char* key, std::string& out) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!v->IsString()) return badValue(key), false;
        out.assign(v->GetString(), v->GetStringLength());
        return true;
    }
    bool getBool(const Json& obj, const char* key, bool& out) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!v->IsBool()) return badValue(key), false;
        out = v->GetBool();
        return true;
    }
    bool getFloat(const Json& obj, const char* key, float& out) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!v->IsNumber()) return badValue(key), false;
        out = static_cast<float>(v->GetDouble());
        return true;
    }
    bool getInt(const Json& obj, const char* key, int& out) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!v->IsInt()) return badValue(key), false;
        out = v->GetInt();
        return true;
    }
    // [x, y] of two numbers.
    bool getPair(const Json& obj, const char* key, float& x, float& y) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!pairOf(*v, x, y)) return badValue(key), false;
        return true;
    }
    // [r, g, b] of integers 0..255.
    bool getColor(const Json& obj, const char* key, Color3B& out) const {
        const Json* v = member(obj, key);
        if (!v) return false;
        if (!colorOf(*v, out)) return badValue(key), false;
        return true;
    }

    static bool pairOf(const Json& v, float& x, float& y) {
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
        x = static_cast<float>(v[0].GetDouble());
        y = static_cast<float>(v[1].GetDouble());
        return true;
    }
    static bool colorOf(const Json& v, Color3B& out) {
        if (!v.IsArray() || v.Size() != 3) return false;
        int c[3];
        for (unsigned i = 0; i < 3; ++i) {
            if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) return false;
            c[i] = v[i].GetInt();
        }
        out = Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
        return true;
    }
};

bool parseFile(const std::string& path, rapidjson::Document& doc, std::string& found) {
    found = LayoutLoader::findLayoutFile(path);
    if (found.empty()) {
        logWarning("layout %s: not found", path.c_str());
        return false;
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(found);
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        logWarning("layout %s: JSON error at %zu: %s", found.c_str(), doc.GetErrorOffset(),
                   rapidjson::GetParseError_En(doc.GetParseError()));
        return false;
    }
    if (!doc.IsObject()) {
        logWarning("layout %s: not a JSON object", found.c_str());
        return false;
    }
    return true;
}

// ---- Node tree ----

Node* loadTree(const Json& v, const Reader& r, int depth);

ui::TextureResType pictureType(const Json& v, const Reader& r) {
    std::string type;
    if (!r.getString(v, "pictureType", type) || type == "file") return ui::TextureResType::LOCAL;
    if (type == "frame") return ui::TextureResType::PLIST;
    r.badValue("pictureType");
    return ui::TextureResType::LOCAL;
}

Node* loadNested(const Json& v, const Reader& r) {
    std::string file;
    if (!r.getString(v, "file", file)) {
        r.warn("nested layout without \"file\"");
        return Node::create();
    }
    if (r.nesting + 1 > LayoutLoader::kMaxNesting) {
        r.warn("nested layouts too deep at " + file);
        return Node::create();
    }
    rapidjson::Document doc;
    Reader inner;
    inner.nesting = r.nesting + 1;
    const Json* root = nullptr;
    if (parseFile(file, doc, inner.file)) {
        root = inner.member(doc, "root");
        if (!root || !root->IsObject()) inner.warn("missing or bad \"root\"");
    }
    Node* n = root && root->IsObject() ? loadTree(*root, inner, 0) : nullptr;
    if (!n) {
        r.warn("nested layout " + file + " does not load");
        return Node::create();
    }
    return n;
}

// Makes the node of the given type with what it shows.
Node* makeNode(const std::string& type, const Json& v, const Reader& r) {
    std::string s;
    float f = 0;
    if (type == "Node") return Node::create();
    if (type == "ProjectNode") return loadNested(v, r);
    if (type == "Sprite") {
        Sprite* sp = nullptr;
        if (r.getString(v, "picture", s)) {
            sp = pictureType(v, r) == ui::TextureResType::PLIST ? Sprite::createWithSpriteFrameName(s)
                                                                 : Sprite::create(s);
        }
        return sp ? sp : Sprite::create();
    }
    if (type == "Particle") {
        ParticleSystemQuad* p = nullptr;
        if (r.getString(v, "file", s)) p = ParticleSystemQuad::create(s);
        return p ? p : ParticleSystemQuad::create();
    }
    if (type == "Text") {
        auto* t = ui::Text::create();
        if (r.getString(v, "fontName", s)) t->setFontName(s);
        if (r.getFloat(v, "fontSize", f)) t->setFontSize(f);
        float w = 0, h = 0;
        if (r.getPair(v, "areaSize", w, h)) t->setTextAreaSize(Size(w, h));
        if (r.getString(v, "text", s)) t->setString(s);
        return t;
    }
    if (type == "TextBMFont") {
        auto* t = ui::TextBMFont::create();
        if (r.getString(v, "fontFile", s)) t->setFntFile(s);
        if (r.getString(v, "text", s)) t->setString(s);
        return t;
    }
    if (type == "TextAtlas") {
        auto* t = ui::TextAtlas::create();
        const Json* map = r.member(v, "charMap");
        if (map && map->IsObject()) {
            std::string file, start;
            int w = 0, h = 0;
            r.getString(*map, "file", file);
            r.getInt(*map, "itemWidth", w);
            r.getInt(*map, "itemHeight", h);
            r.getString(*map, "startChar", start);
            t->setProperty("", file, w, h, start);
        } else if (map) {
            r.badValue("charMap");
        }
        if (r.getString(v, "text", s)) t->setString(s);
        return t;
    }
    if (type == "TextField") {
        auto* t = ui::TextField::create();
        if (r.getString(v, "fontName", s)) t->setFontName(s);
        if (r.getFloat(v, "fontSize", f)) t->setFontSize(f);
        float w = 0, h = 0;
        if (r.getPair(v, "areaSize", w, h)) t->setTextAreaSize(Size(w, h));
        if (r.getString(v, "placeholder", s)) t->setPlaceHolder(s);
        if (r.getString(v, "text", s)) t->setString(s);
        return t;
    }
    if (type == "Button") {
        auto* b = ui::Button::create();
        const Json* tex = r.member(v, "textures");
        if (tex && tex->IsObject()) {
            std::string normal, pressed, disabled;
            r.getString(*tex, "normal", normal);
            r.getString(*tex, "pressed", pressed);
            r.getString(*tex, "disabled", disabled);
            b->loadTextures(normal, pressed, disabled, pictureType(v, r));
        } else if (tex) {
            r.badValue("textures");
        }
        if (r.getString(v, "titleFontName", s)) b->setTitleFontName(s);
        if (r.getFloat(v, "titleFontSize", f)) b->setTitleFontSize(f);
        Color3B c;
        if (r.getColor(v, "titleColor", c)) b->setTitleColor(c);
        if (r.getString(v, "title", s)) b->setTitleText(s);
        return b;
    }
    if (type == "ImageView") {
        auto* iv = ui::ImageView::create();
        if (r.getString(v, "picture", s)) iv->loadTexture(s, pictureType(v, r));
        return iv;
    }
    if (type == "LoadingBar") {
        auto* lb = ui::LoadingBar::create();
        if (r.getString(v, "picture", s)) lb->loadTexture(s, pictureType(v, r));
        return lb;
    }
    ui::Layout* box = nullptr;
    if (type == "Layout") box = ui::Layout::create();
    else if (type == "ScrollView") box = ui::ScrollView::create();
    else if (type == "ListView") box = ui::ListView::create();
    else if (type == "PageView") box = ui::PageView::create();
    if (box) {
        if (r.getString(v, "picture", s)) box->setBackGroundImage(s, pictureType(v, r));
        return box;
    }
    r.warn("unknown node type \"" + type + "\"");
    return Node::create();
}

void applyCommon(Node* n, const Json& v, const Reader& r) {
    std::string s;
    float x = 0, y = 0;
    int i = 0;
    bool b = false;
    if (r.getString(v, "name", s)) n->setName(s);
    if (r.getInt(v, "tag", i)) n->setTag(i);
    if (r.getPair(v, "size", x, y)) {
        if (auto* w = dynamic_cast<ui::Widget*>(n)) w->ignoreContentAdaptWithSize(false);
        n->setContentSize(Size(x, y));
    }
    if (r.getPair(v, "anchor", x, y)) n->setAnchorPoint(Vec2(x, y));
    if (r.getPair(v, "position", x, y)) n->setPosition(Vec2(x, y));
    if (const Json* sc = r.member(v, "scale")) {
        if (sc->IsNumber()) {
            n->setScale(static_cast<float>(sc->GetDouble()));
        } else if (Reader::pairOf(*sc, x, y)) {
            n->setScaleX(x);
            n->setScaleY(y);
        } else {
            r.badValue("scale");
        }
    }
    if (r.getFloat(v, "rotation", x)) n->setRotation(x);
    if (r.getPair(v, "skew", x, y)) {
        n->setSkewX(x);
        n->setSkewY(y);
    }
    if (r.getBool(v, "visible", b)) n->setVisible(b);
    if (r.getInt(v, "opacity", i)) {
        if (i < 0 || i > 255) r.badValue("opacity");
        else n->setOpacity(static_cast<uint8_t>(i));
    }
    Color3B c;
    if (r.getColor(v, "color", c)) n->setColor(c);
    if (r.getInt(v, "zOrder", i)) n->setLocalZOrder(i);

    auto* w = dynamic_cast<ui::Widget*>(n);
    if (w && r.getBool(v, "touchEnabled", b)) w->setTouchEnabled(b);
    if (w && r.getBool(v, "enabled", b)) w->setEnabled(b);
    auto* box = dynamic_cast<ui::Layout*>(n);
    if (box && r.getBool(v, "clipping", b)) box->setClippingEnabled(b);
    if (auto* sv = dynamic_cast<ui::ScrollView*>(n)) {
        if (r.getString(v, "direction", s)) {
            static const std::map<std::string, ui::ScrollView::Direction> kDirs = {
                {"none", ui::ScrollView::Direction::NONE},
                {"vertical", ui::ScrollView::Direction::VERTICAL},
                {"horizontal", ui::ScrollView::Direction::HORIZONTAL},
                {"both", ui::ScrollView::Direction::BOTH}};
            auto it = kDirs.find(s);
            if (it == kDirs.end()) r.badValue("direction");
            else sv->setDirection(it->second);
        }
        if (r.getPair(v, "innerSize", x, y)) sv->setInnerContainerSize(Size(x, y));
    }
}

void addToParent(Node* parent, Node* child) {
    auto* item = dynamic_cast<ui::Widget*>(child);
    if (item) {
        if (auto* pv = dynamic_cast<ui::PageView*>(parent)) return pv->addPage(item);
        if (auto* lv = dynamic_cast<ui::ListView*>(parent)) return lv->pushBackCustomItem(item);
    }
    parent->addChild(child, child->getLocalZOrder());
}

// nullptr when the tree is malformed (reported).
Node* loadTree(const Json& v, const Reader& r, int depth) {
    if (!v.IsObject()) {
        r.warn("a node is not an object");
        return nullptr;
    }
    if (depth > LayoutLoader::kMaxTreeDepth) {
        r.warn("node tree too deep");
        return nullptr;
    }
    std::string type = "Node";
    r.getString(v, "type", type);
    Node* n = makeNode(type, v, r);
    if (!n) return nullptr;
    applyCommon(n, v, r);
    if (const Json* kids = r.member(v, "children")) {
        if (!kids->IsArray()) {
            r.warn("\"children\" is not an array");
            return nullptr;
        }
        for (const auto& k : kids->GetArray()) {
            Node* child = loadTree(k, r, depth + 1);
            if (!child) return nullptr;
            addToParent(n, child);
        }
    }
    return n;
}

// ---- Timeline ----

// actionTag -> name path below the root, from the file's node tree.
void collectActionTags(const Json& v, const std::string& path, bool isRoot, std::map<int, std::string>& out,
                       int depth) {
    if (!v.IsObject() || depth > LayoutLoader::kMaxTreeDepth) return;
    auto name = v.FindMember("name");
    std::string own = name != v.MemberEnd() && name->value.IsString() ? name->value.GetString() : "";
    std::string here = path;
    if (!isRoot && !own.empty()) here = path.empty() ? own : path + "/" + own;
    auto tag = v.FindMember("actionTag");
    if (tag != v.MemberEnd() && tag->value.IsInt() && (isRoot || !own.empty()))
        out.emplace(tag->value.GetInt(), here);
    auto kids = v.FindMember("children");
    if (kids == v.MemberEnd() || !kids->value.IsArray()) return;
    for (const auto& k : kids->value.GetArray()) collectActionTags(k, here, false, out, depth + 1);
}

bool readKeyFrame(const Json& f, TimelineProperty prop, KeyFrame& k, const Reader& r) {
    if (!f.IsObject() || !r.getInt(f, "frame", k.frame) || k.frame < 0) return false;
    r.getBool(f, "tween", k.tween);
    auto it = f.FindMember("value");
    if (it == f.MemberEnd()) return false;
    const Json& v = it->value;
    switch (prop) {
        case TimelineProperty::Position:
            return Reader::pairOf(v, k.x, k.y);
        case TimelineProperty::Scale:
            if (v.IsNumber()) {
                k.x = k.y = static_cast<float>(v.GetDouble());
                return true;
            }
            return Reader::pairOf(v, k.x, k.y);
        case TimelineProperty::Rotation:
            if (!v.IsNumber()) return false;
            k.x = static_cast<float>(v.GetDouble());
            return true;
        case TimelineProperty::Opacity:
            if (!v.IsNumber() || v.GetDouble() < 0 || v.GetDouble() > 255) return false;
            k.x = static_cast<float>(v.GetDouble());
            return true;
        case TimelineProperty::Visible:
            if (!v.IsBool()) return false;
            k.visible = v.GetBool();
            return true;
        case TimelineProperty::Color:
            return Reader::colorOf(v, k.color);
        case TimelineProperty::Event:
            if (!v.IsString()) return false;
            k.event = v.GetString();
            return true;
    }
    return false;
}

void readTrack(const Json& t, const std::map<int, std::string>& tags, ActionTimeline* tl, const Reader& r) {
    static const std::map<std::string, TimelineProperty> kProps = {
        {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
        {"rotation", TimelineProperty::Rotation}, {"visible", TimelineProperty::Visible},
        {"opacity", TimelineProperty::Opacity},   {"color", TimelineProperty::Color},
        {"event", TimelineProperty::Event}};
    if (!t.IsObject()) return r.warn("a track is not an object");
    TimelineTrack track;
    int tag = 0;
    if (r.getInt(t, "actionTag", tag)) {
        auto it = tags.find(tag);
        if (it == tags.end()) return r.warn("track names an unknown actionTag " + std::to_string(tag));
        track.node = it->second;
    } else if (!r.getString(t, "node", track.node)) {
        return r.warn("track without \"node\"");
    }
    std::string prop;
    r.getString(t, "property", prop);
    auto p = kProps.find(prop);
    if (p == kProps.end()) return r.warn("track with unknown property \"" + prop + "\"");
    track.property = p->second;
    const Json* frames = r.member(t, "frames");
    if (!frames || !frames->IsArray()) return r.warn("track without \"frames\"");
    for (const auto& f : frames->GetArray()) {
        KeyFrame k;
        if (readKeyFrame(f, track.property, k, r)) track.frames.push_back(k);
        else r.warn("bad key frame in a track of \"" + track.node + "\"");
    }
    if (!track.frames.empty()) tl->addTrack(track);
}

}  // namespace

std::string LayoutLoader::findLayoutFile(const std::string& path) {
    if (path.empty()) return "";
    auto* fu = FileUtils::getInstance();
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string json = (hasExt ? path.substr(0, dot) : path) + ".json";
    if (fu->isFileExist(json)) return json;
    if (json != path && fu->isFileExist(path)) return path;
    return "";
}

Node* LayoutLoader::createNode(const std::string& path) {
    rapidjson::Document doc;
    Reader r;
    if (!parseFile(path, doc, r.file)) return nullptr;
    const Json* root = r.member(doc, "root");
    if (!root || !root->IsObject()) {
        r.warn("missing or bad \"root\"");
        return nullptr;
    }
    return loadTree(*root, r, 0);
}

ActionTimeline* LayoutLoader::createTimeline(const std::string& path) {
    rapidjson::Document doc;
    Reader r;
    if (!parseFile(path, doc, r.file)) return nullptr;
    const Json* root = r.member(doc, "root");
    if (!root || !root->IsObject()) {
        r.warn("missing or bad \"root\"");
        return nullptr;
    }
    const Json* t = r.member(doc, "timeline");
    if (!t) return nullptr;
    int duration = 0;
    if (!t->IsObject() || !r.getInt(*t, "duration", duration) || duration < 0) {
        r.warn("missing or bad \"timeline\"");
        return nullptr;
    }
    ActionTimeline* tl = ActionTimeline::create(duration);
    if (const Json* anims = r.member(*t, "animations")) {
        if (!anims->IsArray()) r.badValue("animations");
        else {
            for (const auto& a : anims->GetArray()) {
                AnimationInfo info;
                if (a.IsObject() && r.getString(a, "name", info.name) && r.getInt(a, "start", info.start) &&
                    r.getInt(a, "end", info.end) && info.start >= 0 && info.start <= info.end) {
                    tl->addAnimationInfo(info);
                } else {
                    r.warn("bad entry in \"animations\"");
                }
            }
        }
    }
    std::map<int, std::string> tags;
    collectActionTags(*root, "", true, tags, 0);
    if (const Json* tracks = r.member(*t, "tracks")) {
        if (!tracks->IsArray()) r.badValue("tracks");
        else
            for (const auto& tr : tracks->GetArray()) readTrack(tr, tags, tl, r);
    }
    return tl;
}

}  // namespace plat

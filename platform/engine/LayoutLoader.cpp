/*
 * Reads JSON layout files into node specs and timeline drafts, caches them, and builds a fresh
 * node tree or timeline clone for each request. Parsing is kept apart from building: it works on
 * plain values and may run ahead on one worker thread, while nodes, actions and the cache maps are
 * handled by the calling thread. Faults met in a node entry or timeline are stored as notes and
 * said again at each use, so a cached file warns like a newly read one. A purge or a change of
 * search paths drops the cached files, after waiting for parses still under way.
 */
#include "engine/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MissingFiles.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/UI.h"

namespace plat {

namespace {

using Json = rapidjson::Value;

// One file being read: its name for warnings, how deep it is nested, and the
// count of nested layouts the whole load has read so far.
struct Reader {
    const std::string* file = &kNoFile;  // outlives the reader
    int nesting = 0;
    int* nested_loads = nullptr;
    std::vector<std::string>* notes = nullptr;  // keeps what is wrong instead, to say when it is used

    static const std::string kNoFile;

    // While a file is parsed, notes is set and the bare message is stored. When the tree is built,
    // the stored message passes through a Reader without notes, which adds the file name and logs
    // it.
    void warn(const std::string& what) const {
        if (notes) return notes->push_back(what);
        logWarning("layout %s: %s", file->c_str(), what.c_str());
    }
    void badValue(const char* key) const { warn(std::string("bad value for \"") + key + "\""); }

    // A null result means the key is absent. The value must be an object, as FindMember requires
    // one.
    const Json* member(const Json& obj, const char* key) const {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? nullptr : &it->value;
    }
    // The getters share one contract: false for an absent key, false plus a warning for a value of
    // the wrong type, and in both cases `out` is untouched, so a default set by the caller
    // survives.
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
        // IsInt() refuses numbers written with a fraction, such as 3.0, and those outside the
        // 32-bit range.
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
        // Both elements are checked before either is written, so a bad pair such as [10, "a"]
        // leaves x and y as they were.
        if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber()) return false;
        x = static_cast<float>(v[0].GetDouble());
        y = static_cast<float>(v[1].GetDouble());
        return true;
    }
    static bool colorOf(const Json& v, Color3B& out) {
        if (!v.IsArray() || v.Size() != 3) return false;
        // Collected here first so that [255, 128, 300] fails without changing part of `out`.
        int c[3];
        for (unsigned i = 0; i < 3; ++i) {
            if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255) return false;
            c[i] = v[i].GetInt();
        }
        out = Color3B(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]));
        return true;
    }
};

struct NodeSpec;

const std::string Reader::kNoFile;

// A layout file as read once: its node tree and its timeline, both read
// from one parse of it.
struct Layout {
    std::string file;     // the name it was read from
    std::string failure;  // why it does not load; "" when it does
    uint64_t said_epoch = 0;  // the log's epoch when the failure was said
    std::shared_ptr<NodeSpec> tree;  // null: no "root" object
    // Kept as a prototype: createTimeline() hands out clones, so one user's playback does not
    // affect another's.
    RefPtr<ActionTimeline> timeline;  // null: none or not valid
    std::vector<std::string> timeline_notes;  // what is wrong with it, said when it is asked for
};

// A file's timeline as read, made into an action by the thread that uses it.
struct TimelineDraft {
    bool valid = false;  // false: none, or not valid
    int duration = 0;
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
};

// Reads the tree and the timeline of a parsed file into the layout (the
// timeline as a draft). Touches nothing shared: a worker may run it.
void readLayout(const rapidjson::Document& doc, Layout& l, TimelineDraft& timeline);

// The file's text, and the layout with its name found; its failure set
// when neither name exists.
std::shared_ptr<Layout> findLayout(const std::string& path, std::string& text) {
    // Runs on the calling thread, because it uses the shared file utilities. What goes on to the
    // parse is just the text.
    auto l = std::make_shared<Layout>();
    l->file = LayoutLoader::findLayoutFile(path);
    if (l->file.empty()) l->failure = "layout " + path + ": not found";
    else text = FileUtils::getInstance()->getStringFromFile(l->file);
    return l;
}

// Parses the text into the layout. Touches nothing shared: a worker may run it.
void parseLayout(const std::string& text, Layout& l, TimelineDraft& timeline) {
    rapidjson::Document doc;
    // The iterative parser keeps its nesting on a heap stack, so a very deeply nested text does
    // not exhaust the call stack. The recursive walks that follow, readSpec() and
    // collectActionTags(), stop at kMaxTreeDepth themselves.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        l.failure = "layout " + l.file + ": JSON error at " + std::to_string(doc.GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(doc.GetParseError());
    } else if (!doc.IsObject()) {
        l.failure = "layout " + l.file + ": not a JSON object";
    } else {
        readLayout(doc, l, timeline);
    }
}

ActionTimeline* makeTimeline(const TimelineDraft& d);

// A layout being read on the worker thread: the text was read when it began.
struct ReadAhead {
    std::shared_ptr<Layout> layout;
    TimelineDraft timeline;
    std::string text;
    std::atomic<bool> done{false};

    void parse() {
        parseLayout(text, *layout, timeline);
        // The release store pairs with the acquire loads in wait() and takeReadAhead(): whoever
        // sees true also sees the finished layout and draft. It must be the last access to the
        // job, because the owner may delete it from then on.
        done.store(true, std::memory_order_release);
    }
    void start();
    // Waits for the worker; the layout with its timeline made here.
    std::shared_ptr<Layout> take();
};

// The one thread that parses what is read ahead, in the order asked; made
// at the first read ahead and kept, so a frame that reads ahead pays no
// thread's start. At exit it finishes what it was given, before the
// statics a parse uses go.
class ParseWorker {
public:
    // nullptr when no thread can be had.
    static ParseWorker* get() {
        // Made once. If the thread could not be started, the null result stays too, and later
        // read-aheads are parsed on the calling thread.
        static ParseWorker* worker = make();
        return worker;
    }
    // The queue borrows the pointer. The owner must keep the job alive until its done flag is set.
    void post(ReadAhead* job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(job);
        }
        wake_.notify_one();
    }
    void wait(ReadAhead* job) {
        if (job->done.load(std::memory_order_acquire)) return;
        std::unique_lock<std::mutex> lock(mutex_);
        // The flag is set outside the mutex, yet no wake-up is lost: the worker takes the mutex
        // before it notifies. A waiter that saw false under the lock is therefore already waiting
        // when the notice comes. A job that was neither posted nor parsed would wait forever.
        finished_.wait(lock, [job] { return job->done.load(std::memory_order_acquire); });
    }

private:
    static ParseWorker* make() {
        auto* worker = new ParseWorker();
        try {
            // Starting a std::thread throws std::system_error when the system has no thread to
            // give; the worker is then discarded and callers parse for themselves.
            worker->thread_ = std::thread([worker] { worker->run(); });
        } catch (const std::system_error&) {
            delete worker;
            return nullptr;
        }
        // Exit handlers run in reverse order with the destructors of statics, so this join happens
        // before the name tables that were constructed earlier go away. The handler sets stop_
        // under the mutex, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        std::atexit([] {
            ParseWorker* w = get();
            {
                std::lock_guard<std::mutex> lock(w->mutex_);
                w->stop_ = true;
            }
            w->wake_.notify_one();
            if (w->thread_.joinable()) w->thread_.join();
        });
        return worker;
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // The mutex is held here and while the queue changes, but not during the parse, so
            // posting a job does not wait for a long file. A stop request with jobs still queued
            // keeps the loop going until the queue is empty.
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and all given is done
            ReadAhead* job = queue_.front();
            queue_.pop_front();
            lock.unlock();
            job->parse();
            lock.lock();
            // Wakes every waiter, since they may be waiting for different jobs and each tests its
            // own flag.
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<ReadAhead*> queue_;
    bool stop_ = false;
    std::thread thread_;
};

void ReadAhead::start() {
    if (ParseWorker* worker = ParseWorker::get()) worker->post(this);
    else parse();  // no thread to be had: read here
}

std::shared_ptr<Layout> ReadAhead::take() {
    // A job that was parsed in place has its flag set already, so this returns at once when there
    // is no worker.
    if (ParseWorker* worker = ParseWorker::get()) worker->wait(this);
    // The action is created here rather than in parse(), so that it is made on the thread that
    // uses it. A failed layout has no draft worth converting.
    if (layout->failure.empty()) layout->timeline = makeTimeline(timeline);
    return layout;
}

// Layouts by the name they were asked for, each file read and parsed once;
// missing and malformed files are kept too. A change of the search paths
// and LayoutLoader::purgeCache() drop them all, and what is being read.
class LayoutCache {
public:
    static LayoutCache& get() {
        // Allocated and not destroyed at exit, so jobs the worker is still finishing then remain
        // valid.
        static auto* cache = new LayoutCache();
        return *cache;
    }
    // Shared: a purge while a tree is being built leaves its file alive.
    // A layout being read ahead is waited for.
    std::shared_ptr<Layout> layout(const std::string& path) {
        forgetIfMoved();
        auto it = layouts_.find(path);
        if (it == layouts_.end()) {
            auto ahead = ahead_.find(path);
            if (ahead != ahead_.end()) {
                // The job is moved out of the map before its entry is erased and lives until the
                // end of this block, which covers the wait inside take(). The result is then
                // stored under the requested path, failures included, so a bad file is not read
                // again at each request.
                std::unique_ptr<ReadAhead> job = std::move(ahead->second);
                ahead_.erase(ahead);
                it = layouts_.emplace(path, job->take()).first;
            } else {
                it = layouts_.emplace(path, read(path)).first;
            }
        }
        return it->second;
    }
    void purge() {
        // The worker holds raw pointers to these jobs, so each has to be finished before clear()
        // frees them. A purge can therefore block for as long as the queued parses take.
        for (auto& job : ahead_)
            if (ParseWorker* worker = ParseWorker::get()) worker->wait(job.second.get());
        ahead_.clear();
        layouts_.clear();
        // Makes the nested layouts remembered in NodeSpec out of date, including those in trees
        // that are still in use.
        ++generation_;
    }
    // Moves on whenever the layouts kept are dropped.
    uint64_t generation() {
        forgetIfMoved();
        return generation_;
    }

    bool readAhead(const std::string& path) {
        forgetIfMoved();
        // False means that no new parse was started: the path is empty, already cached or already
        // on its way.
        if (path.empty() || layouts_.count(path) || ahead_.count(path)) return false;
        auto job = std::make_unique<ReadAhead>();
        job->layout = findLayout(path, job->text);
        if (!job->layout->failure.empty()) {
            // A file that is not found is cached as a failure right away. The later request for it
            // gives the warning; nothing is logged here.
            layouts_.emplace(path, std::move(job->layout));
            return false;
        }
        job->start();
        ahead_.emplace(path, std::move(job));
        return true;
    }
    size_t takeReadAhead() {
        forgetIfMoved();
        for (auto it = ahead_.begin(); it != ahead_.end();) {
            // Does not block: jobs still being parsed are left for a later call. With three jobs
            // of which two are done, two move to the cache and the result is 1.
            if (!it->second->done.load(std::memory_order_acquire)) {
                ++it;
                continue;
            }
            layouts_.emplace(it->first, it->second->take());
            it = ahead_.erase(it);
        }
        return ahead_.size();
    }

private:
    // The synchronous counterpart of a read-ahead job: the same steps of find, parse and make the
    // timeline, all on the calling thread.
    static std::shared_ptr<Layout> read(const std::string& path) {
        std::string text;
        std::shared_ptr<Layout> l = findLayout(path, text);
        if (!l->failure.empty()) return l;
        TimelineDraft timeline;
        parseLayout(text, *l, timeline);
        if (l->failure.empty()) l->timeline = makeTimeline(timeline);
        return l;
    }

    void forgetIfMoved() {
        if (watch_.changed()) purge();
    }

    SearchPathWatch watch_;
    std::unordered_map<std::string, std::shared_ptr<Layout>> layouts_;
    std::unordered_map<std::string, std::unique_ptr<ReadAhead>> ahead_;
    uint64_t generation_ = 1;
};

void readTimeline(const rapidjson::Document& doc, const Reader& r, TimelineDraft& out);

// The layout, or nullptr (with a warning, once) when it does not load.
std::shared_ptr<Layout> usable(std::shared_ptr<Layout> l, const std::string*& found) {
    // Points into the layout, so the caller must hold the returned pointer for as long as its
    // Reader uses this name.
    found = &l->file;
    if (!l->failure.empty()) {
        // A failed layout stays cached and may be asked for many times. Remembering the epoch
        // skips the log call until the epoch changes, after which the failure is passed to the log
        // again.
        const uint64_t epoch = loggedWarningsEpoch();
        if (l->said_epoch != epoch) {
            logWarningOnce("%s", l->failure.c_str());
            l->said_epoch = epoch;
        }
        return nullptr;
    }
    return l;
}

std::shared_ptr<Layout> parseFile(const std::string& path, const std::string*& found) {
    return usable(LayoutCache::get().layout(path), found);
}

// ---- Node tree ----
//
// A file's node tree is read once into specs: each entry's kind and the
// values it sets, checked, with what is wrong with them kept as notes. A
// tree is built from the specs as the loader built it from the document: the
// same nodes with the same values, the same warnings in the same order (a
// text takes its string last, so that it is measured once).

enum class Kind : uint8_t {
    Node, Project, Sprite, Particle, Text, TextBMFont, TextAtlas, TextField, Button, ImageView, LoadingBar,
    Layout, ScrollView, ListView, PageView, Unknown
};

// The names read, at namespace scope so that they outlive the reads still
// going at the program's end (see ParseWorker).
const std::unordered_map<std::string, Kind> kKinds = {
        {"Node", Kind::Node},           {"ProjectNode", Kind::Project},   {"Sprite", Kind::Sprite},
        {"Particle", Kind::Particle},   {"Text", Kind::Text},             {"TextBMFont", Kind::TextBMFont},
        {"TextAtlas", Kind::TextAtlas}, {"TextField", Kind::TextField},   {"Button", Kind::Button},
        {"ImageView", Kind::ImageView}, {"LoadingBar", Kind::LoadingBar}, {"Layout", Kind::Layout},
        {"ScrollView", Kind::ScrollView}, {"ListView", Kind::ListView},   {"PageView", Kind::PageView}};
const std::map<std::string, ui::ScrollView::Direction> kDirections = {
    {"none", ui::ScrollView::Direction::NONE},
    {"vertical", ui::ScrollView::Direction::VERTICAL},
    {"horizontal", ui::ScrollView::Direction::HORIZONTAL},
    {"both", ui::ScrollView::Direction::BOTH}};
const std::map<std::string, TimelineProperty> kProperties = {
    {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
    {"rotation", TimelineProperty::Rotation}, {"visible", TimelineProperty::Visible},
    {"opacity", TimelineProperty::Opacity},   {"color", TimelineProperty::Color},
    {"event", TimelineProperty::Event}};

Kind kindOf(const std::string& type) {
    auto it = kKinds.find(type);
    // An unlisted type becomes Unknown, which is warned about and built as a plain node, so its
    // children still appear.
    return it == kKinds.end() ? Kind::Unknown : it->second;
}

// A value that only some kinds of node take: whether it was there, and bad.
template <class T>
struct Checked {
    bool present = false;
    bool bad = false;
    T value{};
};

// One spec serves many builds through const references, so it stays fixed after reading, apart
// from the mutable members that builds fill in as caches. The has_ flags tell a value given in the
// file from a default; what was not given is not set, and the node keeps its own default.
struct NodeSpec {
    const char* failure = nullptr;  // the tree is malformed here: said, and no tree
    Kind kind = Kind::Node;
    std::vector<std::string> own_notes;     // said before the node is made
    std::vector<std::string> common_notes;  // said before the common values are set

    // What the kind shows.
    std::string text, picture, file, font_name, placeholder, title, title_font_name;
    std::string normal, pressed, disabled, start_char;
    bool has_text = false, has_picture = false, has_file = false, has_font_name = false, has_font_size = false;
    bool has_area = false, has_placeholder = false, has_textures = false, has_char_map = false;
    bool has_title = false, has_title_font_name = false, has_title_font_size = false, has_title_color = false;
    ui::TextureResType picture_type = ui::TextureResType::LOCAL;
    float font_size = 0, title_font_size = 0;
    Size area;
    int item_width = 0, item_height = 0;
    Color3B title_color;
    mutable TextMeasure text_measure;  // of `text`, for the labels built from the entry

    // The common values.
    NodeName name;  // held by every node built from the entry
    bool has_name = false, has_tag = false, has_size = false, has_anchor = false, has_position = false;
    bool has_rotation = false, has_skew = false, has_visible = false, has_opacity = false, has_color = false;
    bool has_z = false;
    // Uniform uses the x of scale_xy alone and leads to setScale(); Pair sets both axes
    // separately.
    enum class Scale : uint8_t { None, Uniform, Pair } scale = Scale::None;
    int tag = 0, z = 0;
    Size size;
    Vec2 anchor, position, skew, scale_xy;
    float rotation = 0;
    bool visible = true;
    uint8_t opacity = 255;
    Color3B color;
    Checked<bool> touch, enabled, clipping;
    Checked<ui::ScrollView::Direction> direction;
    Checked<Size> inner_size;

    bool children_bad = false;
    std::vector<NodeSpec> children;

    // The nested layout as last looked up, while the cache keeps what it read.
    mutable std::weak_ptr<Layout> nested;
    // The cache's generation when `nested` was stored. It starts at 0 while the cache starts at 1,
    // so a fresh spec looks its file up. The pointer beside it is weak because files may name each
    // other or themselves, and strong pointers would then keep them alive forever.
    mutable uint64_t nested_generation = 0;
};

ui::TextureResType pictureType(const Json& v, const Reader& r) {
    std::string type;
    // An absent key and "file" both mean LOCAL. A value that is not a string also ends here,
    // already noted by getString().
    if (!r.getString(v, "pictureType", type) || type == "file") return ui::TextureResType::LOCAL;
    if (type == "frame") return ui::TextureResType::PLIST;
    r.badValue("pictureType");
    return ui::TextureResType::LOCAL;
}

// Reads an entry's own values for its kind, in the order the kind reads them.
void readOwn(const Json& v, NodeSpec& s, const Reader& r) {
    auto picture = [&] {
        s.has_picture = r.getString(v, "picture", s.picture);
        // The picture type is read just when there is a picture, so a bad "pictureType" without
        // one is not mentioned.
        if (s.has_picture) s.picture_type = pictureType(v, r);
    };
    auto font = [&] {
        s.has_font_name = r.getString(v, "fontName", s.font_name);
        s.has_font_size = r.getFloat(v, "fontSize", s.font_size);
        s.has_area = r.getPair(v, "areaSize", s.area.width, s.area.height);
    };
    switch (s.kind) {
        case Kind::Node:
            break;
        case Kind::Project:
            s.has_file = r.getString(v, "file", s.file);
            // Noted here once; buildNested() then puts a plain node in its place.
            if (!s.has_file) r.warn("nested layout without \"file\"");
            break;
        case Kind::Sprite:
        case Kind::ImageView:
        case Kind::LoadingBar:
        case Kind::Layout:
        case Kind::ScrollView:
        case Kind::ListView:
        case Kind::PageView:
            picture();
            break;
        case Kind::Particle:
            s.has_file = r.getString(v, "file", s.file);
            break;
        case Kind::Text:
            font();
            s.has_text = r.getString(v, "text", s.text);
            break;
        case Kind::TextBMFont:
            s.has_file = r.getString(v, "fontFile", s.file);
            s.has_text = r.getString(v, "text", s.text);
            break;
        case Kind::TextAtlas:
            // The fields inside are optional: what is absent keeps its zero or empty default and
            // is still passed to setProperty() when the node is made.
            if (const Json* map = r.member(v, "charMap")) {
                if (map->IsObject()) {
                    s.has_char_map = true;
                    r.getString(*map, "file", s.file);
                    r.getInt(*map, "itemWidth", s.item_width);
                    r.getInt(*map, "itemHeight", s.item_height);
                    r.getString(*map, "startChar", s.start_char);
                } else {
                    r.badValue("charMap");
                }
            }
            s.has_text = r.getString(v, "text", s.text);
            break;
        case Kind::TextField:
            font();
            s.has_placeholder = r.getString(v, "placeholder", s.placeholder);
            s.has_text = r.getString(v, "text", s.text);
            break;
        case Kind::Button:
            if (const Json* tex = r.member(v, "textures")) {
                if (tex->IsObject()) {
                    s.has_textures = true;
                    r.getString(*tex, "normal", s.normal);
                    r.getString(*tex, "pressed", s.pressed);
                    r.getString(*tex, "disabled", s.disabled);
                    // One type covers all three button pictures.
                    s.picture_type = pictureType(v, r);
                } else {
                    r.badValue("textures");
                }
            }
            s.has_title_font_name = r.getString(v, "titleFontName", s.title_font_name);
            s.has_title_font_size = r.getFloat(v, "titleFontSize", s.title_font_size);
            s.has_title_color = r.getColor(v, "titleColor", s.title_color);
            s.has_title = r.getString(v, "title", s.title);
            break;
        case Kind::Unknown:
            break;
    }
}

template <class T, class Read>
Checked<T> check(const Json& v, const char* key, const Reader& r, Read read) {
    // A bad value is recorded without a warning, because whether it matters depends on the node
    // finally built. "clipping": 1 goes unmentioned on a Sprite, while applyCommon() warns about
    // it on a Layout.
    Checked<T> c;
    if (const Json* m = r.member(v, key)) {
        c.present = true;
        c.bad = !read(*m, c.value);
    }
    return c;
}

void readCommon(const Json& v, NodeSpec& s, const Reader& r) {
    float x = 0, y = 0;
    std::string name;
    s.has_name = r.getString(v, "name", name);
    if (s.has_name) s.name = NodeName(name);
    s.has_tag = r.getInt(v, "tag", s.tag);
    s.has_size = r.getPair(v, "size", s.size.width, s.size.height);
    s.has_anchor = r.getPair(v, "anchor", s.anchor.x, s.anchor.y);
    s.has_position = r.getPair(v, "position", s.position.x, s.position.y);
    // Accepts a number or a pair: 2 is stored as Uniform with x = 2, and [2, 3] as Pair.
    if (const Json* sc = r.member(v, "scale")) {
        if (sc->IsNumber()) {
            s.scale = NodeSpec::Scale::Uniform;
            s.scale_xy.x = static_cast<float>(sc->GetDouble());
        } else if (Reader::pairOf(*sc, x, y)) {
            s.scale = NodeSpec::Scale::Pair;
            s.scale_xy = Vec2(x, y);
        } else {
            r.badValue("scale");
        }
    }
    s.has_rotation = r.getFloat(v, "rotation", s.rotation);
    s.has_skew = r.getPair(v, "skew", s.skew.x, s.skew.y);
    s.has_visible = r.getBool(v, "visible", s.visible);
    int i = 0;
    if (r.getInt(v, "opacity", i)) {
        // Tested before the cast, which would silently wrap 300 to 44.
        if (i < 0 || i > 255) r.badValue("opacity");
        else {
            s.has_opacity = true;
            s.opacity = static_cast<uint8_t>(i);
        }
    }
    s.has_color = r.getColor(v, "color", s.color);
    s.has_z = r.getInt(v, "zOrder", s.z);

    // Taken (and checked) only by the kinds they belong to, known when built.
    auto flag = [](const Json& m, bool& out) {
        if (!m.IsBool()) return false;
        out = m.GetBool();
        return true;
    };
    s.touch = check<bool>(v, "touchEnabled", r, flag);
    s.enabled = check<bool>(v, "enabled", r, flag);
    s.clipping = check<bool>(v, "clipping", r, flag);
    s.direction = check<ui::ScrollView::Direction>(v, "direction", r, [](const Json& m, ui::ScrollView::Direction& out) {
        if (!m.IsString()) return false;
        auto it = kDirections.find(std::string(m.GetString(), m.GetStringLength()));
        if (it == kDirections.end()) return false;
        out = it->second;
        return true;
    });
    s.inner_size = check<Size>(v, "innerSize", r,
                               [](const Json& m, Size& out) { return Reader::pairOf(m, out.width, out.height); });
}

// A bad entry still gives a spec, with failure set, so that build() reports it at the same place
// in the order of warnings as the entry has in the file. The root has depth 0, so an entry at
// exactly kMaxTreeDepth is still read.
NodeSpec readSpec(const Json& v, const Reader& file, int depth) {
    NodeSpec s;
    if (!v.IsObject()) {
        s.failure = "a node is not an object";
        return s;
    }
    if (depth > LayoutLoader::kMaxTreeDepth) {
        s.failure = "node tree too deep";
        return s;
    }
    // A copy with its own note lists. The children below are read with `file` rather than `r`, so
    // each one's notes land in its own spec.
    Reader r = file;
    r.notes = &s.own_notes;
    std::string type = "Node";
    r.getString(v, "type", type);
    s.kind = kindOf(type);
    if (s.kind == Kind::Unknown) r.warn("unknown node type \"" + type + "\"");
    readOwn(v, s, r);
    r.notes = &s.common_notes;
    readCommon(v, s, r);
    if (const Json* kids = r.member(v, "children")) {
        if (!kids->IsArray()) {
            s.children_bad = true;
        } else {
            s.children.reserve(kids->Size());
            for (const auto& k : kids->GetArray()) {
                s.children.push_back(readSpec(k, file, depth + 1));
                // build() gives up at such a child and its later siblings would never be used, so
                // they are not read. The test looks at the child itself; a fault further down is
                // found when the build reaches it.
                if (s.children.back().failure || s.children.back().children_bad) break;  // the build stops there
            }
        }
    }
    return s;
}

const NodeSpec* treeOf(const Layout& l) { return l.tree.get(); }

// What a built node is, for the values only some kinds take.
struct Traits {
    ui::Widget* widget = nullptr;
    ui::Layout* box = nullptr;
    ui::ScrollView* scroll = nullptr;
    ui::ListView* list = nullptr;
    ui::PageView* page = nullptr;
};

// The static casts trust that make() created the node from the same kind. Kinds that are not
// widgets must be listed in the first group, because the default branch casts to a widget.
Traits traitsOf(Kind kind, Node* n) {
    Traits t;
    switch (kind) {
        case Kind::Node:
        case Kind::Sprite:
        case Kind::Particle:
        case Kind::Unknown:
            return t;
        // The kind tells nothing about a nested file's root, so its real type is found with
        // dynamic casts.
        case Kind::Project:  // the root of another file: any kind
            t.widget = dynamic_cast<ui::Widget*>(n);
            t.box = dynamic_cast<ui::Layout*>(n);
            t.scroll = dynamic_cast<ui::ScrollView*>(n);
            t.list = dynamic_cast<ui::ListView*>(n);
            t.page = dynamic_cast<ui::PageView*>(n);
            return t;
        // The cases fall from the most derived type to the base, each adding its pointer: a
        // PageView gets all five set, a ScrollView gets scroll, box and widget, and a Button just
        // widget.
        case Kind::PageView:
            t.page = static_cast<ui::PageView*>(n);
            [[fallthrough]];
        case Kind::ListView:
            t.list = static_cast<ui::ListView*>(n);
            [[fallthrough]];
        case Kind::ScrollView:
            t.scroll = static_cast<ui::ScrollView*>(n);
            [[fallthrough]];
        case Kind::Layout:
            t.box = static_cast<ui::Layout*>(n);
            [[fallthrough]];
        default:
            t.widget = static_cast<ui::Widget*>(n);
            return t;
    }
}

Node* build(const NodeSpec& s, const Reader& r);

// Failures in here cost the parent no more than this one entry: a plain node takes its place, and
// the entry's own name, position and children are still applied to it.
Node* buildNested(const NodeSpec& s, const Reader& r) {
    if (!s.has_file) return Node::create();
    // Stops files that nest themselves. The outermost file has nesting 0.
    if (r.nesting + 1 > LayoutLoader::kMaxNesting) {
        r.warn("nested layouts too deep at " + s.file);
        return Node::create();
    }
    // The depth limit alone does not bound the work: a file that nests itself twice would reach
    // 1024 copies at the tenth level. This count is shared through the pointer by the whole
    // createNode() call.
    if (r.nested_loads && ++*r.nested_loads > LayoutLoader::kMaxNestedLayouts) {
        r.warn("too many nested layouts at " + s.file);
        return Node::create();
    }
    Reader inner;
    inner.nesting = r.nesting + 1;
    inner.nested_loads = r.nested_loads;
    LayoutCache& cache = LayoutCache::get();
    // Taken before the lookup. Should the lookup itself purge the cache, the spec is stamped with
    // the older number and looks its file up again next time.
    const uint64_t generation = cache.generation();
    std::shared_ptr<Layout> found;
    // As long as the generation matches, this saves the search in the cache's map. If the layout
    // is gone all the same, the lookup below takes over.
    if (s.nested_generation == generation) found = s.nested.lock();
    if (!found) {
        found = cache.layout(s.file);
        s.nested = found;
        s.nested_generation = generation;
    }
    Node* n = nullptr;
    // usable() points inner.file at the nested file's name, so warnings from the inner build name
    // that file. `l` keeps the layout alive for the duration of the build.
    if (std::shared_ptr<Layout> l = usable(std::move(found), inner.file)) {
        const NodeSpec* root = treeOf(*l);
        if (!root) inner.warn("missing or bad \"root\"");
        else n = build(*root, inner);
    }
    if (!n) {
        // The inner reader has told the cause; this warning tells which file asked for it.
        r.warn("nested layout " + s.file + " does not load");
        return Node::create();
    }
    return n;
}

// Makes the node of the read node's kind with what it shows.
Node* make(const NodeSpec& s, const Reader& r) {
    switch (s.kind) {
        case Kind::Node:
        case Kind::Unknown:
            return Node::create();
        case Kind::Project:
            return buildNested(s, r);
        case Kind::Sprite: {
            Sprite* sp = nullptr;
            if (s.has_picture && s.picture_type == ui::TextureResType::PLIST)
                sp = Sprite::createWithSpriteFrameName(s.picture);
            else if (s.has_picture && TextureCache::getInstance()->addImage(s.picture))  // says it when missing
                sp = Sprite::create(s.picture);
            // A picture or frame that cannot be had gives an empty sprite instead of null, so the
            // entry's children still have a parent.
            return sp ? sp : Sprite::create();
        }
        case Kind::Particle: {
            ParticleSystemQuad* p = s.has_file ? ParticleSystemQuad::create(s.file) : nullptr;
            return p ? p : ParticleSystemQuad::create();
        }
        case Kind::Text: {
            static const std::string kNoFont;
            // Starts with an empty string, and with font size 10 when the file gives none. The
            // area is set next, so that the wrap width is known when build() sets the text.
            auto* t = ui::Text::create("", s.has_font_name ? s.font_name : kNoFont, s.has_font_size ? s.font_size : 10);
            if (s.has_area) t->setTextAreaSize(s.area);
            return t;  // the string comes last (see build)
        }
        case Kind::TextBMFont: {
            auto* t = ui::TextBMFont::create();
            if (s.has_file) t->setFntFile(s.file);
            // The measure is kept in the spec, so building this entry again with the same font
            // size and wrap width does not measure the text anew.
            if (s.has_text) t->setString(s.text, s.text_measure);
            return t;
        }
        case Kind::TextAtlas: {
            auto* t = ui::TextAtlas::create();
            if (s.has_char_map) t->setProperty("", s.file, s.item_width, s.item_height, s.start_char);
            if (s.has_text) t->setString(s.text);
            return t;
        }
        case Kind::TextField: {
            auto* t = ui::TextField::create();
            if (s.has_font_name) t->setFontName(s.font_name);
            if (s.has_font_size) t->setFontSize(s.font_size);
            if (s.has_area) t->setTextAreaSize(s.area);
            if (s.has_placeholder) t->setPlaceHolder(s.placeholder);
            if (s.has_text) t->setString(s.text);
            return t;
        }
        case Kind::Button: {
            auto* b = ui::Button::create();
            if (s.has_textures) b->loadTextures(s.normal, s.pressed, s.disabled, s.picture_type);
            if (s.has_title_font_name) b->setTitleFontName(s.title_font_name);
            if (s.has_title_font_size) b->setTitleFontSize(s.title_font_size);
            if (s.has_title_color) b->setTitleColor(s.title_color);
            if (s.has_title) b->setTitleText(s.title);
            return b;
        }
        case Kind::ImageView: {
            auto* iv = ui::ImageView::create();
            if (s.has_picture) iv->loadTexture(s.picture, s.picture_type);
            return iv;
        }
        case Kind::LoadingBar: {
            auto* lb = ui::LoadingBar::create();
            if (s.has_picture) lb->loadTexture(s.picture, s.picture_type);
            return lb;
        }
        case Kind::Layout:
        case Kind::ScrollView:
        case Kind::ListView:
        case Kind::PageView: {
            // The cast on the list view gives the branches of the conditional a common type, the
            // base of the four boxes.
            ui::Layout* box = s.kind == Kind::Layout       ? ui::Layout::create()
                              : s.kind == Kind::ScrollView ? ui::ScrollView::create()
                              : s.kind == Kind::ListView   ? static_cast<ui::Layout*>(ui::ListView::create())
                                                           : ui::PageView::create();
            if (s.has_picture) box->setBackGroundImage(s.picture, s.picture_type);
            return box;
        }
    }
    return Node::create();
}

void applyCommon(Node* n, const Traits& t, const NodeSpec& s, const Reader& r) {
    // Said at each build, before the values are set, as if the entry had just been read.
    for (const auto& note : s.common_notes) r.warn(note);
    if (s.has_name) n->setName(s.name);
    if (s.has_tag) n->setTag(s.tag);
    if (s.has_size) {
        // An explicit size turns content adaptation off before it is set. An entry without a size
        // leaves the widget's own setting alone.
        if (t.widget) t.widget->ignoreContentAdaptWithSize(false);
        n->setContentSize(s.size);
    }
    if (s.has_anchor) n->setAnchorPoint(s.anchor);
    if (s.has_position) n->setPosition(s.position);
    if (s.scale == NodeSpec::Scale::Uniform) {
        n->setScale(s.scale_xy.x);
    } else if (s.scale == NodeSpec::Scale::Pair) {
        n->setScaleX(s.scale_xy.x);
        n->setScaleY(s.scale_xy.y);
    }
    if (s.has_rotation) n->setRotation(s.rotation);
    if (s.has_skew) {
        n->setSkewX(s.skew.x);
        n->setSkewY(s.skew.y);
    }
    if (s.has_visible) n->setVisible(s.visible);
    if (s.has_opacity) n->setOpacity(s.opacity);
    if (s.has_color) n->setColor(s.color);
    // Set before the node has a parent; addToParent() reads it back when it adds the child.
    if (s.has_z) n->setLocalZOrder(s.z);

    // From here on a value is applied, or complained about, just when the node is of a type that
    // takes it.
    if (t.widget && s.touch.present) {
        if (s.touch.bad) r.badValue("touchEnabled");
        else t.widget->setTouchEnabled(s.touch.value);
    }
    if (t.widget && s.enabled.present) {
        if (s.enabled.bad) r.badValue("enabled");
        else t.widget->setEnabled(s.enabled.value);
    }
    if (t.box && s.clipping.present) {
        if (s.clipping.bad) r.badValue("clipping");
        else t.box->setClippingEnabled(s.clipping.value);
    }
    if (t.scroll) {
        if (s.direction.present) {
            if (s.direction.bad) r.badValue("direction");
            else t.scroll->setDirection(s.direction.value);
        }
        if (s.inner_size.present) {
            if (s.inner_size.bad) r.badValue("innerSize");
            else t.scroll->setInnerContainerSize(s.inner_size.value);
        }
    }
}

// Page views are tested before lists because traitsOf() sets both pointers for a page view. A
// child that is not a widget cannot be a page or list item and is added as an ordinary child.
void addToParent(Node* parent, const Traits& p, Node* child, const Traits& c) {
    if (c.widget) {
        if (p.page) return p.page->addPage(c.widget);
        if (p.list) return p.list->pushBackCustomItem(c.widget);
    }
    parent->addChild(child, child->getLocalZOrder());
}

// nullptr when the tree is malformed (reported).
Node* build(const NodeSpec& s, const Reader& r) {
    // The null result travels up through the parents, so one malformed entry refuses the whole
    // file. A nested file stops it at buildNested().
    if (s.failure) {
        r.warn(s.failure);
        return nullptr;
    }
    for (const auto& note : s.own_notes) r.warn(note);
    Node* n = make(s, r);
    // Found once and used both for the values below and for adding the children.
    const Traits t = traitsOf(s.kind, n);
    applyCommon(n, t, s, r);
    // A text is measured once, in its final box.
    if (s.kind == Kind::Text && s.has_text) static_cast<ui::Text*>(n)->setString(s.text, s.text_measure);
    if (s.children_bad) {
        r.warn("\"children\" is not an array");
        return nullptr;
    }
    // The node may already have children, as the root of a nested file does, so they are counted
    // in. Page views and lists are left out, since widgets reach them through their own add calls.
    if (!s.children.empty() && !t.page && !t.list) n->reserveChildren(n->getChildrenCount() + s.children.size());
    for (const NodeSpec& k : s.children) {
        Node* child = build(k, r);
        if (!child) return nullptr;
        addToParent(n, t, child, traitsOf(k.kind, child));
    }
    return n;
}

// ---- Timeline ----

// actionTag -> name path below the root, from the file's node tree.
void collectActionTags(const Json& v, const std::string& path, bool isRoot, std::map<int, std::string>& out,
                       int depth) {
    // Stops quietly at the depth limit; the tags below it stay unknown, and a track that names one
    // is refused in readTrack().
    if (!v.IsObject() || depth > LayoutLoader::kMaxTreeDepth) return;
    auto name = v.FindMember("name");
    std::string own = name != v.MemberEnd() && name->value.IsString() ? name->value.GetString() : "";
    std::string here = path;
    // The root's name is left out, so the root itself maps to the empty path. A node "icon" inside
    // "panel" gets "panel/icon". A node without a name adds nothing to the path of its children.
    if (!isRoot && !own.empty()) here = path.empty() ? own : path + "/" + own;
    // An unnamed node below the root cannot be addressed by path, so its tag is not recorded. When
    // a tag occurs twice, emplace() keeps the first.
    auto tag = v.FindMember("actionTag");
    if (tag != v.MemberEnd() && tag->value.IsInt() && (isRoot || !own.empty()))
        out.emplace(tag->value.GetInt(), here);
    auto kids = v.FindMember("children");
    if (kids == v.MemberEnd() || !kids->value.IsArray()) return;
    for (const auto& k : kids->value.GetArray()) collectActionTags(k, here, false, out, depth + 1);
}

bool readKeyFrame(const Json& f, TimelineProperty prop, KeyFrame& k, const Reader& r) {
    // False makes the caller drop this key frame with a warning, so a partly filled `k` is not
    // used.
    if (!f.IsObject() || !r.getInt(f, "frame", k.frame) || k.frame < 0) return false;
    r.getBool(f, "tween", k.tween);
    auto it = f.FindMember("value");
    if (it == f.MemberEnd()) return false;
    const Json& v = it->value;
    // The property decides which form of value is valid and which fields of the key frame are
    // filled; the others keep their defaults.
    switch (prop) {
        case TimelineProperty::Position:
            return Reader::pairOf(v, k.x, k.y);
        case TimelineProperty::Scale:
            // A single number scales both axes: 1.5 gives x = y = 1.5.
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
            // Fractions are accepted, unlike in a node's own "opacity", which must be an integer.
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

void readTrack(const Json& t, const std::map<int, std::string>& tags, TimelineDraft& tl, const Reader& r) {
    if (!t.IsObject()) return r.warn("a track is not an object");
    TimelineTrack track;
    int tag = 0;
    // A valid actionTag takes precedence over "node", and an unknown one drops the track even if
    // "node" is there. If the tag is not an integer, that is noted and "node" is tried.
    if (r.getInt(t, "actionTag", tag)) {
        auto it = tags.find(tag);
        if (it == tags.end()) return r.warn("track names an unknown actionTag " + std::to_string(tag));
        track.node = it->second;
    } else if (!r.getString(t, "node", track.node)) {
        return r.warn("track without \"node\"");
    }
    std::string prop;
    r.getString(t, "property", prop);
    // An absent property leaves the name empty, which the table does not hold, so it is refused by
    // the same test.
    auto p = kProperties.find(prop);
    if (p == kProperties.end()) return r.warn("track with unknown property \"" + prop + "\"");
    track.property = p->second;
    const Json* frames = r.member(t, "frames");
    if (!frames || !frames->IsArray()) return r.warn("track without \"frames\"");
    // A bad key frame is skipped by itself and the rest of the track stays. The frames keep their
    // order in the file.
    for (const auto& f : frames->GetArray()) {
        KeyFrame k;
        if (readKeyFrame(f, track.property, k, r)) track.frames.push_back(k);
        else r.warn("bad key frame in a track of \"" + track.node + "\"");
    }
    // A track left without a usable frame is dropped.
    if (!track.frames.empty()) tl.tracks.push_back(std::move(track));
}

}  // namespace

std::string LayoutLoader::findLayoutFile(const std::string& path) {
    if (path.empty()) return "";
    auto* fu = FileUtils::getInstance();
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension when it lies in the last path part and is not that
    // part's first character. "ui/menu.csb" becomes "ui/menu.json", "ui.v2/menu" becomes
    // "ui.v2/menu.json", and "ui/.menu" keeps its name and gets ".json" added.
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string json = (hasExt ? path.substr(0, dot) : path) + ".json";
    if (fu->isFileExist(json)) return json;
    // The name as given is the second choice, tried when no .json file stands beside it. The first
    // test keeps the same name from being looked up twice.
    if (json != path && fu->isFileExist(path)) return path;
    return "";
}

Node* LayoutLoader::createNode(const std::string& path) {
    int nested_loads = 0;
    Reader r;
    // Lent to the nested readers by pointer, so the limit covers this whole call and starts again
    // from zero with the next.
    r.nested_loads = &nested_loads;
    std::shared_ptr<Layout> l = parseFile(path, r.file);
    if (!l) return nullptr;
    const NodeSpec* root = treeOf(*l);
    if (!root) {
        r.warn("missing or bad \"root\"");
        return nullptr;
    }
    return build(*root, r);
}

ActionTimeline* LayoutLoader::createTimeline(const std::string& path) {
    Reader r;
    std::shared_ptr<Layout> l = parseFile(path, r.file);
    if (!l) return nullptr;
    // Each asking for a bad timeline says what is wrong with it.
    for (const auto& note : l->timeline_notes) r.warn(note);
    // The cached timeline is shared, so the caller gets a copy. Null means that the file has no
    // timeline or no valid one.
    return l->timeline ? l->timeline->clone() : nullptr;
}

// May wait for the worker, as layouts being read ahead are finished before they are dropped.
void LayoutLoader::purgeCache() { LayoutCache::get().purge(); }

bool LayoutLoader::readAhead(const std::string& path) { return LayoutCache::get().readAhead(path); }

size_t LayoutLoader::takeReadAhead() { return LayoutCache::get().takeReadAhead(); }

namespace {

void readLayout(const rapidjson::Document& doc, Layout& l, TimelineDraft& timeline) {
    Reader r;
    r.file = &l.file;
    auto it = doc.FindMember("root");
    // A missing or bad root leaves the tree null without a note here; whoever builds from the
    // layout warns about it. The reader has no notes list at this point, as readSpec() gives each
    // entry its own.
    if (it != doc.MemberEnd() && it->value.IsObject()) l.tree = std::make_shared<NodeSpec>(readSpec(it->value, r, 0));
    r.notes = &l.timeline_notes;
    readTimeline(doc, r, timeline);
}

// The file's timeline; not valid when it has none that is.
void readTimeline(const rapidjson::Document& doc, const Reader& r, TimelineDraft& tl) {
    const Json* root = r.member(doc, "root");
    // Noted even when the file has no timeline, since the tracks find their nodes through the
    // root.
    if (!root || !root->IsObject()) return r.warn("missing or bad \"root\"");
    const Json* t = r.member(doc, "timeline");
    // Having no timeline is not a fault: the draft stays not valid and nothing is noted.
    if (!t) return;
    int duration = 0;
    if (!t->IsObject() || !r.getInt(*t, "duration", duration) || duration < 0)
        return r.warn("missing or bad \"timeline\"");
    // From here on the timeline counts as valid. Bad animations and tracks are noted and left out
    // one by one.
    tl.valid = true;
    tl.duration = duration;
    if (const Json* anims = r.member(*t, "animations")) {
        if (!anims->IsArray()) r.badValue("animations");
        else {
            for (const auto& a : anims->GetArray()) {
                AnimationInfo info;
                // All three fields are needed. Start and end may be equal, which gives an
                // animation of one frame.
                if (a.IsObject() && r.getString(a, "name", info.name) && r.getInt(a, "start", info.start) &&
                    r.getInt(a, "end", info.end) && info.start >= 0 && info.start <= info.end) {
                    tl.animations.push_back(std::move(info));
                } else {
                    r.warn("bad entry in \"animations\"");
                }
            }
        }
    }
    // Collected once, before the tracks, because each track may name its node by tag.
    std::map<int, std::string> tags;
    collectActionTags(*root, "", true, tags, 0);
    if (const Json* tracks = r.member(*t, "tracks")) {
        if (!tracks->IsArray()) r.badValue("tracks");
        else
            for (const auto& tr : tracks->GetArray()) readTrack(tr, tags, tl, r);
    }
}

// The timeline (autoreleased), or nullptr when the draft is not valid.
ActionTimeline* makeTimeline(const TimelineDraft& d) {
    // Creates the action from the plain draft. It is called on the thread that asked for the
    // layout, not on the worker.
    if (!d.valid) return nullptr;
    ActionTimeline* tl = ActionTimeline::create(d.duration);
    for (const AnimationInfo& info : d.animations) tl->addAnimationInfo(info);
    for (const TimelineTrack& track : d.tracks) tl->addTrack(track);
    return tl;
}

}  // namespace

}  // namespace plat

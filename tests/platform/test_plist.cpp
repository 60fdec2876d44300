/*
 * Checks the property-list reader, the value type it fills, and the two loaders built on it:
 * sprite frame lists and particle parameter files. A test writes small files into a temporary
 * folder that stands as the search path, loads them through the engine's caches, and compares what
 * comes out. Those caches are process-wide, so the fixture empties them before and after a test.
 * Bad input is judged by two signs together, an empty result and a logged warning, which is why
 * warnings are cleared before the step being judged. Order matters too: failed look-ups are
 * remembered, so a file written after a miss stays unseen until something makes the cache forget.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleData.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"
#include "support/TempDir.h"

using namespace plat;

namespace {

// The body goes in unescaped, so tests can pass broken or unclosed markup and still have a correct
// header around it. An empty body gives a plist element that holds no value.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// Opened in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string, which SetUp turns into a failure.
std::string pngFixture() {
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/tests/data/platform/rgba_4x2.png", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlistTest : public ::testing::Test {
protected:
    // The old search paths are saved before they are replaced, since TearDown has to put them back
    // for tests that run later in the same process.
    void SetUp() override {
        saved_paths_ = FileUtils::getInstance()->getSearchPaths();
        // With the temporary folder as the sole search path, a name that a test did not write
        // cannot be found somewhere else by accident.
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        ParticleCache::getInstance()->clear();
        // Quiet mode does not stop warnings from being recorded: the tests below still read them
        // through loggedWarnings().
        setLogQuiet(true);
        clearLoggedWarnings();
        png = pngFixture();
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so the shared state is restored.
        ASSERT_FALSE(png.empty());
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        ParticleCache::getInstance()->clear();
        // These tests run no main loop that would drain the pool, so autoreleased objects are let
        // go here, after the caches have given up their own references.
        AutoreleasePool::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(saved_paths_);
        setLogQuiet(false);
    }
    // Outlives TearDown, as members are destroyed after it. Its path ends with a separator: the
    // tests append file names to it directly.
    testsupport::TempDir dir;
    std::string png;

private:
    std::vector<std::string> saved_paths_;
};

// ---------------------------------------------------------------------------
// Plist reader

TEST_F(PlistTest, ReadsEveryValueKind) {
    // Holds one entry per kind of element, with some awkward ones: an escaped ampersand, spaces
    // around -42, an integer beyond 32 bits, an exponent, and containers that are empty or nested.
    Value v = readPlistText(plist(R"(
<dict>
  <key>name</key><string>sheet &amp; co</string>
  <key>count</key><integer> -42 </integer>
  <key>big</key><integer>9000000000</integer>
  <key>ratio</key><real>0.25</real>
  <key>exp</key><real>1e3</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-01-02T03:04:05Z</date>
  <key>blob</key><data>AAEC/w==</data>
  <key>empty</key><string/>
  <key>list</key><array><integer>1</integer><string>two</string><dict/></array>
  <key>nested</key><dict><key>inner</key><array/></dict>
</dict>)"));
    ASSERT_EQ(v.getType(), Value::Type::MAP);
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(m.at("name").asString(), "sheet & co");
    // The type is checked as well as the number because asInt() also converts text; a value
    // wrongly kept as a string could pass the next line alone.
    EXPECT_EQ(m.at("count").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("count").asInt(), -42);
    EXPECT_EQ(m.at("big").asInt64(), 9000000000LL);
    EXPECT_EQ(m.at("ratio").asDouble(), 0.25);
    EXPECT_EQ(m.at("exp").asFloat(), 1000.0f);
    EXPECT_EQ(m.at("yes"), Value(true));
    EXPECT_EQ(m.at("no"), Value(false));
    EXPECT_EQ(m.at("when").asString(), "2024-01-02T03:04:05Z");
    // AAEC/w== decodes to the four bytes 00 01 02 ff. The expected string needs its explicit
    // length, as a plain literal would end at the leading zero byte.
    EXPECT_EQ(m.at("blob").asString(), std::string("\x00\x01\x02\xff", 4));
    // An empty string element gives an empty string value, which is a different thing from a null
    // value.
    EXPECT_EQ(m.at("empty"), Value(""));
    const ValueVector& list = m.at("list").asValueVector();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Value(1));
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_EQ(list[2].getType(), Value::Type::MAP);
    EXPECT_EQ(m.at("nested").asValueMap().at("inner").getType(), Value::Type::VECTOR);
}

// A value needs neither the XML header nor the plist element around it, and when a key occurs
// twice the later one replaces the earlier.
TEST_F(PlistTest, BareRootValueAndLaterDuplicateKey) {
    EXPECT_EQ(readPlistText("<array><true/></array>").asValueVector().size(), 1u);
    Value v = readPlistText(plist("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"));
    EXPECT_EQ(v.asValueMap().at("k").asInt(), 2);
}

// Opens and closes the same number of arrays, so the text is well formed and its depth is the one
// thing a reader can object to.
std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

// A fault anywhere rejects the whole text: the result is null and not the part read up to the
// fault.
TEST_F(PlistTest, MalformedGivesNullAndAWarning) {
    // The overflow case has twenty nines, about 1e20, while a signed 64-bit integer ends near
    // 9.2e18. "12x" and "1.5.2" start as good numbers, so they show that leftover characters are
    // refused.
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "just text"},
        {"unclosed", plist("<dict><key>a</key><string>x</string>")},
        {"empty plist", plist("")},
        {"empty text", ""},
        {"unknown element", plist("<dict><key>a</key><float>1</float></dict>")},
        {"key without value", plist("<dict><key>a</key></dict>")},
        {"value without key", plist("<dict><string>a</string></dict>")},
        {"bad integer", plist("<dict><key>a</key><integer>12x</integer></dict>")},
        {"empty integer", plist("<array><integer/></array>")},
        {"integer overflow", plist("<array><integer>99999999999999999999</integer></array>")},
        {"bad real", plist("<array><real>1.5.2</real></array>")},
        {"bad data", plist("<array><data>@@@</data></array>")},
        {"deep nesting", plist(nestedArrays(90))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Cleared per case, or the warning of an earlier case would satisfy the check for a later
        // one that logged nothing.
        clearLoggedWarnings();
        EXPECT_TRUE(readPlistText(c.second).isNull());
        EXPECT_FALSE(loggedWarnings().empty());
    }
}

TEST_F(PlistTest, FileReadThroughSearchPaths) {
    dir.write("cfg/a.plist", plist("<dict><key>v</key><integer>3</integer></dict>"));
    EXPECT_EQ(readPlistFile("cfg/a.plist").asValueMap().at("v").asInt(), 3);
    // A missing file is reported in the same way as a malformed one: a null value and a warning.
    EXPECT_TRUE(readPlistFile("cfg/none.plist").isNull());
    EXPECT_FALSE(loggedWarnings().empty());
}

// Conversions never fail: a value that has no sensible reading in the asked type gives false, zero
// or an empty string.
TEST_F(PlistTest, ValueConversions) {
    struct Case {
        Value v;
        bool b;
        int i;
        double d;
        std::string s;
    };
    // Fractions are cut towards zero, so -0.1 gives the integer 0 yet is true, being non-zero.
    // 1e300 is held at INT32_MAX. Text is read as a number where it can be, so "12.75" gives 12
    // and 12.75, while "false" and "abc" are both false.
    const Case cases[] = {
        {Value(), false, 0, 0, ""},
        {Value(true), true, 1, 1, "true"},
        {Value(7), true, 7, 7, "7"},
        {Value(2.5), true, 2, 2.5, "2.5"},
        {Value(-0.1), true, 0, -0.1, "-0.1"},
        {Value(1e300), true, INT32_MAX, 1e300, "1e+300"},
        {Value("12.75"), true, 12, 12.75, "12.75"},
        {Value("false"), false, 0, 0, "false"},
        {Value("abc"), false, 0, 0, "abc"},
        {Value(ValueMap{{"a", Value(1)}}), false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(c.v.asBool(), c.b);
        EXPECT_EQ(c.v.asInt(), c.i);
        EXPECT_EQ(c.v.asDouble(), c.d);
        EXPECT_EQ(c.v.asString(), c.s);
    }
}

TEST_F(PlistTest, ValueCopiesAreDeepAndMovesLeaveNull) {
    Value a(ValueMap{{"list", Value(ValueVector{Value(1)})}});
    Value b = a;
    // Changes a vector two levels down in the copy. Were the inner containers shared, the list in
    // the original would grow to two as well.
    b.asValueMap()["list"].asValueVector().push_back(Value(2));
    EXPECT_EQ(a.asValueMap().at("list").asValueVector().size(), 1u);
    EXPECT_EQ(b.asValueMap().at("list").asValueVector().size(), 2u);
    Value c = std::move(b);
    EXPECT_TRUE(b.isNull());  // NOLINT(bugprone-use-after-move)
    // Asking a null value for its map gives an empty map, so a caller can look into a value of the
    // wrong kind without testing its type first. The integer below behaves the same way when asked
    // for a vector.
    EXPECT_TRUE(b.asValueMap().empty());
    EXPECT_EQ(c.asValueMap().size(), 1u);
    EXPECT_TRUE(Value(5).asValueVector().empty());
}

// ---------------------------------------------------------------------------
// Sprite-sheet frame lists

std::string sheet(int format, const std::string& frames, const std::string& texture) {
    // The format number is written in all cases, the texture key just for a non-empty name.
    std::string meta = "<key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty()) meta += "<key>textureFileName</key><string>" + texture + "</string>";
    // Frames are inserted as raw key and dict pairs, so the caller must write them with the keys
    // that belong to the given format.
    return plist("<dict><key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict>" + meta +
                 "</dict></dict>");
}

TEST_F(PlistTest, FrameListFormats) {
    struct Case {
        int format;
        const char* frame;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    // The formats differ in key names and in how numbers are packed. Format 0 has separate
    // numbers, and its original height of -6 is read as 6. The rotated frame keeps its rectangle
    // as listed, 30 by 40, without swapping the sides. The last case gives no source size, so the
    // original size is that of the rectangle, 2 by 2.
    const Case cases[] = {
        {0,
         "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real>"
         "<key>height</key><real>4</real><key>offsetX</key><real>0.5</real><key>offsetY</key>"
         "<real>-1</real><key>originalWidth</key><integer>5</integer><key>originalHeight</key>"
         "<integer>-6</integer>",
         Rect(1, 2, 3, 4), false, Vec2(0.5f, -1), Size(5, 6)},
        {1,
         "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{1,-2}</string>"
         "<key>sourceSize</key><string>{7,8}</string>",
         Rect(1, 2, 3, 4), false, Vec2(1, -2), Size(7, 8)},
        {2,
         "<key>frame</key><string>{{10, 20}, {30, 40}}</string><key>rotated</key><true/>"
         "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{32,44}</string>",
         Rect(10, 20, 30, 40), true, Vec2(0, 0), Size(32, 44)},
        {3,
         "<key>textureRect</key><string>{{0,1},{2,3}}</string><key>textureRotated</key><false/>"
         "<key>spriteOffset</key><string>{-0.5,0.5}</string><key>spriteSourceSize</key>"
         "<string>{4,4}</string><key>spriteSize</key><string>{2,3}</string>",
         Rect(0, 1, 2, 3), false, Vec2(-0.5f, 0.5f), Size(4, 4)},
        // Without offset and source size the frame is untrimmed.
        {2, "<key>frame</key><string>{{0,0},{2,2}}</string>", Rect(0, 0, 2, 2), false, Vec2(0, 0),
         Size(2, 2)},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string name = "f" + std::to_string(n++) + ".plist";
        dir.write(name, sheet(c.format, std::string("<key>icon.png</key><dict>") + c.frame + "</dict>",
                              "sheet.png"));
        // The picture has to be in place before the list is added, because a list whose texture
        // cannot be loaded adds no frames.
        dir.write("sheet.png", png);
        auto* cache = SpriteFrameCache::getInstance();
        // All cases name their frame icon.png and the first frame of a name wins, so the frame of
        // the previous case must go before the next list is added.
        cache->removeSpriteFrames();
        cache->addSpriteFramesWithFile(name);
        SpriteFrame* f = cache->getSpriteFrameByName("icon.png");
        // Stops the test on null, as the lines below dereference the frame.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->getRect(), c.rect);
        EXPECT_EQ(f->isRotated(), c.rotated);
        EXPECT_EQ(f->getOffset(), c.offset);
        EXPECT_EQ(f->getOriginalSize(), c.original);
        ASSERT_NE(f->getTexture(), nullptr);
        EXPECT_EQ(f->getTexture()->getPath(), dir.path() + "sheet.png");
    }
}

// Two 2 by 2 frames side by side, which together cover the 4 by 2 fixture picture. They use the
// key names of format 2.
const char* kTwoFrames =
    "<key>a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
    "<key>b.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string></dict>";

TEST_F(PlistTest, TextureNamedInMetadataIsBesideTheList) {
    dir.write("ui/sheet1.plist", sheet(2, kTwoFrames, "pic_sheet1.png"));
    dir.write("ui/pic_sheet1.png", png);
    // Resolving the texture name through the search paths would hit this text before the real
    // picture in ui/, and the path check below would fail.
    dir.write("pic_sheet1.png", "a decoy at the search root that must not be used");
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("ui/sheet1.plist");
    ASSERT_NE(cache->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("a.png")->getTexture()->getPath(), dir.path() + "ui/pic_sheet1.png");
    EXPECT_NE(cache->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("ui/sheet1.plist"));
}

// Covers the two other sources of a texture name: the realTextureFileName key, and, with no
// metadata at all, the list's own name with its extension changed.
TEST_F(PlistTest, RealTextureNameOrListNameGivesTheTexture) {
    dir.write("ui/real.plist",
              plist(std::string("<dict><key>frames</key><dict>") + kTwoFrames +
                    "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                    "<key>realTextureFileName</key><string>real_tex.png</string></dict></dict>"));
    dir.write("ui/real_tex.png", png);
    // With no format given, the frame is read by the separate number keys of format 0, and
    // ui/plain.plist leads to ui/plain.png.
    dir.write("ui/plain.plist", plist(std::string("<dict><key>frames</key><dict>") +
                                      "<key>c.png</key><dict><key>x</key><integer>0</integer><key>y</key>"
                                      "<integer>0</integer><key>width</key><integer>1</integer>"
                                      "<key>height</key><integer>1</integer></dict></dict></dict>"));
    dir.write("ui/plain.png", png);
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("ui/real.plist");
    cache->addSpriteFramesWithFile("ui/plain.plist");
    ASSERT_NE(cache->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("a.png")->getTexture()->getPath(), dir.path() + "ui/real_tex.png");
    ASSERT_NE(cache->getSpriteFrameByName("c.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("c.png")->getTexture()->getPath(), dir.path() + "ui/plain.png");
}

TEST_F(PlistTest, GivenTextureIsUsedWithoutReadingThePicture) {
    dir.write("enc/sheet.plist", sheet(2, kTwoFrames, "sheet.png"));  // no sheet.png on disk
    Image img;
    ASSERT_TRUE(img.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    RefPtr<Texture2D> tex(new Texture2D());
    // The new object starts with one reference and RefPtr adds its own, so the first is given up
    // here and the pointer becomes the sole owner.
    tex->release();
    ASSERT_TRUE(tex->initWithImage(&img));

    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("enc/sheet.plist", tex.get());
    ASSERT_NE(cache->getSpriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("b.png")->getTexture(), tex.get());
    // The texture passed in is not registered with the texture cache, and the name in the metadata
    // is not looked up; either would show as a count or a failed load.
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);

    // No such list was written and the texture is null; the call comes back normally and leaves a
    // warning.
    cache->addSpriteFramesWithFile("enc/other.plist", nullptr);
    EXPECT_FALSE(loggedWarnings().empty());
}

TEST_F(PlistTest, FramesKeepTheirTextureAfterTheCacheDropsIt) {
    dir.write("s.plist", sheet(2, kTwoFrames, "s.png"));
    dir.write("s.png", png);
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("s.plist");
    TextureCache::getInstance()->removeUnusedTextures();  // the frames still use it
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
    // This drops the cache's own reference even to textures in use. The frames hold references
    // too, so the texture must still answer for its width of 4 below.
    TextureCache::getInstance()->removeAllTextures();
    SpriteFrame* f = cache->getSpriteFrameByName("a.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getTexture()->getPixelsWide(), 4);
}

// A list is added whole or not at all as far as its structure, format and texture go, and a failed
// one is not marked as loaded.
TEST_F(PlistTest, BrokenListsAddNothing) {
    dir.write("tex.png", png);
    dir.write("bad_xml.plist", "<plist><dict><key>frames</key>");
    dir.write("no_frames.plist", plist("<dict><key>metadata</key><dict/></dict>"));
    dir.write("array.plist", plist("<array/>"));
    // Format 7 is refused, although the frames and the texture would otherwise be usable.
    dir.write("bad_format.plist", sheet(7, kTwoFrames, "tex.png"));
    dir.write("no_texture.plist", sheet(2, kTwoFrames, "gone.png"));
    // Here the picture exists but does not decode, unlike the list before it, whose picture is
    // absent.
    dir.write("bad_texture.plist", sheet(2, kTwoFrames, "bad.png"));
    dir.write("bad.png", "garbage");
    auto* cache = SpriteFrameCache::getInstance();
    for (const char* name : {"missing.plist", "bad_xml.plist", "no_frames.plist", "array.plist",
                             "bad_format.plist", "no_texture.plist", "bad_texture.plist"}) {
        SCOPED_TRACE(name);
        clearLoggedWarnings();
        cache->addSpriteFramesWithFile(name);
        EXPECT_FALSE(loggedWarnings().empty());
        // The cache is not emptied between the names, so a frame left behind by an earlier list
        // would show up here as well.
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(name));
    }
    // The missing picture is remembered; once it exists and the textures
    // are purged, the list loads.
    dir.write("gone.png", png);
    cache->addSpriteFramesWithFile("no_texture.plist");
    // The picture is on disk by now, yet the list still fails, because the texture cache remembers
    // the earlier miss.
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    TextureCache::getInstance()->removeAllTextures();
    cache->addSpriteFramesWithFile("no_texture.plist");
    // Purging the textures was enough: the frame cache keeps no memory of its own for a list that
    // was found but lacked its picture.
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
}

// A frame list not found is not looked up again until the search paths
// change or the frames are purged; one asked for by its path in the
// writable folder is found as soon as it is there.
TEST_F(PlistTest, AMissingFrameListIsLookedUpAgainOnlyWhenItMayHaveCome) {
    auto* fu = FileUtils::getInstance();
    testsupport::TempDir home;
    // The fixture restores the search paths but not the writable path, so this test has to save it
    // and put it back itself.
    const std::string saved_home = fu->getWritablePath();
    fu->setWritablePath(home.path());
    dir.write("tex.png", png);
    auto* cache = SpriteFrameCache::getInstance();
    // Pairs a label with the action that must make the cache forget a miss. The folder added to
    // the search paths in the first one holds nothing; the change alone counts.
    const std::pair<const char*, std::function<void()>> forgets[] = {
        {"a search path change", [&] { fu->setSearchPaths({dir.path(), dir.path() + "p/"}); }},
        {"a purge", [&] { cache->removeSpriteFrames(); }},
    };
    for (const auto& forget : forgets) {
        SCOPED_TRACE(forget.first);
        cache->addSpriteFramesWithFile("later.plist");
        dir.write("later.plist", sheet(2, kTwoFrames, "tex.png"));
        cache->addSpriteFramesWithFile("later.plist");
        // The file was written between the two calls, so still not being loaded shows that the
        // second call did not look on disk.
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("later.plist"));
        forget.second();
        cache->addSpriteFramesWithFile("later.plist");
        EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("later.plist"));
        cache->removeSpriteFramesFromFile("later.plist");
        EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("later.plist"));
        dir.remove("later.plist");
        // The list was deleted just above and its memory is purged here, so the next round starts
        // again from a missing file.
        cache->removeSpriteFrames();
    }

    const std::string mine = home.path() + "later.plist";
    cache->addSpriteFramesWithFile(mine);
    // The list lies in the writable folder and the picture in the other one, so the texture is
    // given by its full path instead of a name beside the list.
    home.write("later.plist", sheet(2, kTwoFrames, dir.path() + "tex.png"));
    cache->addSpriteFramesWithFile(mine);
    // Neither a purge nor a path change came between the two calls: a miss under the writable
    // folder is not remembered.
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded(mine));
    fu->setWritablePath(saved_home);
}

TEST_F(PlistTest, MalformedFramesAreSkippedOthersKept) {
    // Two good frames and seven broken ones. 1e39 is a valid double but exceeds the largest float,
    // about 3.4e38. The last has a good rectangle and a one-number offset, which is enough to drop
    // the whole frame.
    std::string frames = std::string(kTwoFrames) +
                         "<key>bad_rect.png</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>"
                         "<key>junk.png</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>"
                         "<key>negative.png</key><dict><key>frame</key><string>{{0,0},{-2,2}}</string></dict>"
                         "<key>beyond_float.png</key><dict><key>frame</key><string>{{0,0},{1e39,2}}</string></dict>"
                         "<key>no_rect.png</key><dict><key>rotated</key><true/></dict>"
                         "<key>not_dict.png</key><string>{{0,0},{1,1}}</string>"
                         "<key>bad_offset.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
                         "<key>offset</key><string>{1}</string></dict>";
    dir.write("m.plist", sheet(2, frames, "m.png"));
    dir.write("m.png", png);
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("m.plist");
    EXPECT_EQ(cache->getSpriteFrameCount(), 2u);
    EXPECT_NE(cache->getSpriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("bad_offset.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("beyond_float.png"), nullptr);
    // At least one warning for each of the seven skipped frames, so none is dropped silently.
    EXPECT_GE(loggedWarnings().size(), 7u);
}

TEST_F(PlistTest, FirstFrameOfANameWinsAndRemovalIsPerList) {
    dir.write("one.plist", sheet(2, kTwoFrames, "t.png"));
    dir.write("two.plist",
              sheet(2,
                    "<key>b.png</key><dict><key>frame</key><string>{{9,9},{1,1}}</string></dict>"
                    "<key>z.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>",
                    "t.png"));
    dir.write("t.png", png);
    auto* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("one.plist");
    cache->addSpriteFramesWithFile("two.plist");
    // The rectangle from one.plist stands, not the 9,9 one from two.plist. The count of three is
    // a.png, b.png and z.png.
    EXPECT_EQ(cache->getSpriteFrameByName("b.png")->getRect(), Rect(2, 0, 2, 2));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);

    // A loaded list is not read again.
    dir.write("one.plist", "now broken");
    clearLoggedWarnings();
    cache->addSpriteFramesWithFile("one.plist");
    // The file now holds text that would fail to parse, so the absence of a warning proves that it
    // was not opened again.
    EXPECT_TRUE(loggedWarnings().empty());

    // Removal takes the frames this list really contributed. Its b.png lost to the earlier one, so
    // that name must survive.
    cache->removeSpriteFramesFromFile("two.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("two.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("z.png"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("b.png"), nullptr);  // it came from one.plist
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("one.plist"));

    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("one.plist"));
}

TEST_F(PlistTest, FramesAddedByHand) {
    dir.write("t.png", png);
    Texture2D* tex = TextureCache::getInstance()->addImage("t.png");
    ASSERT_NE(tex, nullptr);
    auto* cache = SpriteFrameCache::getInstance();
    // Given just a rectangle, the frame counts as untrimmed and its original size is the
    // rectangle's size.
    SpriteFrame* f = SpriteFrame::createWithTexture(tex, Rect(0, 0, 4, 2));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getOriginalSize(), Size(4, 2));
    cache->addSpriteFrame(f, "hand.png");
    // Lets go of whatever the pool was holding, so the frame found next is alive through the
    // cache's own reference.
    AutoreleasePool::getInstance()->clear();
    ASSERT_EQ(cache->getSpriteFrameByName("hand.png"), f);
    cache->removeSpriteFrameByName("hand.png");
    EXPECT_EQ(cache->getSpriteFrameByName("hand.png"), nullptr);
    EXPECT_EQ(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

// ---------------------------------------------------------------------------
// Particle parameter files

const char* kParticle = R"(
<dict>
  <key>maxParticles</key><integer>120</integer>
  <key>duration</key><real>0.5</real>
  <key>particleLifespan</key><real>2</real>
  <key>particleLifespanVariance</key><real>0.25</real>
  <key>startParticleSize</key><real>54</real>
  <key>startParticleSizeVariance</key><real>10</real>
  <key>finishParticleSize</key><real>20</real>
  <key>finishParticleSizeVariance</key><string>3</string>
  <key>speed</key><real>60</real>
  <key>speedVariance</key><real>20</real>
  <key>gravityx</key><real>1.5</real>
  <key>gravityy</key><real>-9</real>
  <key>angle</key><real>90</real>
  <key>emitterType</key><real>0</real>
  <key>sourcePositionx</key><real>160</real>
  <key>sourcePositiony</key><real>240</real>
  <key>startColorRed</key><real>0.76</real>
  <key>startColorAlpha</key><real>1</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark.png</string>
</dict>)";

TEST_F(PlistTest, ParticleParametersAreRead) {
    dir.write("particle/burst.plist", plist(kParticle));
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig("particle/burst.plist", c));
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_FLOAT_EQ(c.startParticleSize, 54);
    EXPECT_FLOAT_EQ(c.startParticleSizeVariance, 10);
    EXPECT_FLOAT_EQ(c.finishParticleSize, 20);
    // This entry is a string in the file, which shows that numbers written as text are accepted.
    EXPECT_FLOAT_EQ(c.finishParticleSizeVariance, 3);
    EXPECT_FLOAT_EQ(c.speed, 60);
    EXPECT_FLOAT_EQ(c.speedVariance, 20);
    EXPECT_EQ(c.gravity, Vec2(1.5f, -9));
    EXPECT_EQ(c.sourcePosition, Vec2(160, 240));
    EXPECT_FLOAT_EQ(c.startColor.r, 0.76f);
    // The file has no green component, and a missing one reads as zero.
    EXPECT_FLOAT_EQ(c.startColor.g, 0);
    EXPECT_EQ(c.blendFunc, BlendFunc::ADDITIVE);
    EXPECT_EQ(c.emitterType, ParticleConfig::GRAVITY);
    EXPECT_FLOAT_EQ(c.emissionRate, 60);  // 120 particles over a 2 s life
    EXPECT_EQ(c.textureFileName, "spark.png");
    // No spark.png was written: the path is worked out beside the parameter file without needing
    // the picture to exist.
    EXPECT_EQ(c.texturePath, dir.path() + "particle/spark.png");
    EXPECT_EQ(c.sourceFile, dir.path() + "particle/burst.plist");
}

// An empty dict is a valid file that gives defaults, while an excessive particle count is cut down
// with a warning instead of failing the load.
TEST_F(PlistTest, ParticleDefaultsAndLimits) {
    dir.write("p/min.plist", plist("<dict/>"));
    dir.write("p/many.plist", plist("<dict><key>maxParticles</key><integer>2000000000</integer>"
                                    "<key>emissionRate</key><real>7</real></dict>"));
    ParticleConfig c;
    ASSERT_TRUE(loadParticleConfig("p/min.plist", c));
    EXPECT_EQ(c.maxParticles, 0);
    EXPECT_EQ(c.duration, -1);
    // With no particles and no lifespan the derived rate must come out as 0, not as the result of
    // dividing zero by zero.
    EXPECT_EQ(c.emissionRate, 0);
    EXPECT_EQ(c.texturePath, "");
    EXPECT_EQ(c.blendFunc, BlendFunc());
    ASSERT_TRUE(loadParticleConfig("p/many.plist", c));
    EXPECT_EQ(c.maxParticles, ParticleCache::kMaxParticlesLimit);
    // A rate given in the file is taken as it stands and is not replaced by the one derived from
    // particle count and lifespan.
    EXPECT_EQ(c.emissionRate, 7);
    EXPECT_FALSE(loggedWarnings().empty());
}

TEST_F(PlistTest, BadParticleFilesFail) {
    dir.write("p/array.plist", plist("<array/>"));
    dir.write("p/broken.plist", "<plist><dict>");
    for (const char* name : {"p/none.plist", "p/array.plist", "p/broken.plist"}) {
        SCOPED_TRACE(name);
        clearLoggedWarnings();
        ParticleConfig c;
        // A mark left in the output beforehand: finding 0 afterwards shows that a failed load
        // resets the config and does not leave old values in it.
        c.maxParticles = 5;
        EXPECT_FALSE(loadParticleConfig(name, c));
        EXPECT_EQ(c.maxParticles, 0);
        EXPECT_FALSE(loggedWarnings().empty());
    }
}

// A file that does not load is not read again until the search paths
// change or the cache is cleared.
TEST_F(PlistTest, ParticleCacheKeepsLoadsAndFailures) {
    auto* cache = ParticleCache::getInstance();
    // The two events after which a remembered failure may be tried again. The first leaves its
    // changed search paths in place for the second round, where p/later.plist still resolves
    // through the temporary folder.
    const std::pair<const char*, std::function<void()>> forgets[] = {
        {"a search path change", [&] { FileUtils::getInstance()->setSearchPaths({dir.path(), dir.path() + "p/"}); }},
        {"a clear", [&] { cache->clear(); }},
    };
    for (const auto& forget : forgets) {
        SCOPED_TRACE(forget.first);
        EXPECT_EQ(cache->get("p/later.plist"), nullptr);
        dir.write("p/later.plist", plist(kParticle));
        // The file exists by now, but the failure was remembered, so the answer stays null until
        // the action below.
        EXPECT_EQ(cache->get("p/later.plist"), nullptr);
        forget.second();
        EXPECT_NE(cache->get("p/later.plist"), nullptr);
        dir.remove("p/later.plist");
        // Drops the loaded entry after its file is gone; otherwise the next round would get it
        // from the cache and its first check would fail.
        cache->clear();
    }

    EXPECT_EQ(cache->get("p/late.plist"), nullptr);
    dir.write("p/late.plist", plist(kParticle));
    cache->clear();
    const ParticleConfig* c = cache->get("p/late.plist");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->maxParticles, 120);
    dir.write("p/late.plist", "changed on disk");
    // The same pointer comes back although the file on disk is now unreadable as a plist, so a
    // loaded config is served from the cache and stays at its address.
    EXPECT_EQ(cache->get("p/late.plist"), c);
    EXPECT_EQ(cache->size(), 1u);
}

}  // namespace

/*
 * Exercises picture decoding, the texture cache and shader program objects against a small PNG
 * fixture and files written to a temporary directory. Names resolve through the FileUtils search
 * paths to a file, whose bytes an Image decodes to RGBA; TextureCache turns that into a Texture2D
 * stored under a key. The cache, the search paths, the autorelease pool and the warning log are
 * process-wide, so the fixture class resets them around each test. Several tests depend on call
 * order, because the cache remembers failed lookups as well as loaded textures until something
 * makes it forget them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/FileUtils.h"
#include "engine/GLProgram.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "support/TempDir.h"

using namespace plat;

namespace {

// Binary mode keeps the PNG bytes exact where text mode would translate line endings. A file that
// cannot be opened yields an empty string rather than an error, which is why SetUp asserts that
// the main fixture is not empty.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(FW_SOURCE_DIR) + "/tests/data/platform/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pointer borrows the string's storage, so the string must outlive its use and stay unmodified
// meanwhile. The length travels separately, since PNG data contains zero bytes.
const unsigned char* bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// GoogleTest builds a fresh object for each test, so the directory and the pixel data are never
// shared between tests; only the singletons carry state over, and SetUp and TearDown deal with
// those.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the next line replaces the list, or TearDown would restore the
        // temporary directory instead of the original paths.
        saved_paths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        // Drops textures left in the cache by earlier tests, so that the exact texture counts
        // checked below start from zero.
        TextureCache::getInstance()->removeAllTextures();
        setLogQuiet(true);
        clearLoggedWarnings();
        rgba = fixture("rgba_4x2.png");
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so the
        // shared state is restored either way.
        ASSERT_FALSE(rgba.empty());
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        // Releases the autoreleased programs and states a test created, so they do not pile up in
        // the pool for the next one.
        AutoreleasePool::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(saved_paths_);
        setLogQuiet(false);
    }
    testsupport::TempDir dir;
    std::string rgba;

private:
    std::vector<std::string> saved_paths_;
};

TEST_F(PictureTest, DecodesRgbaPixelsTopRowFirst) {
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgba), rgba.size()));
    EXPECT_EQ(img.getWidth(), 4);
    EXPECT_EQ(img.getHeight(), 2);
    // Eight pixels of four bytes give 32 values, with the second row starting at index 16. Colours
    // are expected as stored, not multiplied by alpha: the last pixels stay 10, 20, 30, 40 and 50,
    // 60, 70, 80, and the white one with alpha 128 keeps 255 in its colour bytes.
    const std::vector<unsigned char> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                                 255, 255, 255, 128, 0, 0, 0, 255, 0, 0, 0, 0,
                                                 10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(img.getData(), expected);
}

TEST_F(PictureTest, RgbPictureGetsOpaqueAlpha) {
    std::string rgb = fixture("rgb_3x1.png");
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgb), rgb.size()));
    // Three RGB pixels are 9 bytes in the source and 12 after decoding, with 255 inserted after
    // each triple. Code using getData can therefore count on four bytes per pixel for this input
    // too.
    EXPECT_EQ(img.getData(), (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}));
}

TEST_F(PictureTest, HeaderSizeReadWithoutDecoding) {
    int w = 0, h = 0;
    ASSERT_TRUE(Image::readPngSize(bytes(rgba), rgba.size(), w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // Only the first 24 bytes are needed.
    EXPECT_TRUE(Image::readPngSize(bytes(rgba), 24, w, h));
    // In a PNG the height occupies bytes 20 to 23, so 23 bytes cut off its last byte.
    EXPECT_FALSE(Image::readPngSize(bytes(rgba), 23, w, h));
    // At 34 bytes this passes the 24-byte minimum, so the refusal has to come from the signature
    // and not from the length.
    std::string jpeg = "\xFF\xD8\xFF\xE0 not a png at all, long enough";
    EXPECT_FALSE(Image::readPngSize(bytes(jpeg), jpeg.size(), w, h));
}

TEST_F(PictureTest, BadBytesFailWithAWarning) {
    std::string flippedData = rgba;
    // The signature and the IHDR chunk fill bytes 0 to 32, and the next chunk's length and type
    // fill 33 to 40, so inverting from 41 damages that chunk's payload and leaves its framing
    // intact. The size check keeps the loop inside a shorter file.
    for (size_t i = 41; i < 60 && i < flippedData.size(); ++i) flippedData[i] = ~flippedData[i];
    std::string badCrc = rgba;
    // Flipping one bit of the stored checksum leaves all header fields valid, so only a check of
    // the CRC can notice it.
    badCrc[29] ^= 0x01;  // IHDR CRC
    std::string zeroWidth = rgba;
    // Width is a four-byte big-endian number at bytes 16 to 19.
    zeroWidth[16] = zeroWidth[17] = zeroWidth[18] = zeroWidth[19] = 0;
    std::string huge = rgba;  // 65535 x 65535 claimed
    // Clearing the two high bytes and setting the two low ones gives 00 00 FF FF, which is 65535,
    // for width and height alike. At four bytes per pixel that would ask for about 17 GB, so the
    // claim must be refused.
    huge[16] = huge[17] = huge[20] = huge[21] = 0;
    huge[18] = huge[19] = huge[22] = huge[23] = '\xFF';

    // The cuts fall in different parts of the PNG layout: 8 bytes is the bare signature, 30 ends
    // one byte into the header CRC, and 50 ends after the second chunk has begun. Dropping 14
    // bytes takes the 12-byte IEND chunk and two bytes of the CRC before it.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "this is not a picture, just text of some length"},
        {"signature only", rgba.substr(0, 8)},
        {"cut in header", rgba.substr(0, 30)},
        {"cut in data", rgba.substr(0, 50)},
        {"cut in last crc", rgba.substr(0, rgba.size() - 14)},
        {"scrambled data", flippedData},
        {"bad header crc", badCrc},
        {"zero width", zeroWidth},
        {"huge", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Clearing per case ties the warning checked below to this input; otherwise one left by an
        // earlier case would satisfy the check.
        clearLoggedWarnings();
        Image img;
        EXPECT_FALSE(img.initWithImageData(bytes(c.second), c.second.size()));
        EXPECT_TRUE(img.isEmpty());
        EXPECT_EQ(img.getWidth(), 0);
        EXPECT_FALSE(loggedWarnings().empty());
    }
    Image img;
    // A null pointer is refused even when the length claims 100 bytes.
    EXPECT_FALSE(img.initWithImageData(nullptr, 100));
}

TEST_F(PictureTest, FailedDecodeClearsAnEarlierPicture) {
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgba), rgba.size()));
    // The same Image is reused on purpose. Forty bytes hold the whole header, so the size 4 x 2 is
    // readable, yet the failed decode must leave neither the new size nor the old pixels behind.
    EXPECT_FALSE(img.initWithImageData(bytes(rgba), 40));
    EXPECT_TRUE(img.isEmpty());
    EXPECT_EQ(img.getHeight(), 0);
}

TEST_F(PictureTest, ImageFileReadThroughSearchPaths) {
    dir.write("pic/a.png", rgba);
    Image img;
    EXPECT_TRUE(img.initWithImageFile("pic/a.png"));
    EXPECT_EQ(img.getWidth(), 4);
    EXPECT_FALSE(img.initWithImageFile("pic/missing.png"));
}

TEST_F(PictureTest, CacheLoadsOnceByFullPath) {
    dir.write("pic/a.png", rgba);
    auto* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("pic/a.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_EQ(t->getContentSize(), Size(4, 2));
    // The path is the search path joined directly to the name, which works because dir.path() ends
    // with a separator.
    EXPECT_EQ(t->getPath(), dir.path() + "pic/a.png");
    EXPECT_EQ(t->getReferenceCount(), 1);  // only the cache holds it

    EXPECT_EQ(cache->addImage("pic/a.png"), t);
    // The relative name and the full path lead to the same entry, so two spellings of one file
    // cost one texture and the count stays at 1.
    EXPECT_EQ(cache->addImage(dir.path() + "pic/a.png"), t);
    EXPECT_EQ(cache->getTextureForKey("pic/a.png"), t);
    EXPECT_EQ(cache->getTextureForKey(dir.path() + "pic/a.png"), t);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(PictureTest, CacheGivesNullForMissingOrUndecodable) {
    dir.write("pic/bad.png", "not png");
    auto* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage("pic/none.png"), nullptr);
    // Checked before the undecodable file is tried, so the warning can only come from the missing
    // name.
    EXPECT_FALSE(loggedWarnings().empty());
    EXPECT_EQ(cache->addImage("pic/bad.png"), nullptr);
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->getTextureForKey("pic/bad.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

size_t warnings_naming(const std::string& part) {
    size_t n = 0;
    // The comparison adds 1 or 0, so a warning that contains the text twice still counts once. The
    // match is case-sensitive.
    for (const auto& w : loggedWarnings()) n += w.find(part) != std::string::npos;
    return n;
}

// A picture that is missing or does not decode is looked at once and said
// once; it is looked for again after the search paths change or the
// textures are purged.
TEST_F(PictureTest, MissingOrBadPictureIsRememberedAndSaidOnce) {
    auto* cache = TextureCache::getInstance();
    // Each entry is one event that must make the cache forget its failures. The new path list
    // still begins with the test directory, so the same names keep resolving to the same files.
    const std::pair<const char*, std::function<void()>> forgets[] = {
        {"a purge", [&] { cache->removeAllTextures(); }},
        {"a search path change", [&] { FileUtils::getInstance()->setSearchPaths({dir.path(), dir.path() + "pic/"}); }},
    };
    for (const auto& forget : forgets) {
        SCOPED_TRACE(forget.first);
        dir.write("pic/bad.png", "not png");
        // Three loads of each name must leave one warning each, which shows that the second and
        // third are answered from memory.
        for (int use = 0; use < 3; ++use) {
            EXPECT_EQ(cache->addImage("pic/late.png"), nullptr);
            EXPECT_EQ(cache->addImage("pic/bad.png"), nullptr);
        }
        EXPECT_EQ(warnings_naming("pic/late.png"), 1u);
        EXPECT_EQ(warnings_naming("PNG"), 1u);
        // Said again, once, after the warnings are cleared.
        clearLoggedWarnings();
        for (int use = 0; use < 2; ++use) EXPECT_EQ(cache->addImage("pic/late.png"), nullptr);
        EXPECT_EQ(warnings_naming("pic/late.png"), 1u);

        dir.write("pic/late.png", rgba);
        dir.write("pic/bad.png", rgba);
        // Both files are now valid pictures, but the remembered failures still answer until the
        // event below runs.
        EXPECT_EQ(cache->addImage("pic/late.png"), nullptr);
        EXPECT_EQ(cache->addImage("pic/bad.png"), nullptr);
        forget.second();
        EXPECT_NE(cache->addImage("pic/late.png"), nullptr);
        EXPECT_NE(cache->addImage("pic/bad.png"), nullptr);

        // Puts the next pass back at the start: the late file has to be missing again, while the
        // bad one is overwritten at the top of the loop.
        dir.remove("pic/late.png");
        cache->removeAllTextures();
        clearLoggedWarnings();
    }
}

// Whether a picture file is there is looked up once, as its texture is.
TEST_F(PictureTest, APictureFileFoundOrNotIsRememberedUntilThePathsChange) {
    auto* cache = TextureCache::getInstance();
    dir.write("pic/here.png", rgba);
    EXPECT_TRUE(cache->hasPictureFile("pic/here.png"));
    EXPECT_FALSE(cache->hasPictureFile("pic/later.png"));
    EXPECT_FALSE(cache->hasPictureFile(""));
    dir.write("pic/later.png", rgba);
    // The file exists by now, but the earlier negative answer stands, and addImage on the next
    // line follows the same remembered miss.
    EXPECT_FALSE(cache->hasPictureFile("pic/later.png"));
    EXPECT_EQ(cache->addImage("pic/later.png"), nullptr);
    FileUtils::getInstance()->setSearchPaths({dir.path(), dir.path() + "pic/"});
    EXPECT_TRUE(cache->hasPictureFile("pic/later.png"));
    EXPECT_NE(cache->addImage("pic/later.png"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);  // a look for the file loads nothing
}

TEST_F(PictureTest, ImageAddedUnderAKeyIsFoundByIt) {
    auto* cache = TextureCache::getInstance();
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgba), rgba.size()));
    Texture2D* t = cache->addImage(&img, "pic/particle_explode1.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(cache->getTextureForKey("pic/particle_explode1.png"), t);
    // No such file exists, but the cached key answers.
    EXPECT_EQ(cache->addImage("pic/particle_explode1.png"), t);
    // A key already in use returns its existing texture, so adding the image again creates no
    // duplicate.
    EXPECT_EQ(cache->addImage(&img, "pic/particle_explode1.png"), t);

    Image empty;
    // Refused inputs, namely an undecoded image, a null image and an empty key, give null and
    // leave the count at 1.
    EXPECT_EQ(cache->addImage(&empty, "other"), nullptr);
    EXPECT_EQ(cache->addImage(nullptr, "other"), nullptr);
    EXPECT_EQ(cache->addImage(&img, ""), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

// What a name gave is remembered: every way a texture comes or goes is seen
// by the next load of the name, which never hands out a texture the cache
// let go.
TEST_F(PictureTest, NameLoadedAgainAfterTexturesChange) {
    auto* cache = TextureCache::getInstance();
    dir.write("a.png", rgba);
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgba), rgba.size()));
    // The callbacks share one signature so a single loop can run them, though only the first needs
    // the texture pointer. The unused sweep applies here because the cache is the sole holder.
    const std::pair<const char*, std::function<void(Texture2D*)>> changes[] = {
        {"removed", [&](Texture2D* t) { cache->removeTexture(t); }},
        {"removed by its name", [&](Texture2D*) { cache->removeTextureForKey("a.png"); }},
        {"removed unused", [&](Texture2D*) { cache->removeUnusedTextures(); }},
        {"all removed", [&](Texture2D*) { cache->removeAllTextures(); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        Texture2D* old = cache->addImageIfPresent("a.png");
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(cache->addImageIfPresent("a.png"), old);
        change.second(old);
        ASSERT_EQ(cache->getTextureCount(), 0u);
        // The old pointer may dangle by now, so it is not used again. The new one is not compared
        // with it either, since an allocator may hand out the same address twice.
        Texture2D* again = cache->addImageIfPresent("a.png");
        EXPECT_NE(again, nullptr);
        EXPECT_EQ(cache->getTextureCount(), 1u);
        EXPECT_EQ(cache->getTextureForKey("a.png"), again);
        cache->removeAllTextures();
    }

    // A name found missing is found once an image is added under it, and
    // missing again once that goes.
    EXPECT_EQ(cache->addImageIfPresent("made.png"), nullptr);
    // The remembered miss for this name must give way to the added image. No such file was
    // written, so removing the key makes the name missing again.
    Texture2D* made = cache->addImage(&img, "made.png");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache->addImageIfPresent("made.png"), made);
    cache->removeTextureForKey("made.png");
    EXPECT_EQ(cache->addImageIfPresent("made.png"), nullptr);
}

TEST_F(PictureTest, RemovingTextures) {
    dir.write("a.png", rgba);
    dir.write("b.png", rgba);
    dir.write("c.png", rgba);
    auto* cache = TextureCache::getInstance();
    Texture2D* a = cache->addImage("a.png");
    Texture2D* b = cache->addImage("b.png");
    ASSERT_NE(cache->addImage("c.png"), nullptr);
    // The extra reference is what separates b from a and c: the cache's one plus this one makes 2,
    // so the sweep below spares b and drops the others.
    RefPtr<Texture2D> held(b);  // a sprite using it

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("b.png"), b);
    EXPECT_EQ(b->getReferenceCount(), 2);

    cache->removeTexture(b);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getPixelsWide(), 4);  // still alive for its holder
    EXPECT_EQ(held->getReferenceCount(), 1);
    // Passing b is valid only because held still owns it; the cache has already given up its
    // reference.
    cache->removeTexture(b);  // not cached: nothing happens
    cache->removeTexture(nullptr);

    // The earlier pointer went stale when the sweep dropped its texture, so it must be fetched
    // again before use.
    a = cache->addImage("a.png");
    ASSERT_NE(a, nullptr);
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    cache->removeTextureForKey("never.png");
}

TEST_F(PictureTest, TextureNeedsADecodedImage) {
    Texture2D t;
    Image empty;
    EXPECT_FALSE(t.initWithImage(nullptr));
    EXPECT_FALSE(t.initWithImage(&empty));
    Image img;
    ASSERT_TRUE(img.initWithImageData(bytes(rgba), rgba.size()));
    // The two refused attempts do not spoil the object: the same texture still initialises from a
    // decoded image.
    EXPECT_TRUE(t.initWithImage(&img));
    EXPECT_EQ(t.getContentSizeInPixels(), Size(4, 2));
}

// Shader programs and their states.

TEST_F(PictureTest, ProgramFromFilesNeedsBothFiles) {
    // Plain words serve as shader text, so creation has to keep the sources as read without
    // compiling them.
    dir.write("shader/gray.vsh", "vertex");
    dir.write("shader/gray.fsh", "fragment");
    dir.write("shader/empty.fsh", "");
    auto* p = GLProgram::createWithFilenames("shader/gray.vsh", "shader/gray.fsh");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getVertexSource(), "vertex");
    EXPECT_EQ(p->getFragmentSource(), "fragment");
    EXPECT_EQ(p->getVertexFile(), "shader/gray.vsh");
    // The program comes back autoreleased: the pool holds it, and a caller that needs it after the
    // pool is cleared must take a reference.
    EXPECT_TRUE(AutoreleasePool::getInstance()->contains(p));

    EXPECT_EQ(GLProgram::createWithFilenames("shader/gray.vsh", "shader/none.fsh"), nullptr);
    EXPECT_EQ(GLProgram::createWithFilenames("shader/none.vsh", "shader/gray.fsh"), nullptr);
    // An empty source file is treated like a missing one and gives no program.
    EXPECT_EQ(GLProgram::createWithFilenames("shader/gray.vsh", "shader/empty.fsh"), nullptr);
    EXPECT_FALSE(loggedWarnings().empty());
}

TEST_F(PictureTest, ProgramFromSourcesRecordsBindingsLinkAndUpdates) {
    EXPECT_EQ(GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, ""), nullptr);
    EXPECT_EQ(GLProgram::createWithByteArrays(nullptr, "f"), nullptr);

    auto* p = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, "blur");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->getVertexSource().find("a_position"), std::string::npos);
    // Bindings come before link, as in OpenGL, where an attribute location set afterwards has no
    // effect until the next link.
    p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
    p->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    EXPECT_FALSE(p->isLinked());
    EXPECT_TRUE(p->link());
    p->updateUniforms();
    EXPECT_TRUE(p->isLinked());
    EXPECT_EQ(p->getUniformUpdateCount(), 1);
    EXPECT_EQ(p->getAttribLocation("a_position"), 0);
    EXPECT_EQ(p->getAttribLocation("a_color"), 1);
    EXPECT_EQ(p->getAttribLocation("a_texCoord"), 2);
    // A name that was never bound reports -1, the value OpenGL uses for an unknown attribute.
    EXPECT_EQ(p->getAttribLocation("a_other"), -1);
}

TEST_F(PictureTest, SharedStatePerProgramKeepsUniforms) {
    auto* p = GLProgram::createWithByteArrays("v", "f");
    ASSERT_NE(p, nullptr);
    GLProgramState* s = GLProgramState::getOrCreateWithGLProgram(p);
    ASSERT_NE(s, nullptr);
    AutoreleasePool::getInstance()->clear();  // the shared state keeps its program
    // The pointer p is still usable only because the state holds a reference, and the state itself
    // must outlive the pool too. Asking again for the same program returns the same object.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(p), s);
    EXPECT_EQ(s->getGLProgram(), p);

    s->setUniformVec2("resolution", Vec2(200, 200));
    s->setUniformFloat("blurRadius", 1.0f);
    s->setUniformFloat("sampleNum", 3.0f);
    // A second set under the same name replaces the value, so 5 and not 3 is read back below.
    s->setUniformFloat("sampleNum", 5.0f);
    s->setUniformVec3("v3", Vec3(1, 2, 3));
    s->setUniformVec4("v4", 1, 2, 3, 4);
    EXPECT_EQ(s->getUniformVec2("resolution"), Vec2(200, 200));
    EXPECT_EQ(s->getUniformFloat("blurRadius"), 1.0f);
    EXPECT_EQ(s->getUniformFloat("sampleNum"), 5.0f);
    // The size is the number of float components in use, and v holds them in order, so index 3 is
    // the fourth value passed in.
    EXPECT_EQ(s->getUniform("v3")->size, 3);
    EXPECT_EQ(s->getUniform("v4")->v[3], 4.0f);
    EXPECT_EQ(s->getUniform("missing"), nullptr);
    // The second argument is returned when the name was never set, whereas getUniform reports the
    // same case with null.
    EXPECT_EQ(s->getUniformFloat("missing", -1.0f), -1.0f);

    // Unlike the shared lookup, create gives a separate state with no uniforms, even though the
    // shared one for this program already has several.
    GLProgramState* own = GLProgramState::create(p);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, s);
    EXPECT_TRUE(own->getUniforms().empty());
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(nullptr), nullptr);
    EXPECT_EQ(GLProgramState::create(nullptr), nullptr);
}

}  // namespace

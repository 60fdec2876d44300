/*
 * Writes small sprite sheets and pictures into the writable directory and loads them through PUI,
 * to pin down when a picture is unscrambled and which textures are removed by node name. The
 * pictures start from one real PNG, which can be padded with an extra chunk and then have its
 * bytes inverted inside the scramble window. The fixture puts the writable directory on the search
 * path, so the tests can use relative names. The frame and texture caches are shared singletons,
 * so a test that loads the same sheet repeatedly has to clear both in between.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CoreTest.h"
#include "common/PUI.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace {

// PNG readers check this sum, so the inserted chunk needs a correct one. The subtraction turns the
// low bit into a mask: 1 gives all ones and applies the polynomial, 0 gives zero and leaves a
// plain shift.
uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG stores its integers with the highest byte first. 1008 is 0x3F0 and becomes the bytes 00 00
// 03 F0.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A 4x2 PNG; with padding, a text chunk of that size follows the header so
// the file outgrows the scrambled window.
std::string png(size_t padding) {
    std::string bytes = plat::FileUtils::getInstance()->getStringFromFile("platform/rgba_4x2.png");
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, which has to stay
    // first. A shorter input has no complete header to insert after and is returned as it is.
    if (padding == 0 || bytes.size() < 33) return bytes;
    const std::string body = "tEXt" + std::string("Comment") + '\0' + std::string(padding, 'x');
    // The length field leaves out the four type bytes while the checksum includes them. A padding
    // of 1000 makes a body of 4 + 7 + 1 + 1000 = 1012 bytes and a stored length of 1008.
    const std::string chunk = be32(static_cast<uint32_t>(body.size() - 4)) + body + be32(crc32(body));
    return bytes.substr(0, 33) + chunk + bytes.substr(33);
}

// Inverting a byte twice gives it back, so the same operation scrambles and restores. The end is
// capped at the file size, so a short file is inverted from the window start to its last byte.
std::string scrambled(std::string bytes) {
    for (size_t i = PUI::SCRAMBLE_WINDOW_START; i < std::min(bytes.size(), PUI::SCRAMBLE_WINDOW_END); ++i) {
        bytes[i] = static_cast<char>(~static_cast<unsigned char>(bytes[i]));
    }
    return bytes;
}

std::string sheet_plist(const std::string& picture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>core_a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string></dict>"
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           picture + "</string></dict></dict></plist>\n";
}

class SheetTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        plat::FileUtils::getInstance()->addSearchPath(writablePath(), true);
    }
    // Both caches have to go: a frame left from an earlier entry would make the next lookup
    // succeed even if its own load failed.
    static void clearCaches() {
        plat::SpriteFrameCache::getInstance()->removeSpriteFrames();
        plat::TextureCache::getInstance()->removeAllTextures();
    }
};

TEST_F(SheetTest, OnlyASingleEMarksAScrambledSheet) {
    // Without more than 33 bytes the padding would be skipped without a word and the sheet would
    // not be the long one intended.
    ASSERT_GT(png(0).size(), 33u);
    writableDir().write("pic/sheet.plist", sheet_plist("sheet.png"));
    writableDir().write("pic/sheet.png", scrambled(png(1000)));
    const std::pair<const char*, bool> cases[] = {
        {"pic/sheet,E", true}, {"pic/sheet,e", true}, {"pic/sheet,EE", false},
        {"pic/sheet,X", false}, {"pic/sheet", false}, {"pic/sheet,", false},
    };
    // The picture on disk is scrambled for the whole loop, so an entry that does not ask for
    // decoding hands over an unreadable picture and yields no frame.
    for (const auto& [entry, loads] : cases) {
        clearCaches();
        PUI::of_add_cache(entry);
        EXPECT_EQ(plat::SpriteFrameCache::getInstance()->getSpriteFrameByName("core_a.png") != nullptr, loads)
            << entry;
    }
}

TEST_F(SheetTest, PlainSheetLoadsItsOwnPicture) {
    writableDir().write("pic/plain.plist", sheet_plist("plain.png"));
    writableDir().write("pic/plain.png", png(0));
    PUI::of_add_cache("pic/plain");
    EXPECT_NE(plat::SpriteFrameCache::getInstance()->getSpriteFrameByName("core_a.png"), nullptr);
}

TEST_F(SheetTest, DecodeRestoresTheWindowWhereverTheFileEnds) {
    const std::string big = png(1000);
    const std::string small = png(0);
    ASSERT_GT(big.size(), PUI::SCRAMBLE_WINDOW_END);
    ASSERT_LT(small.size(), PUI::SCRAMBLE_WINDOW_END);
    // The long file runs past the window and the short one ends before the window does, as the two
    // assertions above make sure.
    for (const std::string& bytes : {big, small}) {
        writableDir().write("pic/s.png", scrambled(bytes));
        plat::Texture2D* texture = PUI::of_get_texture_decode("pic/s.png");
        ASSERT_NE(texture, nullptr) << bytes.size();
        EXPECT_EQ(texture->getPixelsWide(), 4);
        EXPECT_EQ(texture->getPixelsHigh(), 2);
    }
    writableDir().write("pic/p.png", big);  // not scrambled: the window breaks it
    EXPECT_EQ(PUI::of_get_texture_decode("pic/p.png"), nullptr);
    EXPECT_EQ(PUI::of_get_texture_decode("pic/missing.png"), nullptr);
}

TEST_F(SheetTest, RemoveTextureByNameEndMatchesSuffixesOnly) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {{"bg_sheet", true}, {"_sheet", true}, {"_sheet_x", false}, {"my_sheet_big", false}};
    plat::RefPtr<plat::Node> root(plat::Node::create());
    std::vector<std::string> keys;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string file = "pic/t" + std::to_string(i) + ".png";
        writableDir().write(file, png(0));
        plat::Sprite* sprite = plat::Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        sprite->setName(cases[i].name);
        // Every other sprite one level deeper: the walk goes through children.
        (i % 2 ? root->getChildren().front() : root.get())->addChild(sprite);
        // The cache key is noted while the texture is known to be loaded; later checks ask the
        // cache by key, whatever the sprites still hold.
        keys.push_back(sprite->getTexture()->getPath());
    }
    auto* cache = plat::TextureCache::getInstance();

    PUI::of_remove_texture_by_name_end(root.get(), "");
    for (const std::string& key : keys) EXPECT_NE(cache->getTextureForKey(key), nullptr);

    // A name equal to the suffix counts as a match, while the same text at the start or in the
    // middle does not.
    PUI::of_remove_texture_by_name_end(root.get(), "_sheet");
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(cache->getTextureForKey(keys[i]) == nullptr, cases[i].removed) << cases[i].name;
    }
}

}  // namespace

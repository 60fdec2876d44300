/*
 * Checks the engine's text measuring, widgets, particles and drawing nodes by building each one in
 * code and reading back its size, position, file names and reported events. The plain measuring
 * tests call free functions, while the others use a fixture that points file lookup at a temporary
 * directory and empties the shared caches. Timed behaviour is advanced with frames(n), and the
 * drag tests feed touches through the view. Frame counts rest on 60 frames a second, so 12 frames
 * are 0.2 s. Many of the named pictures are never written, because the picture widgets keep a name
 * whether or not it loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MotionStreak.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/UI.h"
#include "support/SceneTest.h"
#include "support/TempDir.h"

using namespace plat;

namespace {

// A 4 x 2 RGBA picture.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x02\x08\x06"
    "\x00\x00\x00\x7f\xa8\x7d\x63\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x19\x33\xa0"
    "\x0b\x00\x00\x0f\x21\x0f\xf1\x04\x37\xc6\x9f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// GoogleTest builds a new fixture object for each test, so dir and saved_paths_ are not shared
// between tests. The caches and the search paths belong to singletons that outlive a test, which
// is why they are reset by hand on both sides.
class WidgetTest : public plat_test::SceneTest {
protected:
    // The old search paths are read before they are replaced; the other way round, TearDown would
    // put back the temporary directory. The texture and particle caches are emptied so that an
    // entry left under some name cannot stand in for a file this test did not write.
    void SetUp() override {
        SceneTest::SetUp();
        saved_paths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        TextureCache::getInstance()->removeAllTextures();
        ParticleCache::getInstance()->clear();
        setLogQuiet(true);
    }
    // The base class tears down first and the caches are emptied after it. Sprite frames are
    // dropped only here, so a test that registers one relies on this step to keep it from the next
    // test. Logging is switched on outright, not returned to a remembered state.
    void TearDown() override {
        SceneTest::TearDown();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        ParticleCache::getInstance()->clear();
        FileUtils::getInstance()->setSearchPaths(saved_paths_);
        setLogQuiet(false);
    }
    // As a member it is destroyed after TearDown has run, by which time the search paths no longer
    // name it. Paths given to dir.write are the same relative names the tests later load by.
    testsupport::TempDir dir;

private:
    // Filled by SetUp and put back by TearDown, so later tests in the process do not search this
    // test's directory.
    std::vector<std::string> saved_paths_;
};

// --- text measuring ------------------------------------------------------------------

struct MeasureCase {
    // Handed to SCOPED_TRACE, so a failing row is named in the output.
    const char* name;
    std::string text;
    float size;
    // 0 means no limit: the text then breaks only at its own line breaks.
    float maxWidth;
    // Width of the widest line, and 1.2 times the font size in height for each line.
    Size expected;
};

// An ASCII character is 0.55 of the font size wide and any other code point a full size. So "abc"
// at 20 gives 3 * 11 = 33, and the mixed row at 10 gives 5.5 + 10 = 15.5. A byte that belongs to
// no complete UTF-8 sequence counts as a full-width code point: the cut sequence is 5.5 + 2 * 10 =
// 25.5. Empty text has no lines at all, so its height is 0 and not 12.
TEST(TextMeasure, WidthsByCodePointAndLinesByBreaks) {
    const std::vector<MeasureCase> cases = {
        {"ascii", "abc", 20, 0, Size(33, 24)},
        {"two CJK code points", "\xe4\xbd\xa0\xe5\xa5\xbd", 20, 0, Size(40, 24)},
        {"mixed", "a\xe4\xbd\xa0", 10, 0, Size(15.5f, 12)},
        {"two-byte code point", "\xc3\xa9t\xc3\xa9", 10, 0, Size(25.5f, 12)},
        {"two lines, the wider counts", "ab\ncde", 10, 0, Size(16.5f, 24)},
        {"trailing break adds a line", "ab\n", 10, 0, Size(11, 24)},
        {"empty", "", 10, 0, Size(0, 0)},
        {"stray bytes count one each", "\xff\xfe", 10, 0, Size(20, 12)},
        {"cut sequence", "a\xe4\xbd", 10, 0, Size(25.5f, 12)},
        {"wrapped at the space", "hello world", 10, 40, Size(27.5f, 24)},
        {"fits without wrapping", "hello world", 10, 70, Size(60.5f, 12)},
        {"long word broken", "abcdefghij", 10, 20, Size(16.5f, 48)},
        {"CJK breaks anywhere", "\xe4\xbd\xa0\xe5\xa5\xbd\xe5\x90\x97", 10, 25, Size(20, 24)},
    };
    // For the broken long word, three letters take 16.5 of the 20 allowed and a fourth would make
    // 22, so ten letters fill four lines and 4 * 12 = 48. The three CJK characters fit two to a
    // line within 25, giving 20 by 24 without any space to break at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Size s = measureText(c.text, c.size, c.maxWidth);
        // Sides are compared one by one with a small float tolerance, because multiples of 0.55
        // are not exact in binary.
        EXPECT_FLOAT_EQ(s.width, c.expected.width);
        EXPECT_FLOAT_EQ(s.height, c.expected.height);
    }
}

// One kept measure handed to labels of other sizes, boxes and kinds: each
// shows what it would measure on its own.
TEST_F(WidgetTest, KeptMeasureServesOnlyTheSizeAndWidthItWasTakenAt) {
    // For a bitmap row, size and box are unused: the label is made from the font file name alone.
    struct Case {
        const char* name;
        bool bitmap;
        float size;
        Size box;
    };
    // The order matters, since all rows share one measure. The second row can reuse what the first
    // one took, each of the next three differs in size, width or kind, and the last returns to the
    // first settings after the measure has served others.
    const Case cases[] = {
        {"taken", false, 10, Size::ZERO},          {"same again", false, 10, Size::ZERO},
        {"other font size", false, 20, Size::ZERO}, {"wrapped in a box", false, 10, Size(40, 0)},
        {"bitmap font", true, 0, Size::ZERO},       {"first one again", false, 10, Size::ZERO},
    };
    const std::string text = "hello world";
    // Lives outside the loop so that it carries over from one label to the next. Declared inside,
    // it would start fresh each time and a stale result could not show.
    TextMeasure kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference label measures its text by itself, without the kept measure, so the
        // expected size never depends on the earlier rows.
        Label* fresh = c.bitmap ? Label::createWithBMFont("f.fnt", text)
                                : Label::createWithSystemFont(text, "Arial", c.size, c.box);
        Label* shown = c.bitmap ? Label::createWithBMFont("f.fnt", "")
                                : Label::createWithSystemFont("", "Arial", c.size, c.box);
        // The label starts with an empty string, so its size after this call comes from the text
        // and the measure passed here.
        shown->setString(text, kept);
        EXPECT_EQ(shown->getContentSize(), fresh->getContentSize());
    }
}

TEST(TextMeasure, WrapKeepsWordsAndDropsSpacesAtBreaks) {
    // At 10, "hello big" is nine characters, 9 * 5.5 = 49.5, which is over 45, and so is "big
    // world". Each word therefore gets its own line, and the spaces at the breaks are dropped, not
    // carried to the next line.
    EXPECT_EQ(wrapText("hello big world", 10, 45), (std::vector<std::string>{"hello", "big", "world"}));
    EXPECT_EQ(wrapText("ab cd", 10, 0), (std::vector<std::string>{"ab cd"}));
    EXPECT_EQ(wrapText("abcdefghij", 10, 20), (std::vector<std::string>{"abc", "def", "ghi", "j"}));
    // Two breaks in a row keep the empty line between them, so wrapping must not skip empty lines.
    EXPECT_EQ(wrapText("a\n\nb", 10, 100), (std::vector<std::string>{"a", "", "b"}));
    // Length counts code points, with a stray byte as one: "a", one CJK character and \xff make 3,
    // although they take five bytes.
    EXPECT_EQ(utf8Length("a\xe4\xbd\xa0\xff"), 3u);
    // The prefix is counted in code points too, so asking for one returns all three bytes of the
    // first character instead of cutting it.
    EXPECT_EQ(utf8Prefix("\xe4\xbd\xa0\xe5\xa5\xbd", 1), "\xe4\xbd\xa0");
}

// The steps build on each other: every size below depends on the string, font size and area left
// by the calls before it.
TEST_F(WidgetTest, TextSizeFollowsItsStringFontAndArea) {
    ui::Text* t = ui::Text::create("Hello", "Arial", 20);
    // Five ASCII characters at 20 are 5 * 11 = 55 wide, and one line is 24 high.
    EXPECT_EQ(t->getContentSize(), Size(55, 24));
    t->setString("\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_EQ(t->getContentSize(), Size(40, 24));
    t->setFontSize(10);
    EXPECT_EQ(t->getContentSize(), Size(20, 12));
    // A layout's size does not override the measured text...
    t->setContentSize(Size(300, 300));
    EXPECT_EQ(t->getContentSize(), Size(20, 12));
    // ...a text area does, and a long text wraps inside it.
    t->setTextAreaSize(Size(15, 50));
    EXPECT_EQ(t->getContentSize(), Size(15, 50));
    // Two characters of width 10 make 20, more than the area's 15, so they take a line each.
    EXPECT_EQ(t->getVirtualRenderer()->getLines().size(), 2u);
    // Without adapting, the box is the custom size; the text's own size
    // is still there to fit it by.
    t->ignoreContentAdaptWithSize(false);
    // The same call that was ignored earlier now sets the size, because adapting to the text has
    // been switched off.
    t->setContentSize(Size(80, 40));
    t->setString("abcdefghijklmnopqrst");
    EXPECT_EQ(t->getContentSize(), Size(80, 40));
    // Twenty letters at 10 are 20 * 5.5 = 110 in one line. The earlier text area of 15 does not
    // wrap this measure.
    EXPECT_EQ(t->getAutoRenderSize(), Size(110, 12));
}

// Setting the box it has measures nothing new, unless its size was set by
// hand since.
TEST_F(WidgetTest, LabelGivenItsOwnBoxAgainKeepsOrRestoresItsMeasuredSize) {
    Label* l = Label::createWithSystemFont("hello world", "Arial", 10, Size(40, 0));
    const Size measured = l->getContentSize();
    // Sets a size that differs from the measured one, so that the next call has something to
    // restore. An early return on equal dimensions alone would leave the label at 1 by 1.
    l->setContentSize(Size(1, 1));
    l->setDimensions(40, 0);
    EXPECT_EQ(l->getContentSize(), measured);
}

// System fonts measure the text or take the box, character maps multiply a fixed cell by the
// string length, and bitmap fonts use a nominal size. None of the font files named here has to
// exist for the size to be right.
TEST_F(WidgetTest, LabelKindsMeasureTheirOwnWay) {
    Label* wrapped = Label::createWithSystemFont("hello world", "Arial", 10, Size(40, 0));
    // The width is that of the box, not the 27.5 of the widest line. A box height of 0 leaves the
    // height to the text: two lines of 12.
    EXPECT_EQ(wrapped->getContentSize(), Size(40, 24));
    Label* boxed = Label::createWithSystemFont("hi", "Arial", 10, Size(100, 50));
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));
    Label* digits = Label::createWithCharMap("pic_number/missing.png", 22, 32, '+');
    digits->setString("+120");
    // Four characters in 22 by 32 cells give 4 * 22 = 88, and the height stays one cell.
    EXPECT_EQ(digits->getContentSize(), Size(88, 32));
    EXPECT_EQ(digits->getCharMapFile(), "pic_number/missing.png");
    // The same cell rule applies, 2 * 17 = 34, but this kind anchors at its corner, which changes
    // where a given position puts it.
    LabelAtlas* atlas = LabelAtlas::create("12", "pic_number/n.png", 17, 21, '0');
    EXPECT_EQ(atlas->getContentSize(), Size(34, 21));
    EXPECT_EQ(atlas->getAnchorPoint(), Vec2::ZERO);
    ui::TextBMFont* fnt = ui::TextBMFont::create("ab", "fonts/missing.fnt");
    EXPECT_EQ(fnt->getFntFile(), "fonts/missing.fnt");
    // The font file did not load, so the size is the one plain text has at the nominal font size.
    EXPECT_EQ(fnt->getContentSize(), measureText("ab", Label::kBMFontNominalSize));
    ui::TextAtlas* ta = ui::TextAtlas::create("007", "pic/n.png", 10, 14, "0");
    EXPECT_EQ(ta->getContentSize(), Size(30, 14));
}

// --- sprites and picture widgets ----------------------------------------------------------

TEST_F(WidgetTest, SpriteKeepsWhatItWasMadeFrom) {
    // Besides a readable picture there is a file that exists but does not decode, since a failed
    // decode must give null just as a missing file does.
    dir.write("pic/a.png", kPng);
    dir.write("pic/broken.png", "not a picture");
    EXPECT_EQ(Sprite::create("pic/missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("pic/broken.png"), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    Sprite* s = Sprite::create("pic/a.png");
    // ASSERT, not EXPECT: it leaves the test here, before a null sprite would be dereferenced. The
    // later ASSERT lines on pointers serve the same purpose.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_EQ(s->getResourceName(), "pic/a.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 4, 2));

    // A picture that does not load leaves the sprite as it was.
    s->setTexture("pic/missing.png");
    EXPECT_EQ(s->getResourceName(), "pic/a.png");
    EXPECT_NE(s->getTexture(), nullptr);

    // The frame is cut from the texture the sprite has already loaded. Its rectangle is 2 by 2,
    // while the last argument gives an original size of 3 by 3, so the two can be told apart
    // below.
    Texture2D* tex = s->getTexture();
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(tex, Rect(1, 0, 2, 2), false, Vec2::ZERO, Size(3, 3)), "part.png");
    Sprite* f = Sprite::createWithSpriteFrameName("part.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getContentSize(), Size(3, 3));  // the untrimmed size
    EXPECT_EQ(f->getResourceName(), "part.png");
    EXPECT_TRUE(f->isResourceFrame());

    // Back to the whole picture: the rectangle and size follow.
    f->setTexture("pic/a.png");
    EXPECT_EQ(f->getContentSize(), Size(4, 2));
    EXPECT_EQ(f->getResourceName(), "pic/a.png");
    // Switching to the frame replaces the rectangle and the recorded name together. The rectangle
    // is the trimmed 2 by 2 area, although the content size of such a sprite is 3 by 3.
    f->setSpriteFrame("part.png");
    EXPECT_EQ(f->getTextureRect(), Rect(1, 0, 2, 2));
    EXPECT_EQ(f->getResourceName(), "part.png");
}

// Only the normal picture is written to disk. The other two keep their file names but get no
// renderer, so the names can be checked without the pictures.
TEST_F(WidgetTest, ButtonRecordsPicturesAndShowsItsState) {
    dir.write("pic/up.png", kPng);
    ui::Button* b = ui::Button::create("pic/up.png", "pic/missing_down.png", "pic/missing_off.png");
    EXPECT_EQ(b->getNormalFile(), "pic/up.png");
    EXPECT_EQ(b->getPressedFile(), "pic/missing_down.png");
    EXPECT_EQ(b->getDisabledFile(), "pic/missing_off.png");
    EXPECT_NE(b->getRendererNormal(), nullptr);
    EXPECT_EQ(b->getRendererClicked(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size(4, 2));  // from the picture that loaded
    b->setContentSize(Size(120, 60));           // a layout's size still applies
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
    EXPECT_TRUE(b->isTouchEnabled());

    b->setEnabled(false);
    EXPECT_EQ(b->getLook(), ui::Button::Look::DISABLED);
    // The shown file follows the state even when that state's picture did not load; it does not
    // fall back to the normal one.
    EXPECT_EQ(b->getShownFile(), "pic/missing_off.png");
    b->setEnabled(true);
    EXPECT_EQ(b->getLook(), ui::Button::Look::NORMAL);
    // Brightness changes only the look. The button turns to its disabled picture but still counts
    // as enabled, unlike after setEnabled(false), which changes both.
    b->setBright(false);
    EXPECT_EQ(b->getLook(), ui::Button::Look::DISABLED);
    EXPECT_TRUE(b->isEnabled());

    b->setTitleText("Play");
    b->setTitleFontSize(30);
    b->setTitleColor(Color3B::RED);
    EXPECT_EQ(b->getTitleText(), "Play");
    // The title is measured at 30, the size set after the text, so a later font size has to
    // measure the title again.
    EXPECT_EQ(b->getTitleRenderer()->getContentSize(), measureText("Play", 30));
    EXPECT_EQ(b->getTitleColor(), Color3B::RED);

    // An image view is created even when its picture is missing, where Sprite::create returns
    // null. Callers have to check the renderer, not the widget.
    ui::ImageView* img = ui::ImageView::create("pic/none.png");
    EXPECT_EQ(img->getTextureFile(), "pic/none.png");
    EXPECT_EQ(img->getRenderer(), nullptr);
}

// --- lists and scrolling --------------------------------------------------------------------

ui::Widget* item(const std::string& name, float w, float h) {
    // A layout is used because it anchors at (0, 0), so an item's position is its bottom left
    // corner and the expected positions need no offset for size.
    auto* i = ui::Layout::create();
    i->setName(name);
    i->setContentSize(Size(w, h));
    return i;
}

// Reads the list's own item order, not the order or position of the child nodes.
std::vector<std::string> names(const ui::ListView* l) {
    std::vector<std::string> out;
    for (ui::Widget* w : l->getItems()) out.push_back(w->getName());
    return out;
}

TEST_F(WidgetTest, ListViewKeepsItemOrderAndLaysThemOutTopDown) {
    auto* list = ui::ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    scene->addChild(list);
    list->pushBackCustomItem(item("a", 200, 100));
    list->pushBackCustomItem(item("b", 200, 150));
    // Index 0 puts c before the two items already there, so the order of insertion and the order
    // of items differ from here on.
    list->insertCustomItem(item("c", 200, 50), 0);
    list->insertCustomItem(item("d", 200, 50), 99);  // past the end: appended
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);
    // An index one past the last item or below zero gives null.
    EXPECT_EQ(list->getItem(4), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);

    // 50 + 100 + 150 + 50 plus three margins.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 380));
    // The view is 300 high and the content 380, so showing the top means moving the container down
    // by 300 - 380 = -80.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -80));  // shows the first item
    // Layout children anchor at (0, 0): c on top, then a below it.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(0, 330));
    // Positions count down from the top of the container: c sits at 380 - 50 = 330, then a margin
    // of 10 and the height of 100 put a at 220. The last item ends at 0.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 220));
    EXPECT_EQ(list->getItem(3)->getPosition(), Vec2(0, 0));

    list->removeItem(1);
    list->removeItem(7);  // out of range: nothing
    EXPECT_EQ(names(list), (std::vector<std::string>{"c", "b", "d"}));
    // Without a, the items need 50 + 150 + 50 and two margins, 270 in all. The container never
    // gets smaller than the view, so it is 300.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));  // 270 rises to the view
    list->getItem(0)->removeFromParent();                     // taken away directly
    // Removing the node through its parent bypasses the list's own methods. After this layout pass
    // the item list no longer holds it.
    list->doLayout();
    EXPECT_EQ(names(list), (std::vector<std::string>{"b", "d"}));
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    // A widget added as a child (as a layout file does) becomes an item.
    list->addChild(item("e", 200, 50));
    EXPECT_EQ(names(list), (std::vector<std::string>{"e"}));
}

TEST_F(WidgetTest, ListViewJumpsToAnItemWithinTheScrollRange) {
    auto* list = ui::ListView::create();
    // Ten items of 100 without margins make a container of 1000 in a view of 200, so the
    // container's y can run from -800 to 0.
    list->setContentSize(Size(100, 200));
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item(std::to_string(i), 100, 100));
    // Item 5 spans 400..500 from the bottom of the 1000 high container.
    list->jumpToItem(5, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    // The item's middle is at 450 and the view's middle at 100, so the container moves to 100 -
    // 450 = -350.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -350));
    // The last one cannot go to the middle: the container stops at its edge.
    list->jumpToItem(9, Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
    // Item 9 spans 0 to 100 with its middle at 50. Centring it would need 100 - 50 = 50, which is
    // above the limit of 0.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, 0));
    list->jumpToItem(0, Vec2(0, 1), Vec2(0, 1));
    // The anchors name the top edges here: 200 for the view less 1000 for the item gives -800.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -800));

    auto* row = ui::ListView::create();
    row->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    row->setContentSize(Size(300, 100));
    row->setGravity(ui::ListView::Gravity::BOTTOM);
    row->pushBackCustomItem(item("x", 120, 40));
    row->pushBackCustomItem(item("y", 120, 60));
    // In a row the items run from the left, so the second starts at the first one's width. Bottom
    // gravity puts y at 0 for items of differing heights.
    EXPECT_EQ(row->getItem(1)->getPosition(), Vec2(120, 0));
    EXPECT_EQ(row->getInnerContainerSize(), Size(300, 100));
}

TEST_F(WidgetTest, ScrollViewPercentsMapToTheInnerContainer) {
    auto* sv = ui::ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setDirection(ui::ScrollView::Direction::BOTH);
    sv->setInnerContainerSize(Size(600, 1000));
    sv->setInnerContainerSize(Size(50, 50));  // never smaller than the view
    EXPECT_EQ(sv->getInnerContainerSize(), Size(200, 200));
    sv->setInnerContainerSize(Size(600, 1000));
    struct Case {
        Vec2 percent;
        Vec2 position;
    };
    // The container may move 400 across and 800 up. Vertical 0 percent is the top, y = -800, and
    // 100 percent is the bottom, y = 0. So 25 percent gives -800 + 200 = -600, while 50 percent
    // across gives -200.
    const std::vector<Case> cases = {
        {Vec2(0, 0), Vec2(0, -800)},
        {Vec2(100, 100), Vec2(-400, 0)},
        {Vec2(50, 25), Vec2(-200, -600)},
        {Vec2(-20, 130), Vec2(0, 0)},  // clamped
    };
    for (const auto& c : cases) {
        sv->jumpToPercentBothDirection(c.percent);
        EXPECT_EQ(sv->getInnerContainerPosition(), c.position);
    }
    // Each call moves a single axis, so the horizontal 25 must still be there after the vertical
    // jump.
    sv->jumpToPercentHorizontal(25);
    sv->jumpToPercentVertical(75);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentHorizontal(), 25);
    EXPECT_FLOAT_EQ(sv->getScrolledPercentVertical(), 75);

    // Children go into the inner container.
    Node* child = Node::create();
    child->setName("inside");
    sv->addChild(child);
    // The child's parent is the inner container and not the scroll view, yet both name lookups on
    // the scroll view find it. Code that walks up from a child meets this extra node.
    EXPECT_EQ(child->getParent(), sv->getInnerContainer());
    EXPECT_EQ(sv->getChildByName("inside"), child);
    EXPECT_EQ(sv->findByName("inside"), child);
}

TEST_F(WidgetTest, TimedScrollRunsOnTheSchedulerAndReportsItsEnd) {
    auto* sv = ui::ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setInnerContainerSize(Size(200, 1000));
    scene->addChild(sv);
    std::vector<ui::ScrollView::EventType> got;
    sv->addEventListener([&](Ref*, ui::ScrollView::EventType t) { got.push_back(t); });

    // The final false keeps the speed even, which is what makes the halfway check valid: from -800
    // to 0 in 30 frames, frame 15 stands at -400.
    sv->scrollToPercentVertical(100, 0.5f, false);
    EXPECT_TRUE(sv->isAutoScrolling());
    frames(15);
    EXPECT_NEAR(sv->getInnerContainerPosition().y, -400, 1e-3);
    frames(15);
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_FALSE(sv->isAutoScrolling());
    // Stops the test if there are too few events, because back() on an empty vector is undefined.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back(), ui::ScrollView::EventType::AUTOSCROLL_ENDED);
    EXPECT_NE(std::find(got.begin(), got.end(), ui::ScrollView::EventType::SCROLL_TO_BOTTOM), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), ui::ScrollView::EventType::SCROLLING), got.end());
}

TEST_F(WidgetTest, OvershootWithBounceComesBackAndReportsTheBounce) {
    auto* sv = ui::ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setInnerContainerSize(Size(200, 1000));
    scene->addChild(sv);
    std::vector<ui::ScrollView::EventType> got;
    sv->addEventListener([&](Ref*, ui::ScrollView::EventType t) { got.push_back(t); });
    GLView* view = Director::getInstance()->getOpenGLView();

    // Without bounce a drag past the top stops at the edge.
    view->handleTouchBegan(1, Vec2(100, 100));
    view->handleTouchMoved(1, Vec2(100, 50));
    view->handleTouchEnded(1, Vec2(100, 50));
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -800));

    sv->setBounceEnabled(true);
    // Drops the events of the first drag, so that those checked below come from the drag with
    // bounce.
    got.clear();
    view->handleTouchBegan(1, Vec2(100, 100));
    view->handleTouchMoved(1, Vec2(100, 50));
    // While the finger is down, the container follows past the edge, -800 - 50 = -850. The way
    // back starts only at the release.
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -850));
    view->handleTouchEnded(1, Vec2(100, 50));
    EXPECT_NE(std::find(got.begin(), got.end(), ui::ScrollView::EventType::BOUNCE_TOP), got.end());
    // Half a second is enough for the container to return, and the return ends with the same event
    // as a timed scroll.
    frames(30);
    EXPECT_EQ(sv->getInnerContainerPosition(), Vec2(0, -800));
    EXPECT_EQ(got.back(), ui::ScrollView::EventType::AUTOSCROLL_ENDED);
}

TEST_F(WidgetTest, PageViewTurnsPagesAndReportsTheTurn) {
    auto* pv = ui::PageView::create();
    pv->setContentSize(Size(300, 200));
    scene->addChild(pv);
    for (int i = 0; i < 3; ++i) pv->addPage(item("p" + std::to_string(i), 300, 200));
    int turns = 0;
    pv->addEventListener([&](Ref*, ui::PageView::EventType) { ++turns; });

    pv->scrollToPage(2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, 0);  // reported when the scroll ends
    frames(30);
    EXPECT_EQ(turns, 1);
    // Pages are as wide as the view, so page 2 lies at 2 * 300 to the left.
    EXPECT_EQ(pv->getInnerContainerPosition(), Vec2(-600, 0));

    // A drag over more than half a page goes to the previous one; less goes back.
    GLView* view = Director::getInstance()->getOpenGLView();
    view->handleTouchBegan(1, Vec2(100, 100));
    // Moves 160 to the right, more than half of the 300 wide page, so the release turns back from
    // page 2 to page 1.
    view->handleTouchMoved(1, Vec2(260, 100));
    view->handleTouchEnded(1, Vec2(260, 100));
    frames(30);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(pv->getInnerContainerPosition(), Vec2(-300, 0));
    view->handleTouchBegan(1, Vec2(200, 100));
    // Moves only 50 to the left, under the 150 needed, so the page returns to its place.
    view->handleTouchMoved(1, Vec2(150, 100));
    view->handleTouchEnded(1, Vec2(150, 100));
    frames(30);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(pv->getInnerContainerPosition(), Vec2(-300, 0));
    // The drag that fell back to the same page was reported as well: one for the scroll, one for
    // the turn, one for the return. A listener cannot take an event as proof that the index
    // changed.
    EXPECT_EQ(turns, 3);

    pv->setCurrentPageIndex(9);  // clamped, no report
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    EXPECT_EQ(turns, 3);
    // Removes the page that is current and last, so the index has to step down to one that still
    // exists.
    pv->removePageAtIndex(2);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
}

// --- progress ----------------------------------------------------------------------------

TEST_F(WidgetTest, ProgressNodesClampAndFollowAProgressAction) {
    // A blank sprite with a set rectangle gives the timer a size without any picture on disk.
    Sprite* ring = Sprite::create();
    ring->setTextureRect(Rect(0, 0, 30, 30));
    ProgressTimer* radial = ProgressTimer::create(ring);
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_EQ(radial->getContentSize(), Size(30, 30));
    ui::LoadingBar* bar = ui::LoadingBar::create("pic/missing_bar.png", 20);
    EXPECT_EQ(bar->getTextureFile(), "pic/missing_bar.png");

    // Each object is listed twice, as the node that joins the scene and runs the action and as the
    // interface that holds the percentage. One loop can then check both classes.
    std::vector<std::pair<Node*, ProgressTarget*>> nodes = {{radial, radial}, {bar, bar}};
    for (auto& n : nodes) {
        n.second->setPercent(140);
        EXPECT_EQ(n.second->getPercent(), 100);
        // Besides testing the lower limit, this leaves the value at 0, so the action has the full
        // way to 80 to go.
        n.second->setPercent(-3);
        EXPECT_EQ(n.second->getPercent(), 0);
        scene->addChild(n.first);
        n.first->runAction(ProgressTo::create(0.5f, 80));
    }
    // The action lasts 30 frames; the extra one takes it past its end, where the value must rest
    // at exactly its target.
    frames(31);
    EXPECT_FLOAT_EQ(radial->getPercentage(), 80);
    EXPECT_FLOAT_EQ(bar->getPercent(), 80);
}

// --- particles -----------------------------------------------------------------------------

std::string plist(const std::string& body) {
    // The body goes in unescaped, so callers pass whole key and value elements that are valid XML.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

TEST_F(WidgetTest, ParticleSystemTakesItsParametersFromTheFile) {
    // The plist names the picture without a folder, so it has to be found next to the plist, in
    // particle/.
    dir.write("particle/spark.png", kPng);
    dir.write("particle/burst.plist",
              plist("<key>maxParticles</key><integer>50</integer>"
                    "<key>duration</key><real>0.5</real>"
                    "<key>particleLifespan</key><real>1</real>"
                    "<key>particleLifespanVariance</key><real>0.5</real>"
                    "<key>startParticleSize</key><real>30</real>"
                    "<key>startParticleSizeVariance</key><real>4</real>"
                    "<key>finishParticleSize</key><real>10</real>"
                    "<key>finishParticleSizeVariance</key><real>2</real>"
                    "<key>speed</key><real>60</real><key>speedVariance</key><real>20</real>"
                    "<key>gravityx</key><real>0</real><key>gravityy</key><real>-90</real>"
                    "<key>textureFileName</key><string>spark.png</string>"));
    EXPECT_EQ(ParticleSystemQuad::create("particle/none.plist"), nullptr);

    ParticleSystemQuad* p = ParticleSystemQuad::create("particle/burst.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getResourceFile(), "particle/burst.plist");
    EXPECT_EQ(p->getTotalParticles(), 50);
    // The file gives no emission rate, so it is worked out as 50 particles over a life of 1 s.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 50);  // total / life
    EXPECT_FLOAT_EQ(p->getStartSize(), 30);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 4);
    EXPECT_FLOAT_EQ(p->getEndSize(), 10);
    EXPECT_FLOAT_EQ(p->getEndSizeVar(), 2);
    EXPECT_FLOAT_EQ(p->getSpeed(), 60);
    EXPECT_FLOAT_EQ(p->getSpeedVar(), 20);
    EXPECT_EQ(p->getGravity(), Vec2(0, -90));
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);

    auto* batch = ParticleBatchNode::create("particle/missing_sheet.png");
    // The batch node is usable though its sheet does not exist. The system goes under it, not
    // straight under the scene.
    scene->addChild(batch);
    batch->addChild(p);
    EXPECT_EQ(p->getBatchNode(), batch);
    EXPECT_EQ(batch->getResourceName(), "particle/missing_sheet.png");
    p->setAutoRemoveOnFinish(true);

    frames(12);  // 0.2 s
    EXPECT_TRUE(p->isActive());
    // 50 a second for 0.2 s makes 10. The count is exact because the shortest life is 1 - 0.5 =
    // 0.5 s, so none has died yet.
    EXPECT_EQ(p->getParticleCount(), 10);
    frames(24);  // past the 0.5 s duration
    EXPECT_FALSE(p->isActive());
    // Emission has ended but particles are still alive, and the system must stay until they are
    // gone.
    EXPECT_EQ(p->getParent(), batch);
    frames(90);  // the last ones live 1.5 s more
    // In all 126 frames have passed, 2.1 s, and the last particle dies by 0.5 + 1.5 = 2.0 s. The
    // check goes through the batch, since p may no longer exist once it has been removed.
    EXPECT_EQ(batch->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, ParticleSystemStopsResetsAndReadsAnEmbeddedPicture) {
    dir.write("particle/inline.plist",
              plist("<key>maxParticles</key><integer>8</integer>"
                    "<key>emissionRate</key><real>100</real>"
                    "<key>particleLifespan</key><real>0.1</real>"
                    "<key>textureFileName</key><string>not_there.png</string>"
                    "<key>textureImageData</key><string>H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0ixAzMTBBiTrV9QmAy"
                    "khTxfHkIo5yT/OH/ggL2m8gJuBgV+R/yOL+bH5QFkGT1c/l3VOCU0AQtbic0sAAAA=</string>"));
    ParticleSystemQuad* p = ParticleSystemQuad::create("particle/inline.plist");
    ASSERT_NE(p, nullptr);
    // The file named in the plist does not exist, so this texture can only come from the embedded
    // data.
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsHigh(), 2);
    scene->addChild(p);
    frames(30);
    EXPECT_TRUE(p->isActive());  // no duration: runs until stopped
    // At 100 a second and 0.1 s of life about 10 would be alive at once, so the count is held at
    // the maximum of 8.
    EXPECT_EQ(p->getParticleCount(), 8);
    p->stopSystem();
    // Ten frames are about 0.17 s, longer than the 0.1 s life, so the particles left after the
    // stop have died out.
    frames(10);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene);  // auto-remove is off
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // Lowering the maximum takes effect on a running system, and the count settles at the new
    // limit.
    p->setTotalParticles(3);
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 3);
}

// --- text input, edit box, video ----------------------------------------------------------

TEST_F(WidgetTest, TextFieldTypesWithinItsMaximumLength) {
    // The field is never added to the scene and no frames run, so typing has to take effect at
    // once.
    ui::TextField* f = ui::TextField::create("name", "Arial", 20);
    std::vector<ui::TextField::EventType> got;
    f->addEventListener([&](Ref*, ui::TextField::EventType t) { got.push_back(t); });
    f->setMaxLengthEnabled(true);
    f->setMaxLength(3);
    EXPECT_EQ(f->getContentSize(), measureText("name", 20));  // the placeholder shows

    f->insertText("ignored");  // not attached yet
    EXPECT_EQ(f->getString(), "");
    f->attachWithIME();
    f->insertText("a\xe4\xbd\xa0");
    // Two code points are already in and the maximum is 3, so only "b" fits and the rest is
    // dropped. The text is cut, not refused as a whole.
    f->insertText("bcd");
    // The literal is split because b is a hex digit: written together, \xa0b would be read as one
    // escape.
    EXPECT_EQ(f->getString(), "a\xe4\xbd\xa0" "b");
    EXPECT_EQ(f->getStringLength(), 3u);
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "a\xe4\xbd\xa0");
    f->insertText("z\nmore");  // the return key ends typing
    EXPECT_EQ(f->getString(), "a\xe4\xbd\xa0z");
    EXPECT_FALSE(f->isAttached());
    using E = ui::TextField::EventType;
    // There is one event per call, not per character, and none for the text typed before
    // attaching. The detach comes last, after the insert that held the return key.
    EXPECT_EQ(got, (std::vector<E>{E::ATTACH_WITH_IME, E::INSERT_TEXT, E::INSERT_TEXT, E::DELETE_BACKWARD,
                                   E::INSERT_TEXT, E::DETACH_WITH_IME}));
    f->setString("longer than three");
    // Text set by code obeys the maximum as well.
    EXPECT_EQ(f->getString(), "lon");
}

// Writes all four callbacks into one list, so a test can check their order relative to each other
// as well as their arguments.
class RecordingDelegate : public ui::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(ui::EditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(ui::EditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(ui::EditBox*, const std::string& t) override { calls.push_back("changed:" + t); }
    void editBoxReturn(ui::EditBox* box) override { calls.push_back(std::string("return:") + box->getText()); }
    std::vector<std::string> calls;
};

TEST_F(WidgetTest, EditBoxTellsItsDelegateAboutEditing) {
    ui::EditBox* box = ui::EditBox::create(Size(300, 60), "pic/missing_edit.png");
    EXPECT_EQ(box->getNormalBackground(), "pic/missing_edit.png");
    EXPECT_EQ(box->getContentSize(), Size(300, 60));
    // A local handed over by address, so nothing may make the box call its delegate after the test
    // body ends.
    RecordingDelegate d;
    box->setDelegate(&d);
    box->setMaxLength(4);
    box->setInputMode(ui::EditBox::InputMode::NUMERIC);
    box->setText("12");  // set by code: no delegate call
    EXPECT_STREQ(box->getText(), "12");
    EXPECT_TRUE(d.calls.empty());

    box->finishEditing();  // not editing: nothing
    box->enterText("123456");
    box->finishEditing();
    // Typing starts the editing by itself and replaces the "12" set before. The text is cut to 4
    // before the delegate sees it, and it arrives as one change. The end is reported before the
    // return.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"begin", "changed:1234", "end", "return:1234"}));
    EXPECT_FALSE(box->isEditing());
}

TEST_F(WidgetTest, VideoPlayerReportsPlayAndCompletion) {
    using E = ui::VideoPlayer::EventType;
    std::vector<E> got;
    ui::VideoPlayer* v = ui::VideoPlayer::create();
    v->setFileName("video/opening.mp4");
    v->addEventListener([&](Ref*, E t) { got.push_back(t); });
    scene->addChild(v);

    // Completed by the caller.
    v->play();
    EXPECT_TRUE(v->isPlaying());
    // No duration has been set, so the play lasts until this call.
    v->complete();
    EXPECT_EQ(got, (std::vector<E>{E::PLAYING, E::COMPLETED}));

    // Completed after its duration of running frames; a pause holds the clock.
    got.clear();
    v->setDuration(1.0f);
    v->play();
    frames(30);
    v->pause();
    frames(60);
    v->resume();
    // A resume reports PLAYING again, so a listener sees that event twice in a single play.
    EXPECT_EQ(got, (std::vector<E>{E::PLAYING, E::PAUSED, E::PLAYING}));
    // With the 30 frames before the pause this makes 59 of the 60 that 1 s needs; the 60 paused
    // frames do not count. The two that follow cross the end.
    frames(29);
    EXPECT_TRUE(v->isPlaying());
    frames(2);
    EXPECT_EQ(got.back(), E::COMPLETED);
    EXPECT_FALSE(v->isPlaying());

    // Stopped: no completion.
    got.clear();
    v->play();
    v->stop();
    // Longer than the 1 s duration, so a completion still pending after the stop would show up in
    // the list.
    frames(90);
    EXPECT_EQ(got, (std::vector<E>{E::PLAYING, E::STOPPED}));
    // Only the three play() calls count; the resume adds none.
    EXPECT_EQ(v->getPlayCount(), 3);
    EXPECT_EQ(v->getStopCount(), 1);

    // A player made and started before it enters the scene plays once it is there.
    ui::VideoPlayer* early = ui::VideoPlayer::create();
    early->setDuration(0.5f);
    early->play();
    scene->addChild(early);
    // The duration is 30 frames and the play can end only if its clock began once the node was in
    // the scene.
    frames(31);
    EXPECT_FALSE(early->isPlaying());

    // An error ends the play; nothing completes after it.
    got.clear();
    v->play();
    v->fail();
    frames(90);
    v->stop();
    // The stop after the error adds no event, because the player was no longer playing.
    EXPECT_EQ(got, (std::vector<E>{E::PLAYING, E::ERROR}));
    EXPECT_FALSE(v->isPlaying());
}

// --- render stand-ins ---------------------------------------------------------------------

TEST_F(WidgetTest, ClippingNodeRunsAStencilThatHasNoParentOfItsOwn) {
    Node* loose = Node::create();
    ClippingNode* clip = ClippingNode::create(loose);
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(true);
    EXPECT_EQ(clip->getStencil(), loose);
    scene->addChild(clip);
    // The stencil is not a child of the scene or of any other node, so the clipping node itself
    // has to start it on entering and stop it on leaving.
    EXPECT_TRUE(loose->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(loose->isRunning());

    // A stencil that lives in the tree elsewhere is left to its own parent.
    Node* placed = Node::create();
    scene->addChild(placed);
    ClippingNode* clip2 = ClippingNode::create(placed);
    scene->addChild(clip2);
    clip2->removeFromParent();
    // Had the clipping node stopped this stencil too, a node still in the scene would have been
    // left not running.
    EXPECT_TRUE(placed->isRunning());
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.5f);
    EXPECT_TRUE(clip->isInverted());
}

TEST_F(WidgetTest, RenderTextureSaveCallsBackOnTheNextFrame) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    // Neither object has a parent, so the RefPtr holds keep them alive across the frame that runs
    // before they are read again.
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
    RefPtr<Node> n = Node::create();
    rt->beginWithClear(0, 0, 0, 0);
    rt->visit(n.get());
    rt->end();
    std::string saved;
    // The callback writes to saved by reference, so saved has to outlive the next frame. It is
    // still empty right after the call.
    rt->saveToFile("shot.png", true, [&](RenderTexture*, const std::string& path) { saved = path; });
    EXPECT_EQ(saved, "");
    frames(1);
    // The callback receives the full path, the writable directory plus the name, not the bare name
    // passed in.
    EXPECT_EQ(saved, FileUtils::getInstance()->getWritablePath() + "shot.png");
    EXPECT_EQ(rt->getSaves().size(), 1u);
    EXPECT_EQ(rt->getVisitedNodes(), (std::vector<Node*>{n.get()}));
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(64, 32));
}

TEST_F(WidgetTest, MotionStreakAddsPointsOnlyAfterTheMinimumSegment) {
    MotionStreak* s = MotionStreak::create(0.3f, 16, 90, Color3B(10, 200, 0), "pic/missing_streak.png");
    EXPECT_EQ(s->getTextureFile(), "pic/missing_streak.png");
    scene->addChild(s);
    frames(1);
    s->setPosition(Vec2(10, 0));
    frames(1);
    s->setPosition(Vec2(20, 0));
    frames(1);
    // The point at (10, 0) is only 10 from the last kept one, under the minimum of 16, and is
    // skipped. The distance runs from the last kept point, so (20, 0) is 20 away and is added;
    // measured from the previous position it would again be only 10.
    EXPECT_EQ(s->getPoints(), (std::vector<Vec2>{Vec2(0, 0), Vec2(20, 0)}));
}

}  // namespace

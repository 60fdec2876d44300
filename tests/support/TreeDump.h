/*
 * Both dumps only read their subject and write plain text, so a test can compare two results as
 * strings. dumpTree() walks the nodes through node(), which adds a part for sprites, labels,
 * particles and widgets; widget() in turn reuses the sprite and label writers for the renderers
 * inside a widget. dumpTimeline() stands apart and shares only the value operators. A change of
 * format alters the text for both sides of a comparison, but not for text kept from before.
 */
#pragma once
// Text dumps of a node tree and of a timeline: every value a layout can set
// and what the widgets made of them, one line per node, children in order.
// Two trees (or timelines) with equal dumps are alike for every caller.
#include <sstream>
#include <string>
#include <typeinfo>

#include "engine/ActionTimeline.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/UI.h"

namespace testsupport {

namespace dump_detail {

// These operators sit in dump_detail, not beside the plat types, so they are found only by code in
// this namespace or code that names them. A point prints as (3,4.5), a size as (10x20).
inline std::ostream& operator<<(std::ostream& o, const plat::Vec2& v) { return o << '(' << v.x << ',' << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& o, const plat::Size& s) {
    return o << '(' << s.width << 'x' << s.height << ')';
}
// Built from the point and size operators, which must be declared above: origin 0,0 and size 10 by
// 20 print as (0,0)(10x20).
inline std::ostream& operator<<(std::ostream& o, const plat::Rect& r) { return o << r.origin << r.size; }
// The int casts make the channels print as numbers; a byte-sized channel would go out as a
// character. Orange prints as #255.128.0.
inline std::ostream& operator<<(std::ostream& o, const plat::Color3B& c) {
    return o << '#' << int(c.r) << '.' << int(c.g) << '.' << int(c.b);
}
inline std::ostream& operator<<(std::ostream& o, const plat::Color4B& c) {
    return o << '#' << int(c.r) << '.' << int(c.g) << '.' << int(c.b) << '.' << int(c.a);
}

// A missing texture prints as "-", so it differs from a texture whose path is empty.
inline void texture(std::ostream& o, const char* what, const plat::Texture2D* t) {
    o << ' ' << what << '=' << (t ? t->getPath() : std::string("-"));
}

// The brackets close off the sprite's own values, since a button writes three sprites on one line.
// The words "frame" and "rotated" appear only when they hold.
inline void sprite(std::ostream& o, const char* what, const plat::Sprite* s) {
    o << ' ' << what << '=';
    if (!s) {
        o << '-';
        return;
    }
    o << '[' << s->getResourceName() << (s->isResourceFrame() ? " frame" : "") << ' ' << s->getContentSize() << ' '
      << s->getTextureRect() << (s->isTextureRectRotated() ? " rotated" : "");
    texture(o, "texture", s->getTexture());
    o << ']';
}

// Takes a null label as "-", as sprite() does, so callers can pass a renderer without a check.
// Enums go out as their numbers, which means that reordering an enum changes the dump.
inline void label(std::ostream& o, const char* what, const plat::Label* l) {
    o << ' ' << what << '=';
    if (!l) {
        o << '-';
        return;
    }
    o << "[type " << int(l->getLabelType()) << " \"" << l->getString() << "\" font \"" << l->getSystemFontName()
      << "\" file \"" << l->getBMFontFilePath() << "\" size " << l->getSystemFontSize() << " items "
      << l->getItemWidth() << 'x' << l->getItemHeight() << '+' << l->getStartChar() << " dims " << l->getDimensions()
      << " wrap " << l->getMaxLineWidth() << " align " << int(l->getHorizontalAlignment()) << '/'
      << int(l->getVerticalAlignment()) << " color " << l->getTextColor() << " content " << l->getContentSize()
      << " anchor " << l->getAnchorPoint() << ']';
}

// The common state comes first, then the parts of the single classes. The tests below are separate
// ifs rather than a chain, so a widget that derives from several of these classes gets a part for
// each of them. "+l" after the touch flag tells that a touch listener is set, without saying which
// one.
inline void widget(std::ostream& o, const plat::ui::Widget* w) {
    using namespace plat::ui;
    o << " | " << w->getDescription() << " enabled " << w->isEnabled() << " bright " << w->isBright() << '/'
      << int(w->getBrightStyle()) << " touch " << w->isTouchEnabled() << (w->getTouchListener() ? "+l" : "")
      << " highlighted " << w->isHighlighted() << " swallow " << w->isSwallowTouches() << " propagate "
      << w->isPropagateTouchEvents() << " ignore " << w->isIgnoreContentAdaptWithSize() << " custom "
      << w->getCustomSize() << " renderer " << w->getVirtualRendererSize();
    if (auto* b = dynamic_cast<const Button*>(w)) {
        // The bars keep the three file names apart even when some are empty: a button with only a
        // normal file a.png prints [a.png||].
        o << " files [" << b->getNormalFile() << '|' << b->getPressedFile() << '|' << b->getDisabledFile() << "] type "
          << int(b->getNormalResType()) << " look " << int(b->getLook()) << " shown " << b->getShownFile();
        sprite(o, "normal", b->getRendererNormal());
        sprite(o, "pressed", b->getRendererClicked());
        sprite(o, "disabled", b->getRendererDisabled());
        label(o, "title", b->getTitleRenderer());
        o << " scale9 " << b->isScale9Enabled() << ' ' << b->getCapInsets() << " zoom " << b->getZoomScale()
          << " pressed-action " << b->isPressedActionEnabled();
    }
    if (auto* t = dynamic_cast<const Text*>(w)) {
        o << " area " << t->getTextAreaSize();
        label(o, "label", t->getVirtualRenderer());
    }
    if (auto* t = dynamic_cast<const TextBMFont*>(w)) label(o, "label", t->getVirtualRenderer());
    if (auto* t = dynamic_cast<const TextAtlas*>(w)) {
        o << " start \"" << t->getStartCharMap() << '"';
        label(o, "label", t->getVirtualRenderer());
    }
    if (auto* t = dynamic_cast<const TextField*>(w)) {
        o << " \"" << t->getString() << "\" placeholder \"" << t->getPlaceHolder() << "\" font \"" << t->getFontName()
          << "\" " << t->getFontSize() << " colors " << t->getTextColor() << ' ' << t->getPlaceHolderColor()
          << " max " << t->isMaxLengthEnabled() << '/' << t->getMaxLength() << " password " << t->isPasswordEnabled();
    }
    if (auto* i = dynamic_cast<const ImageView*>(w)) {
        o << " file " << i->getTextureFile() << " type " << int(i->getResourceType()) << ' ' << i->getCapInsets();
        sprite(o, "renderer", i->getRenderer());
    }
    if (auto* l = dynamic_cast<const LoadingBar*>(w)) {
        o << " file " << l->getTextureFile() << " percent " << l->getPercent() << " direction "
          << int(l->getDirection());
        sprite(o, "renderer", l->getRenderer());
    }
    if (auto* l = dynamic_cast<const Layout*>(w)) {
        o << " clipping " << l->isClippingEnabled() << '/' << int(l->getClippingType()) << " layout "
          << int(l->getLayoutType()) << " background " << int(l->getBackGroundColorType()) << ' '
          << l->getBackGroundColor() << ' ' << l->getBackGroundStartColor() << ' ' << l->getBackGroundEndColor() << ' '
          << int(l->getBackGroundColorOpacity()) << " image " << l->getBackGroundImageFile();
    }
    if (auto* s = dynamic_cast<const ScrollView*>(w)) {
        o << " direction " << int(s->getDirection()) << " inner " << s->getInnerContainerSize() << ' '
          << s->getInnerContainerPosition() << " bounce " << s->isBounceEnabled() << " inertia "
          << s->isInertiaScrollEnabled() << " bar " << s->isScrollBarEnabled();
    }
    if (auto* l = dynamic_cast<const ListView*>(w)) {
        o << " gravity " << int(l->getGravity()) << " margin " << l->getItemsMargin() << " items [";
        // Only the names are written here, in the order the list holds its items.
        for (const Widget* item : l->getItems()) o << item->getName() << ';';
        o << ']';
    }
    if (auto* p = dynamic_cast<const PageView*>(w)) o << " page " << p->getCurrentPageIndex();
}

// Writes one node and then its subtree, depth first. The type printed is the node's real class,
// not the pointer's, so a plain node and a widget with equal values still differ. Pairs such as
// opacity show the node's own value and then the displayed one, with "+" when it cascades:
// 255/128+ is a node at full opacity under a half-clear parent.
inline void node(std::ostream& o, const plat::Node* n, int depth) {
    o << std::string(static_cast<size_t>(depth) * 2, ' ') << typeid(*n).name() << " \"" << n->getName() << "\" tag "
      << n->getTag() << " z " << n->getLocalZOrder() << " pos " << n->getPosition() << " anchor "
      << n->getAnchorPoint() << " size " << n->getContentSize() << (n->isIgnoreAnchorPointForPosition() ? " ignore-anchor" : "")
      << " scale " << n->getScaleX() << '/' << n->getScaleY() << " rot " << n->getRotationSkewX() << '/'
      << n->getRotationSkewY() << '/' << n->getRotation3D().x << ',' << n->getRotation3D().y << ','
      << n->getRotation3D().z << " skew " << n->getSkewX() << '/' << n->getSkewY() << " visible " << n->isVisible()
      << " opacity " << int(n->getOpacity()) << '/' << int(n->getDisplayedOpacity())
      << (n->isCascadeOpacityEnabled() ? "+" : "") << " color " << n->getColor() << '/' << n->getDisplayedColor()
      << (n->isCascadeColorEnabled() ? "+" : "") << " running " << n->isRunning() << " actions "
      << n->getNumberOfRunningActions();
    if (auto* s = dynamic_cast<const plat::Sprite*>(n)) sprite(o, "sprite", s);
    if (auto* l = dynamic_cast<const plat::Label*>(n)) label(o, "label", l);
    if (auto* p = dynamic_cast<const plat::ParticleSystem*>(n)) {
        o << " particles " << p->getResourceFile() << ' ' << p->getTotalParticles() << " duration " << p->getDuration()
          << " rate " << p->getEmissionRate() << " life " << p->getLife() << " active " << p->isActive();
        texture(o, "texture", p->getTexture());
    }
    if (auto* w = dynamic_cast<const plat::ui::Widget*>(n)) widget(o, w);
    o << '\n';
    // Two more spaces per level show where a child belongs; without them a child and a sibling
    // would print alike. The recursion goes as deep as the tree.
    for (const plat::Node* k : n->getChildren()) node(o, k, depth + 1);
}

}  // namespace dump_detail

inline std::string dumpTree(const plat::Node* root) {
    if (!root) return "null\n";
    // The stream keeps its default format: flags print as 0 or 1, and floating-point values with
    // six significant digits, so 100.0001 prints as 100.
    std::ostringstream o;
    dump_detail::node(o, root, 0);
    return o.str();
}

// Writes the state first, then the named ranges, then each track with its frames indented below
// it. A range idle from 0 to 40 prints as "animation idle 0-40". The playing flag and current
// frame are included, so two equal timelines stopped at different frames have different dumps.
inline std::string dumpTimeline(const plat::ActionTimeline* t) {
    if (!t) return "null\n";
    std::ostringstream o;
    o << "duration " << t->getDuration() << " playing " << t->isPlaying() << " frame " << t->getCurrentFrame() << '\n';
    for (const auto& a : t->getAnimationInfos()) o << "animation " << a.name << ' ' << a.start << '-' << a.end << '\n';
    for (const auto& track : t->getTracks()) {
        o << "track \"" << track.node << "\" " << int(track.property) << '\n';
        for (const auto& k : track.frames) {
            using dump_detail::operator<<;
            o << "  " << k.frame << (k.tween ? " tween " : " step ") << k.x << ',' << k.y << ' ' << k.visible << ' '
              << k.color << " \"" << k.event << "\"\n";
        }
    }
    return o.str();
}

}  // namespace testsupport

/*
 * Turns each drawing request into one Primitive appended to the node's list; nothing is rasterised
 * here. Each draw call adds exactly one entry, so repeated shapes are kept. The entries are built
 * by position, so their values must follow the field order of Primitive.
 */
#include "engine/DrawNode.h"

namespace plat {

DrawNode* DrawNode::create() { return createNode<DrawNode>(); }

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    Primitive p{Kind::DOT, {pos}, radius, 0, color, {}, true};
    primitives_.push_back(p);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::LINE, {from, to}, 0, 0, color, {}, false});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::SEGMENT, {from, to}, radius, 0, color, {}, true});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::RECT, {origin, destination}, 0, 0, color, {}, false});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::SOLID_RECT, {origin, destination}, 0, 0, color, {}, true});
}

void DrawNode::drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    std::vector<Vec2> pts;
    // A null pointer or a count of zero or less still records a polygon, with no points, so
    // readers of the list must accept an empty one.
    if (verts && count > 0) pts.assign(verts, verts + count);
    primitives_.push_back(Primitive{Kind::POLYGON, std::move(pts), 0, borderWidth, fill, borderColor, true});
}

void DrawNode::drawSolidPoly(const Vec2* verts, unsigned count, const Color4F& color) {
    // Width 0 and alpha 0 mean no border, so a solid polygon is a POLYGON entry like any other.
    drawPolygon(verts, static_cast<int>(count), color, 0, Color4F(0, 0, 0, 0));
}

// The unnamed arguments (angle, segment count, line to centre) are dropped: circles that differ
// only in these give equal entries.
void DrawNode::drawCircle(const Vec2& center, float radius, float, unsigned, bool, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::CIRCLE, {center}, radius, 0, color, {}, false});
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float, unsigned, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::SOLID_CIRCLE, {center}, radius, 0, color, {}, true});
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    primitives_.push_back(Primitive{Kind::TRIANGLE, {p1, p2, p3}, 0, 0, color, {}, true});
}

}  // namespace plat

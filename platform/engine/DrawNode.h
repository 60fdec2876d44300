/*
 * Keeps a node's drawing as plain data: the draw calls append to one list, getPrimitives lets a
 * reader walk it, and clear empties it. What was drawn stays until clear is called, so code that
 * redraws each frame must clear first or the list grows. The blend function is held beside the
 * list, for the node as a whole, and clear leaves it alone.
 */
#pragma once
#include <vector>

#include "engine/Node.h"

namespace plat {

// Records the primitives asked of it, in order.
class DrawNode : public Node {
public:
    enum class Kind { DOT, LINE, SEGMENT, RECT, SOLID_RECT, POLYGON, CIRCLE, SOLID_CIRCLE, TRIANGLE };
    // An aggregate with no constructor: the draw methods fill it by position, so moving or
    // inserting a field changes what their initialisers mean.
    struct Primitive {
        Kind kind;
        std::vector<Vec2> points;  // dot/circle: the centre; rect: origin and destination
        float radius = 0;          // dot, circle, segment
        float border_width = 0;    // polygon
        Color4F color;             // the fill (or line) colour
        Color4F border_color;      // polygon
        bool filled = false;
    };

    static DrawNode* create();

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawPolygon(const Vec2* verts, int count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* verts, unsigned count, const Color4F& color);
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments, bool lineToCenter,
                    const Color4F& color);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                         const Color4F& color);
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    void clear() { primitives_.clear(); }

    // This is the live list: a later draw call may reallocate it, so don't keep element references
    // or iterators across one.
    const std::vector<Primitive>& getPrimitives() const { return primitives_; }

    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }

private:
    std::vector<Primitive> primitives_;
    BlendFunc blend_;
};

}  // namespace plat

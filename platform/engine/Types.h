/*
 * Small value types for positions, sizes, rectangles, colors and blend factors, which own no
 * resources. Geometry starts at zero and colors start at white, opaque where they have alpha.
 * Equality compares fields exactly, with no tolerance for float rounding. The static constants are
 * only declared here, since a class is incomplete inside its own body, and are defined in
 * Types.cpp.
 */
#pragma once
#include <cmath>
#include <cstdint>

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // A zero divisor gives infinite or NaN components under IEEE arithmetic, so callers that may
    // pass zero must test for it.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    // From (1, 2) to (4, 6) the difference is (-3, -4), so the result is 5.
    float distance(const Vec2& o) const { return (*this - o).length(); }
    static const Vec2 ZERO;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    static const Size ZERO;
};

// The origin is the corner with the smallest coordinates only while the size is not negative. With
// a negative width the maximum lies below the minimum, and containsPoint() is false for every
// point.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    // All four edges count as inside, so a point on the border between two adjacent rectangles is
    // in both, and an empty rectangle still contains its origin.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles are apart when one ends before the other begins on either axis. Touching
    // counts as intersecting: spans 0 to 10 and 10 to 20 meet, because 10 < 10 is false.
    bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4B WHITE, BLACK;
};

// Channels default to 1 rather than 255 as in the byte types, and nothing clamps them.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

// Blend factors are recorded, not applied.
struct BlendFunc {
    uint32_t src = 1;       // ONE
    uint32_t dst = 0x0303;  // ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE;
};

}  // namespace plat

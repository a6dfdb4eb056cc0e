/*
 * Small value types for vectors, colours and rectangles, with the arithmetic the engine needs on
 * them. They are passed by value and operations return new values, so nothing here shares state. A
 * Vector2 turns into a Vector3 implicitly, while the way back has to be asked for with xy().
 * Colours are kept as floats or as bytes, and Color32 converts in both directions.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a * s; }
    // Compares exactly, without tolerance: two results that differ only by rounding are unequal.
    friend constexpr bool operator==(Vector2, Vector2) = default;
    // Component-wise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t is not clamped, so values outside 0..1 extrapolate: from 0 to 10 with t = 1.5 gives 15.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (b - a).magnitude(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // z becomes 0, so a position that passes through a Vector2 loses its depth.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y) {}  // NOLINT: implicit like the 2D/3D mix it models

    constexpr Vector2 xy() const { return {x, y}; }
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a * s; }
    friend constexpr bool operator==(Vector3, Vector3) = default;
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static float Distance(Vector3 a, Vector3 b) { return (b - a).magnitude(); }
    // A step from current towards target of at most maxDelta, landing exactly on target when within reach.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
        const Vector3 towards = target - current;
        const float distance = towards.magnitude();
        // The test for zero matters when maxDelta is negative: the first test then fails even at
        // the target, and the division below would be by zero.
        if (distance <= maxDelta || distance == 0.0f) return target;
        // From (0, 0) to (3, 4) with maxDelta 2.5 the distance is 5, so the offset is scaled by
        // 0.5 and the result is (1.5, 2). A negative maxDelta steps away from the target.
        return current + towards * (maxDelta / distance);
    }
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend constexpr bool operator==(Vector4, Vector4) = default;
};

// Colour channels are 0..1.
struct Color {
    // A default colour is opaque white, unlike the vectors, which start at zero.
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color, Color) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// A colour with 8-bit channels 0..255. From a colour each channel is clamped to 0..1, scaled by 255
// and its fraction dropped; back it is divided by 255.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend constexpr bool operator==(Color32, Color32) = default;

    static constexpr Color32 From(Color c) {
        return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    }
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

private:
    static constexpr std::uint8_t channel(float v) {
        // Clamping comes first because converting a float outside the byte's range is undefined.
        // As the fraction is dropped, 0.5 becomes 127 (from 127.5) and reads back as about 0.498;
        // only a full 1.0 gives 255.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    }
};

// An axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vector2 min() const { return {x, y}; }
    // This is the upper-right corner only while width and height are not negative.
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vector2 p) const {
        // All four edges count as inside, so a point on the shared edge of two touching rectangles
        // is in both. A rectangle of zero size still contains its own corner; one with a negative
        // width or height contains nothing.
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

namespace math {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Rotates a point about the origin by `degrees` counter-clockwise.
inline Vector2 rotate(Vector2 p, float degrees) {
    if (degrees == 0) return p;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    // Rotating (1, 0) by 90 degrees gives (0, 1) up to rounding, since the angle in radians is
    // itself rounded.
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}
}  // namespace math

}  // namespace engine

// Small value types and numeric helpers shared by the engine and the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  // Exact comparison with no tolerance, so results of different calculations may differ by
  // rounding.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  // Enough for comparing lengths, and saves the square root.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vec3 One(float s = 1.f) { return {s, s, s}; }
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Grey() { return {0.5f, 0.5f, 0.5f, 1}; }
  // t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate. Alpha is
  // blended like the other channels.
  static Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
};

// 2D affine transform: maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct Affine {
  // The defaults are the identity. (a, b) is the image of the x axis and (c, d) that of the y
  // axis.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // Scales first, then rotates, then translates. With 90 degrees and scale (2, 1), the point (1,
  // 0) lands about (0, 2) away from the translation.
  static Affine Compose(Vec2 translate, float rotationDeg, Vec2 scale) {
    // Most objects are upright: the cosine of ±0 is exactly 1, its sine
    // the same zero.
    const float r = rotationDeg * 0.017453292519943295f;
    const float cs = r == 0.f ? 1.f : std::cos(r), sn = r == 0.f ? r : std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, translate.x, translate.y};
  }
  // The order matters: the translation of o is itself turned and scaled by this transform before
  // this one's own is added.
  Affine operator*(const Affine& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine Inverse() const {
    const float det = a * d - b * c;
    // A transform that flattens the plane, such as one with a zero scale, cannot be undone; the
    // identity is returned instead of dividing by zero.
    if (det == 0.f) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is taken through the inverted matrix and negated: scale 2 with tx 10 inverts
    // to scale 0.5 with tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Measured from the image of the x axis, so a negative x scale reads as an extra half turn.
  float RotationDeg() const { return std::atan2(b, a) * 57.29578f; }
  // Lengths of the mapped axes, so the signs are lost: a scale of -2 reads back as 2.
  Vec2 Scale() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

namespace math {

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline int RoundHalfEven(double v) {
  const double f = std::floor(v);
  // For -0.5 the floor is -1 and diff is 0.5; -1 is odd, so the result is -1 + 1 = 0.
  const double diff = v - f;
  double r;
  if (diff > 0.5)
    r = f + 1;
  else if (diff < 0.5)
    r = f;
  else
    r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1;
  // The rounded value must fit an int; the conversion is undefined outside its range.
  return static_cast<int>(r);
}

// Critically damped spring towards `target` (the classic game-programming
// smooth damp), with a speed limit. `velocity` carries over between calls.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  // Keeps omega finite when the smooth time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates e to the power -x without calling the exponential: x = 1 gives 1 / 2.715, about
  // 0.368.
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  const float originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  // The speed limit works by capping the gap: maxSpeed 10 and smoothTime 0.5 allow 5, and a
  // farther target is pulled in to that distance for this step.
  change = std::clamp(change, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // True when the step has passed the real target from either side, or reached it from above; the
  // value then lands on the target and comes to rest.
  if ((originalTo - current > 0.f) == (output > originalTo)) {
    output = originalTo;
    velocity = dt > 0.f ? (output - originalTo) / dt : 0.f;
  }
  return output;
}

// Two-dimensional version: the speed limit applies to the length of the move.
inline Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float maxSpeed, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec2 change = current - target;
  const Vec2 originalTo = target;
  const float maxChange = maxSpeed * smoothTime;
  const float sq = change.SqrMagnitude();
  // Shortens the vector but keeps its direction, which a clamp on each axis would not: (6, 8) with
  // a limit of 5 becomes (3, 4).
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  const Vec2 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * exp;
  Vec2 output = target + (change + temp) * exp;
  const Vec2 toTarget = originalTo - current;
  const Vec2 overshoot = output - originalTo;
  // A positive dot product means the output lies beyond the target as seen from the start, so it
  // is put on the target and stopped.
  if (toTarget.x * overshoot.x + toTarget.y * overshoot.y > 0.f) {
    output = originalTo;
    velocity = dt > 0.f ? (output - originalTo) / dt : Vec2{};
  }
  return output;
}

}  // namespace math
}  // namespace engine

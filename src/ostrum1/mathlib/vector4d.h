// Vector4D: four floats, the homogeneous vectors the 4x4 matrices carry.
#pragma once

// Default construction leaves the floats unset. Indices 0 to 3 step from x to w unchecked, which
// relies on the packed layout asserted below.
class Vector4D
{
public:
	float x, y, z, w;

	Vector4D() = default;
	constexpr Vector4D(float X, float Y, float Z, float W) : x(X), y(Y), z(Z), w(W) {}

	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }
	bool operator==(const Vector4D &v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
	bool operator!=(const Vector4D &v) const { return !(*this == v); }
};

static_assert(sizeof(Vector4D) == 16, "Vector4D is four packed floats");

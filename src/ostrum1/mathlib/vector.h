// The small value types every position, direction and orientation uses: Vector
// (x forward, y left, z up; right-handed), Vector2D and QAngle (pitch, yaw, roll
// in degrees; positive pitch looks down).
#pragma once

#include <cmath>

// The three floats sit in declaration order without padding, as the size assertion at the end of
// the file checks. Indexing and Base step through memory from x and rely on that, so another field
// or a virtual method would break them.
class Vector
{
public:
	float x, y, z;

	// Left unset: every producer writes all three components.
	Vector() = default;
	constexpr Vector(float X, float Y, float Z) : x(X), y(Y), z(Z) {}

	// Called without arguments this zeroes the vector, which the default constructor does not do.
	void Init(float X = 0.0f, float Y = 0.0f, float Z = 0.0f)
	{
		x = X;
		y = Y;
		z = Z;
	}

	// The index is not checked: 0, 1 and 2 give x, y and z, and other values reach outside the
	// vector.
	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }
	float *Base() { return &x; }
	const float *Base() const { return &x; }

	// All three coordinates compared, without a branch on each: which of them
	// differs is hard to foretell.
	bool operator==(const Vector &v) const { return (x == v.x) & (y == v.y) & (z == v.z); }
	// A NaN component makes a vector unequal even to itself.
	bool operator!=(const Vector &v) const { return !(*this == v); }

	Vector operator+(const Vector &v) const { return Vector(x + v.x, y + v.y, z + v.z); }
	Vector operator-(const Vector &v) const { return Vector(x - v.x, y - v.y, z - v.z); }
	Vector operator*(float fl) const { return Vector(x * fl, y * fl, z * fl); }
	// The divisor is not tested: with fl zero the components become infinite or NaN.
	Vector operator/(float fl) const { return Vector(x / fl, y / fl, z / fl); }
	Vector operator-() const { return Vector(-x, -y, -z); }
	// Component-wise product.
	Vector operator*(const Vector &v) const { return Vector(x * v.x, y * v.y, z * v.z); }

	Vector &operator+=(const Vector &v)
	{
		x += v.x;
		y += v.y;
		z += v.z;
		return *this;
	}
	Vector &operator-=(const Vector &v)
	{
		x -= v.x;
		y -= v.y;
		z -= v.z;
		return *this;
	}
	// The factor comes by value, so v *= v.x scales all three components by the old x.
	Vector &operator*=(float fl)
	{
		x *= fl;
		y *= fl;
		z *= fl;
		return *this;
	}
	Vector &operator/=(float fl)
	{
		x /= fl;
		y /= fl;
		z /= fl;
		return *this;
	}

	// This vector becomes a + scale * b.
	void MulAdd(const Vector &a, const Vector &b, float scale)
	{
		x = a.x + scale * b.x;
		y = a.y + scale * b.y;
		z = a.z + scale * b.z;
	}

	// For example (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32.
	float Dot(const Vector &v) const { return x * v.x + y * v.y + z * v.z; }
	// Needs no square root, so a distance test can compare this with the squared limit.
	float LengthSqr() const { return x * x + y * y + z * z; }
	float Length() const { return std::sqrt(LengthSqr()); }
	// Leaves z out: (3, 4, 12) gives 5 here and 13 from Length.
	float Length2D() const { return std::sqrt(x * x + y * y); }
	float DistTo(const Vector &v) const { return (*this - v).Length(); }
	float DistToSqr(const Vector &v) const { return (*this - v).LengthSqr(); }

	// Each axis is chosen on its own, so the result may equal neither input: (1, 5, 0) and (2, 3,
	// 0) give (1, 3, 0). Where a comparison with NaN fails, the component of v is taken.
	Vector Min(const Vector &v) const
	{
		return Vector(x < v.x ? x : v.x, y < v.y ? y : v.y, z < v.z ? z : v.z);
	}
	Vector Max(const Vector &v) const
	{
		return Vector(x > v.x ? x : v.x, y > v.y ? y : v.y, z > v.z ? z : v.z);
	}
};

inline Vector operator*(float fl, const Vector &v)
{
	return v * fl;
}

inline float DotProduct(const Vector &a, const Vector &b)
{
	return a.Dot(b);
}

inline float VectorLength(const Vector &v)
{
	return v.Length();
}

class Vector2D
{
public:
	float x, y;

	Vector2D() = default;
	constexpr Vector2D(float X, float Y) : x(X), y(Y) {}

	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }

	// Unlike Vector's comparison, this one stops at the first coordinate that differs.
	bool operator==(const Vector2D &v) const { return x == v.x && y == v.y; }
	bool operator!=(const Vector2D &v) const { return !(*this == v); }
	Vector2D operator+(const Vector2D &v) const { return Vector2D(x + v.x, y + v.y); }
	Vector2D operator-(const Vector2D &v) const { return Vector2D(x - v.x, y - v.y); }
	Vector2D operator*(float fl) const { return Vector2D(x * fl, y * fl); }

	// This vector becomes a + scale * b.
	void MulAdd(const Vector2D &a, const Vector2D &b, float scale)
	{
		// Each line reads only its own axis, so a or b may be this very vector.
		x = a.x + scale * b.x;
		y = a.y + scale * b.y;
	}

	float Dot(const Vector2D &v) const { return x * v.x + y * v.y; }
	float LengthSqr() const { return x * x + y * y; }
	float Length() const { return std::sqrt(x * x + y * y); }
};

// Laid out like Vector but declared without a conversion to or from it, so code must carry the
// components across by hand, as CBitWriter::WriteAngles does.
class QAngle
{
public:
	float x, y, z; // pitch, yaw, roll

	QAngle() = default;
	constexpr QAngle(float pitch, float yaw, float roll) : x(pitch), y(yaw), z(roll) {}

	void Init(float pitch = 0.0f, float yaw = 0.0f, float roll = 0.0f)
	{
		x = pitch;
		y = yaw;
		z = roll;
	}

	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }
	float *Base() { return &x; }
	const float *Base() const { return &x; }

	// As Vector's, all three compared without a branch on each.
	bool operator==(const QAngle &a) const { return (x == a.x) & (y == a.y) & (z == a.z); }
	bool operator!=(const QAngle &a) const { return !(*this == a); }
	// Sums are not wrapped to one turn: a yaw of 350 plus 20 gives 370, which operator== holds
	// different from 10.
	QAngle operator+(const QAngle &a) const { return QAngle(x + a.x, y + a.y, z + a.z); }
	QAngle operator-(const QAngle &a) const { return QAngle(x - a.x, y - a.y, z - a.z); }
	QAngle operator*(float fl) const { return QAngle(x * fl, y * fl, z * fl); }
	QAngle &operator+=(const QAngle &a)
	{
		x += a.x;
		y += a.y;
		z += a.z;
		return *this;
	}
	QAngle &operator-=(const QAngle &a)
	{
		x -= a.x;
		y -= a.y;
		z -= a.z;
		return *this;
	}
};

static_assert(sizeof(Vector) == 12, "Vector is three packed floats");
static_assert(sizeof(QAngle) == 12, "QAngle is three packed floats");
static_assert(sizeof(Vector2D) == 8, "Vector2D is two packed floats");

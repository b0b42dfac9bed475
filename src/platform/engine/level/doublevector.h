// DVec: a vector in double precision, for geometry that float round-off would
// spoil (cutting a brush's faces from its planes).
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cmath>

struct DVec
{
	double x, y, z;

	DVec operator+(const DVec &v) const { return {x + v.x, y + v.y, z + v.z}; }
	DVec operator-(const DVec &v) const { return {x - v.x, y - v.y, z - v.z}; }
	DVec operator*(double s) const { return {x * s, y * s, z * s}; }
	double Dot(const DVec &v) const { return x * v.x + y * v.y + z * v.z; }
	DVec Cross(const DVec &v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
	double Length() const { return std::sqrt(Dot(*this)); }
};

inline DVec ToDouble(const Vector &v)
{
	return {v.x, v.y, v.z};
}

inline Vector ToFloat(const DVec &v)
{
	return Vector(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

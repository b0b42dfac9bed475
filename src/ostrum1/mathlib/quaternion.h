// Quaternion: a rotation as (axis * sin(angle / 2), cos(angle / 2)), w the scalar
// part. q and -q are the same rotation, so the interpolations first align one
// quaternion to the other. Algebra, alignment and interpolation.
#pragma once

class Quaternion
{
public:
	float x, y, z, w;

	Quaternion() = default;
	constexpr Quaternion(float X, float Y, float Z, float W) : x(X), y(Y), z(Z), w(W) {}

	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }
	bool operator==(const Quaternion &q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
	bool operator!=(const Quaternion &q) const { return !(*this == q); }
};

// -q when q lies nearer -p than p (over all four components), else q.
void QuaternionAlign(const Quaternion &p, const Quaternion &q, Quaternion &out);
float QuaternionDot(const Quaternion &p, const Quaternion &q);
// Divides q by its length and returns the length; a zero quaternion is left alone.
float QuaternionNormalize(Quaternion &q);
// The Hamilton product p * q after aligning q to p; out may be p or q.
void QuaternionMultiply(const Quaternion &p, const Quaternion &q, Quaternion &out);
void QuaternionAdd(const Quaternion &p, const Quaternion &q, Quaternion &out);
// The rotation scaled by t (t = -1 gives the inverse rotation).
void QuaternionScale(const Quaternion &p, float t, Quaternion &out);

// Spherical interpolation from p (t = 0) to q (t = 1).
void QuaternionSlerp(const Quaternion &p, const Quaternion &q, float t, Quaternion &out);
void QuaternionSlerpNoAlign(const Quaternion &p, const Quaternion &q, float t, Quaternion &out);
// Linear interpolation, normalised.
void QuaternionBlend(const Quaternion &p, const Quaternion &q, float t, Quaternion &out);
void QuaternionBlendNoAlign(const Quaternion &p, const Quaternion &q, float t, Quaternion &out);
void QuaternionBlendTowardIdentity(const Quaternion &p, float t, Quaternion &out);

// The rotation angle between two quaternions, in degrees.
float QuaternionAngleBetween(const Quaternion &p, const Quaternion &q);

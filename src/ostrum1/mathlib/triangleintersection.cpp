/*
 * Intersects rays, planes, points and boxes with triangles and four-cornered patches, and converts
 * between points and their (u, v) coordinates. The two ray-triangle functions share
 * TriangleRaySetup and the slack from ComputeBoxOffset, which lets a swept box count as touching
 * before its centre arrives. QuadCoordinatesOfPoint uses line crossings for a parallelogram and
 * SolveBilinear for other shapes. The box test looks for a separating axis and finishes with the
 * triangle's plane.
 */
#include "ostrum1/mathlib/triangleintersection.h"

#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lies far outside 0..1, so a coordinate that could not be computed fails InUnitRange.
constexpr float NO_COORDINATE = -99999.0f;

// The parts of the ray-triangle test shared by the hit test and the barycentric
// coordinates.
struct TriangleRaySetup
{
	Vector m_vecEdge1, m_vecEdge2, m_vecP, m_vecS, m_vecQ;
	// Set only when Init returns true; U, V and T must not be called before that.
	float m_flInvDet;

	// False when the ray runs parallel to the triangle.
	bool Init(const raydesc_t &ray, const Vector &a, const Vector &b, const Vector &c)
	{
		m_vecEdge1 = b - a;
		m_vecEdge2 = c - a;
		CrossProduct(ray.m_vecDelta, m_vecEdge2, m_vecP);
		const float det = DotProduct(m_vecEdge1, m_vecP);
		// The determinant is also zero for a triangle without area or a ray without length. It
		// grows with the edges and the delta, so the threshold is not an angle.
		if (std::fabs(det) < 1e-6f)
			return false;
		m_flInvDet = 1.0f / det;
		m_vecS = ray.m_vecStart - a;
		CrossProduct(m_vecS, m_vecEdge1, m_vecQ);
		return true;
	}

	float U() const { return DotProduct(m_vecS, m_vecP) * m_flInvDet; }
	float V(const raydesc_t &ray) const { return DotProduct(ray.m_vecDelta, m_vecQ) * m_flInvDet; }
	float T() const { return DotProduct(m_vecEdge2, m_vecQ) * m_flInvDet; }
};

bool InUnitRange(float c)
{
	return c >= 0.0f && c <= 1.0f;
}

// 2D cross product over the two kept axes.
double Cross2(const Vector &a, const Vector &b, int i, int j)
{
	// The products are taken in double because their difference can be far smaller than either
	// one.
	return static_cast<double>(a[i]) * b[j] - static_cast<double>(a[j]) * b[i];
}

// How far a coordinate lies outside [0, 1], by the measure the quad solver uses to
// choose between two roots.
float MissMeasure(const Vector2D &uv)
{
	const auto Miss = [](float c) { return std::fabs(c >= 1.0f ? c - 1.0f : c); };
	return std::max(Miss(uv.x), Miss(uv.y));
}

// Solves q = u b + v d + u v e in the two kept axes i and j for (u, v): a quadratic
// in v, u from the axis with the larger denominator. Returns false when the
// discriminant is negative.
bool SolveBilinear(const Vector &q, const Vector &b, const Vector &d, const Vector &e, int i, int j, Vector2D roots[2])
{
	// Rewriting the equation as q - v d = u (b + v e) makes both sides parallel, so their cross
	// product is zero. Expanding it removes u and leaves qa v^2 + qb v + qc = 0.
	const double qa = -Cross2(d, e, i, j);
	const double qb = Cross2(q, e, i, j) - Cross2(d, b, i, j);
	const double qc = Cross2(q, b, i, j);

	double v[2];
	if (qa == 0.0)
	{
		// Both pairs of sides parallel after all: the equation is linear in v.
		v[0] = v[1] = -qc / qb;
	}
	else
	{
		const double disc = qb * qb - 4.0 * qa * qc;
		if (disc < 0.0)
			return false;
		const double root = std::sqrt(disc);
		v[0] = (root - qb) / (2.0 * qa);
		v[1] = (-qb - root) / (2.0 * qa);
	}

	for (int r = 0; r < 2; ++r)
	{
		const float fv = static_cast<float>(v[r]);
		const float denomI = b[i] + fv * e[i];
		const float denomJ = b[j] + fv * e[j];
		// Either axis yields u once v is known; the larger denominator loses less precision.
		const int axis = std::fabs(denomI) >= std::fabs(denomJ) ? i : j;
		const float denom = axis == i ? denomI : denomJ;
		const float u = std::fabs(denom) < 0.00001f ? NO_COORDINATE : (q[axis] - fv * d[axis]) / denom;
		roots[r] = Vector2D(u, fv);
	}
	return true;
}

// The box's projected radius on axis and the triangle's projected interval,
// relative to the box centre; true when they are apart.
bool SeparatedOnAxis(const Vector &axis, const Vector corners[3], const Vector &extent)
{
	// The axis need not be a unit vector, since the radius and the projections scale alike. A zero
	// axis, as from an edge parallel to a box axis, compares 0 with 0 and separates nothing.
	const float p0 = DotProduct(axis, corners[0]);
	const float p1 = DotProduct(axis, corners[1]);
	const float p2 = DotProduct(axis, corners[2]);
	const float radius = DotProductAbs(extent, axis);
	return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}
} // namespace

float ComputeBoxOffset(const raydesc_t &ray)
{
	if (ray.m_bIsRay)
		return 0.001f;
	// The box's reach along the delta as a fraction of the delta: extents of 16 and a delta of
	// (64,0,0) give 16 * 64 / 4096 = 0.25, plus the same small slack a line gets.
	return DotProductAbs(ray.m_vecExtents, ray.m_vecDelta) * InvSquaredLengthClamped(ray.m_vecDelta) + 0.001f;
}

// Returns the hit fraction in 0..1, or -1 for a miss.
float IntersectRayWithTriangle(const raydesc_t &ray, const Vector &a, const Vector &b, const Vector &c, bool bOneSided)
{
	if (bOneSided)
	{
		// A one-sided triangle is hit only by a ray running against its normal (b - a) x (c - a);
		// swapping two corners turns the side round.
		const Vector normal = CrossProduct(b - a, c - a);
		if (DotProduct(normal, ray.m_vecDelta) >= 0.0f)
			return -1.0f;
	}

	TriangleRaySetup setup;
	if (!setup.Init(ray, a, b, c))
		return -1.0f;
	const float u = setup.U();
	if (!InUnitRange(u))
		return -1.0f;
	const float v = setup.V(ray);
	if (v < 0.0f || u + v > 1.0f)
		return -1.0f;

	const float t = setup.T();
	const float boxOffset = ComputeBoxOffset(ray);
	if (t < -boxOffset || t > 1.0f + boxOffset)
		return -1.0f;
	// Hits accepted through the slack are brought back to the segment, so a negative result can
	// only mean a miss.
	return std::clamp(t, 0.0f, 1.0f);
}

// u and v may lie outside the triangle, and the caller must check them. Without pT only a parallel
// ray fails; with pT a plane beyond the slack fails as well, after u, v and the unclamped t have
// been written.
bool ComputeTriangleBarycentric(const raydesc_t &ray, const Vector &a, const Vector &b, const Vector &c, float &u,
								float &v, float *pT)
{
	TriangleRaySetup setup;
	if (!setup.Init(ray, a, b, c))
		return false;
	u = setup.U();
	v = setup.V(ray);
	if (pT)
	{
		*pT = setup.T();
		const float boxOffset = ComputeBoxOffset(ray);
		if (*pT < -boxOffset || *pT > 1.0f + boxOffset)
			return false;
	}
	return true;
}

int IntersectTriangleEdgesWithPlane(const Vector &a, const Vector &eu, const Vector &ev, const PlaneEquation &plane,
									Vector2D pairs[2])
{
	// A point a + u eu + v ev has height h + u g + v e over the plane's normal, so each side of
	// the triangle gives a linear equation against dist.
	const float h = DotProduct(plane.m_vecNormal, a);
	const float g = DotProduct(plane.m_vecNormal, eu);
	const float e = DotProduct(plane.m_vecNormal, ev);
	const float dist = plane.m_flDist;

	int count = 0;
	if (e != 0.0f)
	{
		const float v = (dist - h) / e;
		// The pair is written first and kept only by raising count; a rejected one is overwritten
		// by the next candidate or lies beyond the returned count.
		pairs[count] = Vector2D(0.0f, v);
		if (InUnitRange(v))
			++count;
	}
	if (g != 0.0f)
	{
		const float u = (dist - h) / g;
		pairs[count] = Vector2D(u, 0.0f);
		if (InUnitRange(u))
			++count;
	}
	// The array holds two pairs, so a third must not be tried. Equal g and e mean the side u + v =
	// 1 runs parallel to the plane.
	if (count == 2 || g == e)
		return count;

	// On the third side v is 1 - u. With h = 0, g = 4, e = 2 and dist = 3, u is (3 - 2) / (4 - 2)
	// = 0.5, beside the pair (0.75, 0) found above.
	const float u = (dist - h - e) / (g - e);
	const float v = 1.0f - u;
	pairs[count] = Vector2D(u, v);
	if (InUnitRange(u) && InUnitRange(v))
		++count;
	return count;
}

void PointFromBarycentric(const Vector &a, const Vector &b, const Vector &c, float u, float v, Vector &out)
{
	out = a + (b - a) * u + (c - a) * v;
}

void PointFromBarycentric(const Vector2D &a, const Vector2D &b, const Vector2D &c, float u, float v, Vector2D &out)
{
	out = a + (b - a) * u + (c - a) * v;
}

// The corners go round the quad: (0,0) is p0, (1,0) p1, (1,1) p2 and (0,1) p3.
void BilinearQuadPoint(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &p3, const Vector2D &uv,
					   Vector &out)
{
	const Vector left = p0 + (p3 - p0) * uv.y;
	const Vector right = p1 + (p2 - p1) * uv.y;
	out = left + (right - left) * uv.x;
}

void BilinearQuadPoint(const Vector2D &p0, const Vector2D &p1, const Vector2D &p2, const Vector2D &p3,
					   const Vector2D &uv, Vector2D &out)
{
	const Vector2D left = p0 + (p3 - p0) * uv.y;
	const Vector2D right = p1 + (p2 - p1) * uv.y;
	out = left + (right - left) * uv.x;
}

bool IsRayIntersectingRay(const Vector &start0, const Vector &delta0, const Vector &start1, const Vector &delta1,
						  float &t0, float &t1)
{
	// The directions are normalized, so t0 and t1 come out as distances, not fractions of the
	// deltas, and are not limited to the deltas' lengths.
	Vector d0 = delta0, d1 = delta1;
	VectorNormalize(d0);
	VectorNormalize(d1);
	const Vector normal = CrossProduct(d0, d1);
	const float length = FastSqrt(normal.LengthSqr());
	if (length == 0.0f)
	{
		t0 = t1 = 0.0f;
		return false;
	}
	const Vector w = start1 - start0;
	const float invLengthSqr = 1.0f / (length * length);
	t0 = DotProduct(CrossProduct(w, d1), normal) * invLengthSqr;
	t1 = DotProduct(CrossProduct(w, d0), normal) * invLengthSqr;
	// For skew lines t0 and t1 still mark the closest points, though the result is false.
	return start0 + d0 * t0 == start1 + d1 * t1;
}

// Returns 1 for a point inside the quad, 0 for one outside and 2 when the equation has no real
// solution.
int QuadCoordinatesOfPoint(const Vector &A, const Vector &B, const Vector &C, const Vector &D, const Vector &point,
						   Vector2D &uv)
{
	Vector e1 = B - A, e2 = C - D, e3 = D - A, e4 = C - B;
	const float length1 = VectorNormalize(e1);
	const float length2 = VectorNormalize(e2);
	const float length3 = VectorNormalize(e3);
	VectorNormalize(e4);

	if (DotProduct(e1, e2) > 0.99f && std::fabs(length1 - length2) < 0.1f)
	{
		// A parallelogram: each coordinate is where the line through the point,
		// along the other edge, meets the edge through A.
		float along, unused;
		IsRayIntersectingRay(A, e1, point, e3 * (-10.0f * length3), along, unused);
		// The crossing is a distance along the unit edge: 2 along a side of 8 becomes 0.25.
		uv.x = along / length1;
		IsRayIntersectingRay(A, e3, point, e1 * (-10.0f * length1), along, unused);
		uv.y = along / length3;
		return InUnitRange(uv.x) && InUnitRange(uv.y) ? 1 : 0;
	}

	// With A-D parallel to B-C the equation degenerates in v: walk the quad as
	// A D C B instead, exchanging the coordinates' roles.
	const bool bExchanged = DotProduct(e3, e4) > 0.99f;
	const Vector along = bExchanged ? D - A : B - A;
	const Vector across = bExchanged ? B - A : D - A;
	// The point is A + u along + v across + u v twist; at u = v = 1 the terms add up to C. The
	// twist is the same in either walking order.
	const Vector twist = A - B + C - D;

	const Vector normal = CrossProduct(e1, e3);
	int i = 0, j = 1;
	// Drops the axis on which the normal is largest, so the quad keeps its widest projection and
	// does not collapse to a line.
	if (std::fabs(normal.z) < std::max(std::fabs(normal.x), std::fabs(normal.y)))
	{
		if (std::fabs(normal.x) > std::fabs(normal.y))
			i = 1, j = 2;
		else
			i = 0, j = 2;
	}

	Vector2D roots[2];
	if (!SolveBilinear(point - A, along, across, twist, i, j, roots))
	{
		uv = Vector2D(NO_COORDINATE, NO_COORDINATE);
		return 2;
	}

	Vector2D chosen;
	// A root with both coordinates in range wins, the first before the second; otherwise the
	// smaller miss measure decides.
	if (InUnitRange(roots[0].x) && InUnitRange(roots[0].y))
		chosen = roots[0];
	else if (InUnitRange(roots[1].x) && InUnitRange(roots[1].y))
		chosen = roots[1];
	else
		chosen = MissMeasure(roots[1]) < MissMeasure(roots[0]) ? roots[1] : roots[0];

	// Undoes the exchange, so u again runs along A-B and v along A-D.
	uv = bExchanged ? Vector2D(chosen.y, chosen.x) : chosen;
	return InUnitRange(uv.x) && InUnitRange(uv.y) ? 1 : 0;
}

// The plane must be the triangle's own, as it supplies the last separating direction.
bool IsBoxIntersectingTriangle(const Vector &center, const Vector &half, const Vector &a, const Vector &b,
							   const Vector &c, const ClipPlane &plane, float tolerance)
{
	const Vector extent = half + Vector(tolerance, tolerance, tolerance);
	// Relative to the centre, the box covers -radius..radius on whichever axis is tested.
	const Vector corners[3] = {a - center, b - center, c - center};

	for (int axis = 0; axis < 3; ++axis)
	{
		Vector unit(0, 0, 0);
		unit[axis] = 1.0f;
		if (SeparatedOnAxis(unit, corners, extent))
			return false;
	}

	const Vector edges[3] = {corners[1] - corners[0], corners[2] - corners[1], corners[0] - corners[2]};
	for (const Vector &edge : edges)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			Vector unit(0, 0, 0);
			unit[axis] = 1.0f;
			if (SeparatedOnAxis(CrossProduct(unit, edge), corners, extent))
				return false;
		}
	}

	// No box axis or edge pair separates them, so only a box wholly on one side of the plane can
	// still be apart. This step uses the half size without the tolerance.
	return ClassifyBoxAgainstPlane(center - half, center + half, plane) == BOX_STRADDLES;
}

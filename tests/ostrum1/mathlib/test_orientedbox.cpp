// Oriented boxes: overlap, line and swept-box traces, checked on chosen cases and
// against a brute-force reference (sampling the segment against boxes built in
// double precision) on thousands of random rays.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/boxtrace.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using mathtest::VectorNear;

namespace
{
// An oriented box in double precision: centre, world directions of its axes and
// half extents.
struct RefBox
{
	double m_Center[3];
	double m_Axes[3][3];
	double m_Half[3];
};

double Dot(const double *a, const double *b)
{
	return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

RefBox MakeRefBox(const Vector &origin, const QAngle &angles, const Vector &mins, const Vector &maxs, double grow)
{
	const double toRadians = 3.14159265358979323846 / 180.0;
	const double sp = std::sin(angles.x * toRadians), cp = std::cos(angles.x * toRadians);
	const double sy = std::sin(angles.y * toRadians), cy = std::cos(angles.y * toRadians);
	const double sr = std::sin(angles.z * toRadians), cr = std::cos(angles.z * toRadians);
	RefBox box;
	const double axes[3][3] = {{cp * cy, cp * sy, -sp},
							   {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, sr * cp},
							   {cr * sp * cy + sr * sy, cr * sp * sy - sr * cy, cr * cp}};
	for (int i = 0; i < 3; ++i)
	{
		for (int k = 0; k < 3; ++k)
			box.m_Axes[i][k] = axes[i][k];
		box.m_Half[i] = (static_cast<double>(maxs[i]) - mins[i]) * 0.5 + grow;
	}
	for (int k = 0; k < 3; ++k)
	{
		box.m_Center[k] = origin[k];
		for (int i = 0; i < 3; ++i)
			box.m_Center[k] += axes[i][k] * (static_cast<double>(mins[i]) + maxs[i]) * 0.5;
	}
	return box;
}

// An axis-aligned box as a RefBox.
RefBox MakeRefAABB(const double center[3], const Vector &half, double grow)
{
	RefBox box;
	for (int i = 0; i < 3; ++i)
	{
		box.m_Center[i] = center[i];
		for (int k = 0; k < 3; ++k)
			box.m_Axes[i][k] = i == k ? 1.0 : 0.0;
		box.m_Half[i] = half[i] + grow;
	}
	return box;
}

bool PointInRefBox(const RefBox &box, const double point[3])
{
	const double offset[3] = {point[0] - box.m_Center[0], point[1] - box.m_Center[1], point[2] - box.m_Center[2]};
	for (int i = 0; i < 3; ++i)
	{
		if (std::fabs(Dot(offset, box.m_Axes[i])) > box.m_Half[i])
			return false;
	}
	return true;
}

// Every candidate separating axis of two boxes: the faces of each and the cross
// products of their edges.
bool RefBoxesOverlap(const RefBox &a, const RefBox &b)
{
	double candidates[15][3];
	int count = 0;
	for (int i = 0; i < 3; ++i)
	{
		for (int k = 0; k < 3; ++k)
		{
			candidates[count][k] = a.m_Axes[i][k];
			candidates[count + 1][k] = b.m_Axes[i][k];
		}
		count += 2;
		for (int j = 0; j < 3; ++j)
		{
			const double *u = a.m_Axes[i], *v = b.m_Axes[j];
			double *axis = candidates[count++];
			axis[0] = u[1] * v[2] - u[2] * v[1];
			axis[1] = u[2] * v[0] - u[0] * v[2];
			axis[2] = u[0] * v[1] - u[1] * v[0];
		}
	}
	const double offset[3] = {b.m_Center[0] - a.m_Center[0], b.m_Center[1] - a.m_Center[1], b.m_Center[2] - a.m_Center[2]};
	for (const double *axis : candidates)
	{
		if (Dot(axis, axis) < 1e-12)
			continue;
		double reach = 0.0;
		for (int i = 0; i < 3; ++i)
			reach += a.m_Half[i] * std::fabs(Dot(a.m_Axes[i], axis)) + b.m_Half[i] * std::fabs(Dot(b.m_Axes[i], axis));
		if (std::fabs(Dot(offset, axis)) > reach)
			return false;
	}
	return true;
}

// The first t in [0, 1] at which inside(t) holds, sampled and refined by
// bisection; -1 when no sample is inside.
template <typename Inside> double FirstInside(Inside inside)
{
	const int SAMPLES = 1024;
	if (inside(0.0))
		return 0.0;
	for (int k = 1; k <= SAMPLES; ++k)
	{
		double hi = static_cast<double>(k) / SAMPLES;
		if (!inside(hi))
			continue;
		double lo = static_cast<double>(k - 1) / SAMPLES;
		for (int step = 0; step < 40; ++step)
		{
			const double mid = (lo + hi) * 0.5;
			(inside(mid) ? hi : lo) = mid;
		}
		return hi;
	}
	return -1.0;
}

// The exact box's first contact lies between those of the grown box and the
// shrunk one; a grown box that is never reached proves a miss, a shrunk box that
// is reached proves a hit.
struct Reference
{
	double m_flGrownEntry;
	double m_flShrunkEntry;

	bool SureMiss() const { return m_flGrownEntry < 0.0; }
	bool SureHit() const { return m_flShrunkEntry >= 0.0; }
};

// Wider than one sample of the longest segment, so that a touch of the exact box
// always shows in the grown one.
const double MARGIN = 0.1;

Reference LineReference(const Vector &start, const Vector &delta, const Vector &origin, const QAngle &angles,
						const Vector &mins, const Vector &maxs)
{
	const auto Entry = [&](double grow)
	{
		const RefBox box = MakeRefBox(origin, angles, mins, maxs, grow);
		return FirstInside([&](double t) {
			const double point[3] = {start.x + t * delta.x, start.y + t * delta.y, start.z + t * delta.z};
			return PointInRefBox(box, point);
		});
	};
	return {Entry(MARGIN), Entry(-MARGIN)};
}

Reference SweptReference(const raydesc_t &ray, const Vector &origin, const QAngle &angles, const Vector &mins,
						 const Vector &maxs)
{
	const auto Entry = [&](double grow)
	{
		const RefBox box = MakeRefBox(origin, angles, mins, maxs, grow);
		return FirstInside([&](double t) {
			const double center[3] = {ray.m_vecStart.x + t * ray.m_vecDelta.x, ray.m_vecStart.y + t * ray.m_vecDelta.y,
									  ray.m_vecStart.z + t * ray.m_vecDelta.z};
			return RefBoxesOverlap(box, MakeRefAABB(center, ray.m_vecExtents, 0.0));
		});
	};
	return {Entry(MARGIN), Entry(-MARGIN)};
}

// A random box placed somewhere near the origin, with random angles (every tenth
// with none, to cover the axis-aligned paths).
struct RandomBox
{
	Vector m_vecOrigin, m_vecMins, m_vecMaxs;
	QAngle m_Angles;
};

class RandomScene
{
public:
	explicit RandomScene(unsigned int seed) : m_Random(seed) {}

	float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Random); }
	Vector UniformVector(float lo, float hi) { return Vector(Uniform(lo, hi), Uniform(lo, hi), Uniform(lo, hi)); }

	RandomBox Box(int index)
	{
		RandomBox box;
		box.m_vecOrigin = UniformVector(-10, 10);
		box.m_vecMins = UniformVector(-8, -1);
		box.m_vecMaxs = UniformVector(1, 8);
		box.m_Angles = index % 10 == 0 ? QAngle(0, 0, 0) : QAngle(Uniform(-180, 180), Uniform(-180, 180), Uniform(-180, 180));
		return box;
	}

	// A start far out and an end near the box, so that about half the rays hit.
	void Segment(const RandomBox &box, Vector &start, Vector &delta)
	{
		start = box.m_vecOrigin + UniformVector(-30, 30);
		delta = box.m_vecOrigin + UniformVector(-12, 12) - start;
		delta *= Uniform(0.3f, 1.6f);
	}

private:
	std::mt19937 m_Random;
};

// Checks one trace result against the reference; counts what it could decide.
void CheckTrace(const char *pszWhat, int index, bool bHit, const traceresult_t &trace, const Reference &reference,
				int &nHits, int &nMisses)
{
	if (reference.SureMiss())
	{
		EXPECT_FALSE(bHit) << pszWhat << " " << index << " hits a box the reference never reaches";
		EXPECT_EQ(trace.m_flFraction, 1.0f) << pszWhat << " " << index;
		++nMisses;
	}
	else if (reference.SureHit())
	{
		ASSERT_TRUE(bHit) << pszWhat << " " << index << " misses; the reference enters at " << reference.m_flShrunkEntry;
		EXPECT_EQ(trace.m_nContents, 1);
		if (reference.m_flGrownEntry > 0.0)
		{
			EXPECT_FALSE(trace.m_bStartSolid) << pszWhat << " " << index;
			EXPECT_GE(trace.m_flFraction, reference.m_flGrownEntry - 1e-4) << pszWhat << " " << index;
			EXPECT_LE(trace.m_flFraction, reference.m_flShrunkEntry + 1e-4) << pszWhat << " " << index;
		}
		if (reference.m_flShrunkEntry == 0.0)
		{
			EXPECT_TRUE(trace.m_bStartSolid) << pszWhat << " " << index;
			EXPECT_EQ(trace.m_flFraction, 0.0f);
		}
		++nHits;
	}
}

class OrientedBoxTest : public mathtest::CPortableRoutinesTest
{
};

TEST_F(OrientedBoxTest, LineTracesAgreeWithTheReference)
{
	RandomScene scene(20240601);
	int nHits = 0, nMisses = 0;
	for (int i = 0; i < 3000; ++i)
	{
		const RandomBox box = scene.Box(i);
		Vector start, delta;
		scene.Segment(box, start, delta);
		const Reference reference = LineReference(start, delta, box.m_vecOrigin, box.m_Angles, box.m_vecMins, box.m_vecMaxs);

		traceresult_t trace;
		const bool bHit = IntersectRayWithOBBAngles(start, delta, box.m_vecOrigin, box.m_Angles, box.m_vecMins,
													box.m_vecMaxs, 0.0f, trace);
		CheckTrace("line", i, bHit, trace, reference, nHits, nMisses);
		if (bHit && !trace.m_bStartSolid)
		{
			// The plane faces the incoming line and passes through the end position.
			EXPECT_NEAR(trace.m_Plane.m_vecNormal.Length(), 1.0f, 1e-5f);
			EXPECT_LT(DotProduct(trace.m_Plane.m_vecNormal, delta), 0.0f) << i;
			EXPECT_NEAR(DotProduct(trace.m_Plane.m_vecNormal, trace.m_vecEndPos), trace.m_Plane.m_flDist, 1e-3f) << i;
		}

		raydesc_t ray;
		ray.Init(start, start + delta);
		EXPECT_EQ(IsRayIntersectingOBB(ray, box.m_vecOrigin, box.m_Angles, box.m_vecMins, box.m_vecMaxs),
				  reference.SureHit() ? true : reference.SureMiss() ? false : bHit)
			<< i;
	}
	EXPECT_GT(nHits, 300);
	EXPECT_GT(nMisses, 300);
}

TEST_F(OrientedBoxTest, SweptBoxTracesAgreeWithTheReference)
{
	RandomScene scene(977);
	int nHits = 0, nMisses = 0;
	for (int i = 0; i < 1500; ++i)
	{
		const RandomBox box = scene.Box(i);
		Vector start, delta;
		scene.Segment(box, start, delta);
		const Vector hullMins = scene.UniformVector(-4, -0.5f), hullMaxs = scene.UniformVector(0.5f, 4);
		raydesc_t ray;
		ray.Init(start, start + delta, hullMins, hullMaxs);
		const Reference reference = SweptReference(ray, box.m_vecOrigin, box.m_Angles, box.m_vecMins, box.m_vecMaxs);

		traceresult_t trace;
		const bool bHit = IntersectRayDescWithOBBAngles(ray, box.m_vecOrigin, box.m_Angles, box.m_vecMins,
														box.m_vecMaxs, 0.0f, trace);
		CheckTrace("swept box", i, bHit, trace, reference, nHits, nMisses);
		EXPECT_TRUE(VectorNear(trace.m_vecStartPos, start, 1e-5f)) << i;
		if (bHit && !trace.m_bStartSolid)
		{
			EXPECT_TRUE(VectorNear(trace.m_vecEndPos, start + delta * trace.m_flFraction, 1e-3f)) << i;
			EXPECT_LT(DotProduct(trace.m_Plane.m_vecNormal, delta), 0.0f) << i;
		}

		// The quick test is conservative for sweeps: it never misses a hit.
		const bool bQuick = IsRayIntersectingOBB(ray, box.m_vecOrigin, box.m_Angles, box.m_vecMins, box.m_vecMaxs);
		if (reference.SureHit())
		{
			EXPECT_TRUE(bQuick) << i;
		}
	}
	EXPECT_GT(nHits, 300);
	EXPECT_GT(nMisses, 300);
}

TEST_F(OrientedBoxTest, StillBoxesAndOverlapsAgreeWithTheReference)
{
	RandomScene scene(4242);
	int nOverlaps = 0, nApart = 0;
	for (int i = 0; i < 2000; ++i)
	{
		const RandomBox a = scene.Box(i), b = scene.Box(i + 1);
		const RefBox refA = MakeRefBox(a.m_vecOrigin, a.m_Angles, a.m_vecMins, a.m_vecMaxs, 0.0);
		const bool bGrown = RefBoxesOverlap(refA, MakeRefBox(b.m_vecOrigin, b.m_Angles, b.m_vecMins, b.m_vecMaxs, 0.01));
		const bool bShrunk = RefBoxesOverlap(refA, MakeRefBox(b.m_vecOrigin, b.m_Angles, b.m_vecMins, b.m_vecMaxs, -0.01));
		const bool bOverlap = IsOBBIntersectingOBB(a.m_vecOrigin, a.m_Angles, a.m_vecMins, a.m_vecMaxs, b.m_vecOrigin,
												   b.m_Angles, b.m_vecMins, b.m_vecMaxs, 0.0f);
		Vector axis;
		const bool bSeparated = ComputeSeparatingAxis(a.m_vecOrigin, a.m_Angles, a.m_vecMins, a.m_vecMaxs,
													  b.m_vecOrigin, b.m_Angles, b.m_vecMins, b.m_vecMaxs, 0.0f, axis);
		if (bShrunk)
		{
			EXPECT_TRUE(bOverlap) << i;
			++nOverlaps;
		}
		else if (!bGrown)
		{
			EXPECT_FALSE(bOverlap) << i;
			EXPECT_TRUE(bSeparated) << i;
			++nApart;
		}

		// A box that does not move, as a ray.
		raydesc_t still;
		const Vector center = b.m_vecOrigin;
		still.Init(center, center, b.m_vecMins, b.m_vecMaxs);
		if (bShrunk || !bGrown)
		{
			EXPECT_EQ(IsRayIntersectingOBB(still, a.m_vecOrigin, a.m_Angles, a.m_vecMins, a.m_vecMaxs),
					  IsOBBIntersectingOBB(a.m_vecOrigin, a.m_Angles, a.m_vecMins, a.m_vecMaxs, center, QAngle(0, 0, 0),
										   b.m_vecMins, b.m_vecMaxs, 0.0f))
				<< i;
		}
	}
	EXPECT_GT(nOverlaps, 300);
	EXPECT_GT(nApart, 300);
}

TEST_F(OrientedBoxTest, SharedOrientationComparesInTheSharedFrame)
{
	const Vector mins(-2, -1, -1), maxs(2, 1, 1);
	Vector forward;
	AnglesToVectors(QAngle(0, 30, 0), &forward, nullptr, nullptr);
	for (float distance : {3.9f, 4.0f, 4.1f})
	{
		const bool bRotated = IsOBBIntersectingOBB(Vector(5, 5, 0), QAngle(0, 30, 0), mins, maxs,
												   Vector(5, 5, 0) + forward * distance, QAngle(0, 30, 0), mins, maxs, 0.0f);
		const bool bAligned = IsOBBIntersectingOBB(Vector(0, 0, 0), QAngle(0, 0, 0), mins, maxs, Vector(distance, 0, 0),
												   QAngle(0, 0, 0), mins, maxs, 0.0f);
		EXPECT_EQ(bRotated, bAligned) << distance;
	}
	// Touching counts.
	EXPECT_TRUE(IsOBBIntersectingOBB(Vector(0, 0, 0), QAngle(0, 0, 0), mins, maxs, Vector(4, 0, 0), QAngle(0, 0, 0),
									 mins, maxs, 0.0f));
}

TEST_F(OrientedBoxTest, QuarterTurnMatchesTheAxisAlignedTrace)
{
	// Box-space x 0..10, y -1..1 turned a quarter about z: world y 0..10, x -1..1.
	const Vector mins(0, -1, -1), maxs(10, 1, 1);
	traceresult_t oriented, aligned;
	ASSERT_TRUE(IntersectRayWithOBBAngles(Vector(0, -5, 0), Vector(0, 10, 0), Vector(0, 0, 0), QAngle(0, 90, 0), mins,
										  maxs, 0.0f, oriented));
	ASSERT_TRUE(IntersectRayWithBox(Vector(-5, 0, 0), Vector(10, 0, 0), mins, maxs, 0.0f, aligned));
	EXPECT_FLOAT_EQ(oriented.m_flFraction, aligned.m_flFraction);
	EXPECT_EQ(oriented.m_vecStartPos, Vector(0, -5, 0));
	EXPECT_TRUE(VectorNear(oriented.m_vecEndPos, Vector(0, 0, 0), 1e-5f));
	EXPECT_TRUE(VectorNear(oriented.m_Plane.m_vecNormal, Vector(0, -1, 0), 1e-6f));
	EXPECT_EQ(oriented.m_Plane.m_nType, PLANE_TYPE_GENERAL);
	EXPECT_NEAR(oriented.m_Plane.m_flDist, 0.0f, 1e-5f);

	// The same through a matrix.
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(0, 90, 0), Vector(0, 0, 0), m);
	traceresult_t fromMatrix;
	ASSERT_TRUE(IntersectRayWithOBB(Vector(0, -5, 0), Vector(0, 10, 0), m, mins, maxs, 0.0f, fromMatrix));
	EXPECT_EQ(fromMatrix.m_flFraction, oriented.m_flFraction);
}

TEST_F(OrientedBoxTest, SweptBoxOutsideTheBoundingSphereMisses)
{
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(10, 20, 30), Vector(0, 0, 0), m);
	raydesc_t ray;
	ray.Init(Vector(-50, 40, 0), Vector(50, 40, 0), Vector(-1, -1, -1), Vector(1, 1, 1));
	traceresult_t trace;
	EXPECT_FALSE(IntersectRayDescWithOBB(ray, m, Vector(-5, -5, -5), Vector(5, 5, 5), 0.0f, trace));
	EXPECT_EQ(trace.m_flFraction, 1.0f);
	EXPECT_EQ(trace.m_vecEndPos, Vector(50, 40, 0));

	// Starting inside: start-solid, and all-solid when it ends inside.
	ray.Init(Vector(0, 0, 0), Vector(1, 0, 0), Vector(-1, -1, -1), Vector(1, 1, 1));
	ASSERT_TRUE(IntersectRayDescWithOBB(ray, m, Vector(-5, -5, -5), Vector(5, 5, 5), 0.0f, trace));
	EXPECT_TRUE(trace.m_bStartSolid);
	EXPECT_TRUE(trace.m_bAllSolid);
	EXPECT_EQ(trace.m_flFraction, 0.0f);
	EXPECT_EQ(trace.m_Plane.m_vecNormal, Vector(1, 0, 0));
}

TEST_F(OrientedBoxTest, SweptBoxPlaneCarriesTheBoxTranslation)
{
	// A cube of half size 5 turned a quarter about z and moved to (10, 20, 0); a
	// swept cube of half size 1 runs along +y through its centre. In box space the
	// path runs along +x from -20 and enters the widened face x = -6 at 0.7; the
	// face's plane (normal -x, dist 6) maps to normal -y and dist 6 - 20 = -14.
	Matrix3x4 m;
	AnglesOriginToMatrix3x4(QAngle(0, 90, 0), Vector(10, 20, 0), m);
	raydesc_t ray;
	ray.Init(Vector(10, 0, 0), Vector(10, 20, 0), Vector(-1, -1, -1), Vector(1, 1, 1));
	traceresult_t trace;
	ASSERT_TRUE(IntersectRayDescWithOBB(ray, m, Vector(-5, -5, -5), Vector(5, 5, 5), 0.0f, trace));
	EXPECT_FALSE(trace.m_bStartSolid);
	EXPECT_NEAR(trace.m_flFraction, 0.7f, 1e-6f);
	EXPECT_TRUE(VectorNear(trace.m_vecEndPos, Vector(10, 14, 0), 1e-4f));
	EXPECT_TRUE(VectorNear(trace.m_Plane.m_vecNormal, Vector(0, -1, 0), 1e-6f));
	EXPECT_NEAR(trace.m_Plane.m_flDist, -14.0f, 1e-4f);
	EXPECT_EQ(trace.m_Plane.m_nType, PLANE_TYPE_GENERAL);
}

TEST_F(OrientedBoxTest, SweepPastACornerIsRejectedByTheSweepAxes)
{
	// A cube of half size 1 (turned a quarter, so the oriented path is taken) and a
	// swept cube of half size 0.5 moving along x + y = c. The sweep's enclosing box
	// overlaps the cube, so only the axes u x a decide: on u x z the radii sum to
	// sqrt(2) + 1/sqrt(2) = 2.1213 against |L.D| = c/sqrt(2). With c = 3.5 (2.4749)
	// the path passes the corner; with c = 2.5 (1.7678) it clips it.
	struct CornerCase
	{
		float m_flC;
		bool m_bIntersects;
	};
	for (const CornerCase c : {CornerCase{3.5f, false}, CornerCase{2.5f, true}})
	{
		raydesc_t ray;
		ray.Init(Vector(-5, c.m_flC + 5, 0), Vector(c.m_flC + 5, -5, 0), Vector(-0.5f, -0.5f, -0.5f),
				 Vector(0.5f, 0.5f, 0.5f));
		EXPECT_EQ(IsRayIntersectingOBB(ray, Vector(0, 0, 0), QAngle(0, 90, 0), Vector(-1, -1, -1), Vector(1, 1, 1)),
				  c.m_bIntersects)
			<< c.m_flC;
		traceresult_t trace;
		EXPECT_EQ(IntersectRayDescWithOBBAngles(ray, Vector(0, 0, 0), QAngle(0, 90, 0), Vector(-1, -1, -1),
												Vector(1, 1, 1), 0.0f, trace),
				  c.m_bIntersects)
			<< c.m_flC;
	}
}

TEST_F(OrientedBoxTest, FramesAtTheBoxCentre)
{
	const Vector mins(2, 2, 2), maxs(4, 6, 8), origin(10, 0, 0);
	const QAngle angles(0, 90, 0);
	Matrix3x4 toWorld, toBox;
	BoxToWorldAtCenter(mins, maxs, toWorld, origin, angles);
	WorldToBoxAtCenter(mins, maxs, toBox, origin, angles);
	Vector world, back;
	TransformPoint(Vector(0, 0, 0), toWorld, world);
	// The centre (3, 4, 5) turned a quarter about z, then moved by the origin.
	EXPECT_TRUE(VectorNear(world, Vector(6, 3, 5), 1e-5f));
	TransformPoint(world, toBox, back);
	EXPECT_TRUE(VectorNear(back, Vector(0, 0, 0), 1e-5f));
}

TEST_F(OrientedBoxTest, SmallOperations)
{
	float lo, hi;
	ProjectBoxOntoAxis(Vector(1, -2, 0), Vector(-1, -1, -1), Vector(2, 3, 4), lo, hi);
	EXPECT_EQ(lo, -1.0f - 6.0f);
	EXPECT_EQ(hi, 2.0f + 2.0f);
	ProjectBoxOntoAxisPair(Vector(0, -2, 1), Vector(-1, -1, -1), Vector(2, 3, 4), 1, 2, lo, hi);
	EXPECT_EQ(lo, -6.0f - 1.0f);
	EXPECT_EQ(hi, 2.0f + 4.0f);

	const Matrix3x4 m(1, -2, 3, 9, -4, 5, -6, 9, 7, -8, 9, 9);
	Matrix3x4 absolute;
	AbsMatrix3x3(m, absolute);
	EXPECT_EQ(absolute[0][1], 2.0f);
	EXPECT_EQ(absolute[2][1], 8.0f);
	EXPECT_EQ(MatrixRowDotProduct(m, 1, Vector(1, 1, 1)), -5.0f);
	EXPECT_EQ(MatrixColumnDotProduct(m, 1, Vector(1, 1, 1)), -5.0f);
	EXPECT_EQ(MatrixColumnDotProduct(m, 2, Vector(1, 0, 1)), 12.0f);
}
} // namespace

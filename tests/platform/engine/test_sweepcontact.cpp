// Where swept boxes stop against turned boxes, turned brush entities and brushes
// with slanted edges, checked against an exact separating-axis reference over
// random sweeps; and the limit on a brush's planes.
#include "support/testentity.h"
#include "tracefixture.h"

#include "engine/level/doublevector.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double STAND_OFF = 0.03125;
// A sweep must stop no farther than this from the shape.
constexpr double CONTACT_TOLERANCE = 0.0625;

// The ramp rises towards +x and +y: z <= 0.5 (x + y) - 64 inside the box
// (0 0 0)..(256 256 128), so that its slope meets the sides in slanted edges.
const char *const RAMP_AND_DOOR_LEVEL = "{ \"classname\" \"worldspawn\"\n"
										"  { box ( 0 0 0 ) ( 256 256 128 ) plane ( -0.5 -0.5 1 ) -64 \"ramp\" }\n"
										"}\n"
										"{ \"classname\" \"func_door\" \"origin\" \"0 300 0\"\n"
										"  { box ( -40 296 0 ) ( 40 304 100 ) surface \"door\" }\n"
										"}\n";

struct DPlane
{
	DVec m_Normal; // unit
	double m_flDist;
};

// A convex volume given by its planes, and the gap between it and an axis-aligned
// box: the largest distance by which a separating axis holds them apart (the
// face normals of both, and the crosses of the volume's edges with the box's
// axes), negative when they overlap. Corners and edges come from the planes
// themselves, in double precision.
class CConvexReference
{
public:
	explicit CConvexReference(const std::vector<DPlane> &planes)
	{
		std::vector<std::pair<size_t, size_t>> edgePlanes;
		for (size_t i = 0; i < planes.size(); ++i)
		{
			for (size_t j = i + 1; j < planes.size(); ++j)
			{
				for (size_t k = j + 1; k < planes.size(); ++k)
				{
					DVec point;
					if (Intersect(planes[i], planes[j], planes[k], point) && Inside(planes, point))
						m_Corners.push_back(point);
				}
			}
		}
		std::vector<DVec> axes;
		for (const DPlane &plane : planes)
			axes.push_back(plane.m_Normal);
		const DVec units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
		for (const DVec &unit : units)
		{
			axes.push_back(unit);
			axes.push_back(unit * -1.0);
		}
		for (size_t i = 0; i < planes.size(); ++i)
		{
			for (size_t j = i + 1; j < planes.size(); ++j)
			{
				if (SharedCorners(planes[i], planes[j]) < 2)
					continue;
				DVec edge = planes[i].m_Normal.Cross(planes[j].m_Normal);
				for (const DVec &unit : units)
				{
					DVec axis = edge.Cross(unit);
					double length = axis.Length();
					if (length < 1e-9)
						continue;
					axes.push_back(axis * (1.0 / length));
					axes.push_back(axis * (-1.0 / length));
				}
			}
		}
		for (const DVec &axis : axes)
		{
			double support = -1e30;
			for (const DVec &corner : m_Corners)
				support = std::max(support, axis.Dot(corner));
			m_Axes.push_back({axis, support});
		}
	}

	size_t CornerCount() const { return m_Corners.size(); }

	double Gap(const DVec &center, const DVec &half) const
	{
		double gap = -1e30;
		for (const DPlane &axis : m_Axes)
		{
			const DVec &n = axis.m_Normal;
			double reach = std::fabs(n.x) * half.x + std::fabs(n.y) * half.y + std::fabs(n.z) * half.z;
			gap = std::max(gap, n.Dot(center) - axis.m_flDist - reach);
		}
		return gap;
	}

	// The first fraction at which the box moving by delta touches the volume, or
	// -1 when it never does. The gap along the sweep is convex: its least value
	// is found by thirds, the first touch by halving before it.
	double FirstContact(const DVec &start, const DVec &delta, const DVec &half, double &leastGap) const
	{
		auto gapAt = [&](double t) { return Gap(start + delta * t, half); };
		double lo = 0.0, hi = 1.0;
		for (int i = 0; i < 100; ++i)
		{
			double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
			if (gapAt(a) < gapAt(b))
				hi = b;
			else
				lo = a;
		}
		double least = 0.5 * (lo + hi);
		leastGap = std::min({gapAt(least), gapAt(0.0), gapAt(1.0)});
		if (gapAt(1.0) <= leastGap)
			least = 1.0;
		if (leastGap > 0.0)
			return -1.0;
		lo = 0.0;
		hi = least;
		for (int i = 0; i < 60; ++i)
		{
			double mid = 0.5 * (lo + hi);
			(gapAt(mid) > 0.0 ? lo : hi) = mid;
		}
		return hi;
	}

private:
	static bool Intersect(const DPlane &a, const DPlane &b, const DPlane &c, DVec &point)
	{
		double det = a.m_Normal.Dot(b.m_Normal.Cross(c.m_Normal));
		if (std::fabs(det) < 1e-9)
			return false;
		point = (b.m_Normal.Cross(c.m_Normal) * a.m_flDist + c.m_Normal.Cross(a.m_Normal) * b.m_flDist +
				 a.m_Normal.Cross(b.m_Normal) * c.m_flDist) *
				(1.0 / det);
		return true;
	}

	static bool Inside(const std::vector<DPlane> &planes, const DVec &point)
	{
		for (const DPlane &plane : planes)
		{
			if (plane.m_Normal.Dot(point) > plane.m_flDist + 1e-6)
				return false;
		}
		return true;
	}

	std::vector<DVec> CornersOn(const DPlane &plane) const
	{
		std::vector<DVec> on;
		for (const DVec &corner : m_Corners)
		{
			if (std::fabs(plane.m_Normal.Dot(corner) - plane.m_flDist) < 1e-6)
				on.push_back(corner);
		}
		return on;
	}

	int SharedCorners(const DPlane &a, const DPlane &b) const
	{
		int shared = 0;
		for (const DVec &corner : CornersOn(a))
			shared += std::fabs(b.m_Normal.Dot(corner) - b.m_flDist) < 1e-6;
		return shared;
	}

	std::vector<DVec> m_Corners;
	std::vector<DPlane> m_Axes;
};

// The planes of the box mins..maxs turned by angles and placed at origin.
std::vector<DPlane> TurnedBoxPlanes(const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles)
{
	Matrix3x4 turn;
	AnglesToMatrix3x4(angles, turn);
	std::vector<DPlane> planes;
	for (int axis = 0; axis < 3; ++axis)
	{
		for (float sign : {-1.0f, 1.0f})
		{
			Vector local(0, 0, 0);
			local[axis] = sign;
			Vector normal;
			RotateVector(local, turn, normal);
			double dist = sign > 0 ? maxs[axis] : -mins[axis];
			planes.push_back({ToDouble(normal), dist + ToDouble(normal).Dot(ToDouble(origin))});
		}
	}
	return planes;
}

std::vector<DPlane> RampPlanes()
{
	std::vector<DPlane> planes = TurnedBoxPlanes(Vector(0, 0, 0), Vector(256, 256, 128), Vector(0, 0, 0), QAngle(0, 0, 0));
	double length = std::sqrt(1.5);
	planes.push_back({DVec{-0.5 / length, -0.5 / length, 1.0 / length}, -64.0 / length});
	return planes;
}

class SweepContactTest : public CTraceFixture
{
protected:
	void SetUp() override { LoadLevel(RAMP_AND_DOOR_LEVEL); }
};

TEST_F(SweepContactTest, HullSweepsStopAtTheExactFirstContact)
{
	struct Scene
	{
		const char *m_pszWhat;
		// SOLIDTYPE_NONE: the world's ramp; SOLIDTYPE_BRUSH: the door "*1".
		SolidType_t m_nSolid;
		Vector m_vecMins;
		Vector m_vecMaxs;
		QAngle m_angAngles;
	};
	const Vector crate(16, 16, 16);
	const Scene scenes[] = {
		{"crate turned 15", SOLIDTYPE_ORIENTED_BOX, -crate, crate, QAngle(0, 15, 0)},
		{"crate turned 30", SOLIDTYPE_ORIENTED_BOX, -crate, crate, QAngle(0, 30, 0)},
		{"crate turned 45", SOLIDTYPE_ORIENTED_BOX, -crate, crate, QAngle(0, 45, 0)},
		{"door turned 30", SOLIDTYPE_BRUSH, Vector(-40, -4, 0), Vector(40, 4, 100), QAngle(0, 30, 0)},
		{"tilted box", SOLIDTYPE_ORIENTED_BOX, Vector(-24, -12, -8), Vector(24, 12, 8), QAngle(25, 40, 15)},
		{"diagonal ramp", SOLIDTYPE_NONE, Vector(0, 0, 0), Vector(256, 256, 128), QAngle(0, 0, 0)},
	};
	const Vector hulls[][2] = {
		{Vector(-16, -16, 0), Vector(16, 16, 72)},
		{Vector(-4, -4, -4), Vector(4, 4, 4)},
		{Vector(-10, -20, -6), Vector(10, 20, 6)},
	};
	const Vector place(1000, 1000, 200);

	for (const Scene &scene : scenes)
	{
		CTestEntity entity(scene.m_nSolid, scene.m_vecMins, scene.m_vecMaxs);
		std::vector<DPlane> planes;
		Vector center;
		if (scene.m_nSolid == SOLIDTYPE_NONE)
		{
			planes = RampPlanes();
			center = Vector(128, 128, 64);
		}
		else
		{
			if (scene.m_nSolid == SOLIDTYPE_BRUSH)
				entity.m_pModel = HostLevel().Models().Get(HostLevel().Models().FindIndex("*1"));
			entity.m_vecOrigin = place;
			entity.m_angAngles = scene.m_angAngles;
			entity.Link(m_pPartition);
			planes = TurnedBoxPlanes(scene.m_vecMins, scene.m_vecMaxs, place, scene.m_angAngles);
			center = place;
		}
		CConvexReference reference(planes);
		ASSERT_GE(reference.CornerCount(), 6u) << scene.m_pszWhat;
		float size = (scene.m_vecMaxs - scene.m_vecMins).Length();

		std::mt19937 random(2024);
		std::uniform_real_distribution<float> around(-1.5f, 1.5f);
		std::uniform_real_distribution<float> aim(-0.6f, 0.6f);
		std::uniform_real_distribution<float> reach(0.5f, 1.5f);
		int hits = 0, checked = 0;
		for (int sweep = 0; sweep < 600; ++sweep)
		{
			const Vector &mins = hulls[sweep % 3][0];
			const Vector &maxs = hulls[sweep % 3][1];
			Vector start = center + Vector(around(random), around(random), around(random)) * size;
			Vector target = center + Vector(aim(random), aim(random), aim(random)) * size;
			Vector end = start + (target - start) * reach(random);
			traceresult_t trace = Hull(start, end, mins, maxs);

			DVec offset = ToDouble((mins + maxs) * 0.5f);
			DVec half = ToDouble((maxs - mins) * 0.5f);
			DVec from = ToDouble(start) + offset;
			double startGap = reference.Gap(from, half);
			if (std::fabs(startGap) < 1e-3)
				continue;
			++checked;
			std::string what = std::string(scene.m_pszWhat) + ", sweep " + std::to_string(sweep);
			if (startGap < 0.0)
			{
				EXPECT_TRUE(trace.m_bStartSolid) << what;
				continue;
			}
			EXPECT_FALSE(trace.m_bStartSolid) << what;
			double leastGap;
			double contact = reference.FirstContact(from, ToDouble(end - start), half, leastGap);
			double endGap = reference.Gap(ToDouble(trace.m_vecEndPos) + offset, half);
			if (contact >= 0.0)
			{
				++hits;
				EXPECT_LT(trace.m_flFraction, 1.0f) << what;
				EXPECT_LE(trace.m_flFraction, contact + 1e-5) << what;
				EXPECT_GE(endGap, 0.0) << what << ": ends inside";
				EXPECT_LE(endGap, CONTACT_TOLERANCE) << what << ": stops short";
			}
			else if (leastGap > CONTACT_TOLERANCE)
			{
				EXPECT_EQ(trace.m_flFraction, 1.0f) << what;
			}
			else if (trace.m_flFraction < 1.0f)
			{
				EXPECT_GE(endGap, 0.0) << what << ": ends inside";
			}
		}
		EXPECT_GT(hits, 150) << scene.m_pszWhat;
		EXPECT_GT(checked, 500) << scene.m_pszWhat;
	}
}

TEST_F(SweepContactTest, ABoxOverASlantedEdgeRestsOnIt)
{
	// The hull's foot reaches 8 units over the ramp's side y = 256, where the slope
	// is highest at x = 56: 0.5 * (56 + 256) - 64 = 92.
	const Vector mins(-16, -16, 0), maxs(16, 16, 72);
	traceresult_t fall = Hull(Vector(40, 264, 200), Vector(40, 264, 0), mins, maxs);
	EXPECT_FALSE(fall.m_bStartSolid);
	EXPECT_GT(fall.m_vecEndPos.z, 92.0f);
	EXPECT_LT(fall.m_vecEndPos.z, 92.0f + 2 * STAND_OFF);

	traceresult_t stand = Hull(Vector(40, 264, 93), Vector(40, 264, 93), mins, maxs);
	EXPECT_FALSE(stand.m_bStartSolid) << "standing there is not inside the ramp";

	// Beside the ramp (the foot clear of y = 256) the hull falls to the floor.
	traceresult_t beside = Hull(Vector(40, 273, 200), Vector(40, 273, 0), mins, maxs);
	EXPECT_EQ(beside.m_flFraction, 1.0f);
}

TEST(BrushPlaneLimitTest, ABrushWithTooManyPlanesIsRefusedWithItsLine)
{
	auto ring = [](int count) {
		std::string text = "{ \"classname\" \"worldspawn\"\n{ box ( -64 -64 0 ) ( 64 64 64 )\n";
		for (int i = 0; i < count; ++i)
		{
			double angle = 6.283185307179586 * i / count;
			text += "plane ( " + std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0 ) 60\n";
		}
		return text + "}\n}\n";
	};
	std::string error;
	std::unique_ptr<CLevel> pAllowed = LoadLevelText("ring", ring(MAX_BRUSH_PLANES - 6), error);
	ASSERT_NE(pAllowed, nullptr) << error;
	EXPECT_EQ(pAllowed->World().Brushes().size(), 1u);
	EXPECT_EQ(pAllowed->World().PointContents(Vector(0, 0, 32)), CONTENTS_SOLID);
	EXPECT_EQ(pAllowed->World().PointContents(Vector(62, 0, 32)), 0);

	EXPECT_EQ(LoadLevelText("ring", ring(25000), error), nullptr);
	EXPECT_EQ(error, "maps/ring.map:2: the brush has 25006 planes; a brush may have at most 128");
}
} // namespace

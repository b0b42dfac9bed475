// The slab test a partition walk runs on each box it meets gives the answer of
// the segment's general test, on the cases where the lanes' order shows:
// fixed axes, touching faces, boxes reaching to infinity or holding no number,
// and the fraction the walk is limited to; and the walk's first test never
// turns away a box the slab test meets up to the segment's end.
#include "engine/level/segmentbox.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();

struct Segment_t
{
	Vector m_vecStart;
	Vector m_vecDelta;
	Vector m_vecGrow;
};

struct Box_t
{
	Vector m_vecMins;
	Vector m_vecMaxs;
};

void ExpectSameAnswers(const Segment_t &segment, const Box_t &box, float maxFraction)
{
	const CSegmentSlabs slabs(segment.m_vecStart, segment.m_vecDelta, segment.m_vecGrow);
	const SlabVector mins = ToSlabVector(box.m_vecMins);
	const SlabVector maxs = ToSlabVector(box.m_vecMaxs);
	int asked = 0;
	const bool inWalk = slabs.TouchesInWalk(mins, maxs, [&] {
		++asked;
		return maxFraction;
	});
	EXPECT_EQ(inWalk, slabs.Touches(mins, maxs, maxFraction))
		<< "segment (" << segment.m_vecStart.x << " " << segment.m_vecStart.y << " " << segment.m_vecStart.z << ") + ("
		<< segment.m_vecDelta.x << " " << segment.m_vecDelta.y << " " << segment.m_vecDelta.z << "), box ("
		<< box.m_vecMins.x << " " << box.m_vecMins.y << " " << box.m_vecMins.z << ") - (" << box.m_vecMaxs.x << " "
		<< box.m_vecMaxs.y << " " << box.m_vecMaxs.z << "), limit " << maxFraction;
	EXPECT_LE(asked, 1);
	if (maxFraction <= 1.0f && inWalk)
	{
		EXPECT_FALSE(CSegmentReach(segment.m_vecStart, segment.m_vecDelta, segment.m_vecGrow).Outreaches(mins, maxs))
			<< "a box the walk meets is never turned away before its test";
	}
}
} // namespace

TEST(SegmentSlabsTest, TheWalkTestAnswersAsTheGeneralTestOnEdgeCases)
{
	const std::vector<Segment_t> segments = {
		{{0, 0, 100}, {0, 0, -200}, {0, 0, 0}},	 // straight down: x and y fixed
		{{0, 0, 100}, {3, -2, -200}, {0, 0, 0}},	 // no axis fixed
		{{-50, 0, 0}, {100, 0, 0}, {16, 16, 36}}, // a swept box along x
		{{5, 5, 5}, {0, 0, 0}, {1, 1, 1}},		 // a point box standing still
	};
	const std::vector<Box_t> boxes = {
		{{-10, -10, -10}, {10, 10, 10}},
		{{-10, -10, -150}, {10, 10, -100}},	// met at the far end only
		{{0, 0, -100}, {0, 0, -100}},			// a point on the way down
		{{10, -10, -10}, {20, 10, 10}},		// touching face
		{{11, -10, -10}, {20, 10, 10}},		// beside the segment
		{{-INF, -INF, -INF}, {INF, INF, INF}}, // everything
		{{-INF, -10, -10}, {-20, 10, 10}},	// reaching to infinity on one side
		{{NAN_VALUE, -10, -10}, {10, 10, 10}},
		{{-10, -10, NAN_VALUE}, {10, 10, 10}},
		{{-10, -10, -10}, {10, NAN_VALUE, 10}},
		{{-0.0f, -0.0f, -0.0f}, {0.0f, 0.0f, 0.0f}},
		{{10, 10, 10}, {-10, -10, -10}},		// inside out
	};
	const float limits[] = {1.0f, 0.5f, 0.0f, -0.25f, INF, NAN_VALUE};
	for (const Segment_t &segment : segments)
	{
		for (const Box_t &box : boxes)
		{
			for (float limit : limits)
				ExpectSameAnswers(segment, box, limit);
		}
	}
}

TEST(SegmentSlabsTest, TheWalkTestAnswersAsTheGeneralTestOnRandomBoxes)
{
	std::mt19937 random(77);
	std::uniform_real_distribution<float> coordinate(-300.0f, 300.0f);
	std::uniform_real_distribution<float> size(0.0f, 120.0f);
	std::uniform_int_distribution<int> fixedAxes(0, 7);
	int touching = 0;
	for (int i = 0; i < 4000; ++i)
	{
		Segment_t segment{{coordinate(random), coordinate(random), coordinate(random)},
						  {coordinate(random), coordinate(random), coordinate(random)},
						  {size(random) * 0.2f, size(random) * 0.2f, size(random) * 0.2f}};
		const int fixed = fixedAxes(random);
		for (int axis = 0; axis < 3; ++axis)
		{
			if (fixed & (1 << axis))
				segment.m_vecDelta[axis] = 0.0f;
		}
		// Boxes around a point near the segment, some met and some just missed.
		std::uniform_real_distribution<float> along(-0.2f, 1.2f);
		std::uniform_real_distribution<float> aside(-40.0f, 40.0f);
		const Vector point = segment.m_vecStart + segment.m_vecDelta * along(random) +
							 Vector(aside(random), aside(random), aside(random));
		Box_t box;
		box.m_vecMins = point - Vector(size(random), size(random), size(random)) * 0.5f;
		box.m_vecMaxs = point + Vector(size(random), size(random), size(random)) * 0.5f;
		const float limit = i % 3 == 0 ? 1.0f : size(random) / 100.0f;
		ExpectSameAnswers(segment, box, limit);
		const CSegmentSlabs slabs(segment.m_vecStart, segment.m_vecDelta, segment.m_vecGrow);
		touching += slabs.Touches(ToSlabVector(box.m_vecMins), ToSlabVector(box.m_vecMaxs), limit) ? 1 : 0;
	}
	EXPECT_GT(touching, 400) << "the random boxes should be met often enough to compare both answers";
}

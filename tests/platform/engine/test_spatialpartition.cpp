// The spatial partition through "SpatialPartition001": queries against a
// brute-force reference, lists, hiding, query callbacks and enumerators that
// change the partition while it reports to them.
#include "support/testsupport.h"

#include "interfaces/ihandleentity.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace
{
// Builds elements in an ISpatialPartition and keeps a shadow copy of each one's box, lists and
// hidden state, so that query results can be compared with a plain loop over the copies. The
// fixture's Add makes both sides at once; after that a test that changes the partition must change
// the TestElement too, or the reference goes stale. CheckBoxQuery and CheckRayQuery run an exact
// query into a CCollector and compare it with Reference, while tests of stopping, hiding,
// callbacks or odd numbers use collectors directly. Elements are told apart by the address of
// their entity, so the stored handle plays no part in the results.
class CTestHandleEntity : public IHandleEntity
{
public:
	void SetRefEHandle(const CEntityHandleBase &handle) override { m_Handle = handle; }
	const CEntityHandleBase &GetRefEHandle() const override { return m_Handle; }

private:
	CEntityHandleBase m_Handle;
};

// Collects what a query reports; an optional action runs for each element.
class CCollector : public IPartitionEnumerator
{
public:
	// The element is recorded before the action runs, so the count tested for stopping includes
	// the current one, and an action that changes the partition can't lose the report.
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		m_Found.push_back(pHandleEntity);
		if (m_Action)
			m_Action(pHandleEntity);
		// With m_nStopAfter at 3 the third element still lands in m_Found and the call then
		// answers ITERATION_STOP. Zero turns the limit off.
		return m_nStopAfter > 0 && static_cast<int>(m_Found.size()) >= m_nStopAfter ? ITERATION_STOP
																					  : ITERATION_CONTINUE;
	}

	// Folds repeated reports together; comparing its size with that of m_Found is how the tests
	// notice an element reported twice.
	std::set<IHandleEntity *> Set() const { return std::set<IHandleEntity *>(m_Found.begin(), m_Found.end()); }

	// Kept in the order of the reports, duplicates included.
	std::vector<IHandleEntity *> m_Found;
	std::function<void(IHandleEntity *)> m_Action;
	int m_nStopAfter = 0;
};

// Stands in for a client that brings its elements up to date just before a query; the call is
// counted before the action runs.
class CountingCallback : public IPartitionQueryCallback
{
public:
	void BeforePartitionQuery() override
	{
		++m_nCalls;
		if (m_Action)
			m_Action();
	}

	int m_nCalls = 0;
	std::function<void()> m_Action;
};

// The test's own record of one element. The partition is given the address of m_Entity, so a
// record must stay where it is in memory for as long as its handle lives.
struct TestElement
{
	CTestHandleEntity m_Entity;
	SpatialPartitionHandle_t m_Handle;
	Vector m_vecMins;
	Vector m_vecMaxs;
	// A mask of PARTLIST_ bits; zero means the element is in no list and Reference never returns
	// it.
	int m_nLists;
	bool m_bHidden;
};

class SpatialPartitionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// If this fails, the fatal assertion skips the test body but TearDown still runs;
		// m_Elements is empty then, so the null pointer is not used.
		m_pPartition = static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pPartition, nullptr);
	}

	// The handles go while the entities they were created for still exist, since m_Elements is
	// freed only with the fixture afterwards. A test that destroys a handle itself must drop the
	// record or give it a new handle, or it would be destroyed twice.
	void TearDown() override
	{
		for (auto &pElement : m_Elements)
			m_pPartition->DestroyHandle(pElement->m_Handle);
	}

	// Files a new element and its shadow record. The returned reference survives later calls,
	// because the vector holds pointers and growing it doesn't move the records; it ends when that
	// record is erased.
	TestElement &Add(const Vector &mins, const Vector &maxs, int lists)
	{
		m_Elements.push_back(std::make_unique<TestElement>());
		TestElement &element = *m_Elements.back();
		element.m_Handle = m_pPartition->CreateHandle(&element.m_Entity);
		element.m_vecMins = mins;
		element.m_vecMaxs = maxs;
		element.m_nLists = lists;
		element.m_bHidden = false;
		m_pPartition->InsertIntoLists(element.m_Handle, lists);
		m_pPartition->ElementMoved(element.m_Handle, mins, maxs);
		return element;
	}

	// Every element the brute force finds with the test, in the lists, not hidden.
	std::set<IHandleEntity *> Reference(int lists, const std::function<bool(const TestElement &)> &meets) const
	{
		std::set<IHandleEntity *> found;
		for (const auto &pElement : m_Elements)
		{
			// One shared bit is enough: a query for PARTLIST_SOLID | PARTLIST_ENTITIES finds an
			// element that is only in the solid list.
			if ((pElement->m_nLists & lists) && !pElement->m_bHidden && meets(*pElement))
				found.insert(&pElement->m_Entity);
		}
		return found;
	}

	// The box and ray queries checked against the brute force; each returns how
	// many elements were reported.
	size_t CheckBoxQuery(int lists, const Vector &mins, const Vector &maxs);
	size_t CheckRayQuery(int lists, const raydesc_t &ray);

	ISpatialPartition *m_pPartition = nullptr;
	std::vector<std::unique_ptr<TestElement>> m_Elements;
};

// Two boxes meet unless some axis separates them. The comparisons are strict, so boxes that merely
// touch do meet. Comparisons with NaN are false, so a box of NaNs would count as meeting; such
// boxes can't be checked against this reference.
bool BoxesMeet(const TestElement &e, const Vector &mins, const Vector &maxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		if (e.m_vecMins[axis] > maxs[axis] || e.m_vecMaxs[axis] < mins[axis])
			return false;
	}
	return true;
}

// Measures from the center to the nearest point of the box and compares squares, so no root is
// needed. Gaps of 3, 4 and 0 give 25, which a radius of 5 just reaches.
bool SphereMeets(const TestElement &e, const Vector &center, float radius)
{
	double distSqr = 0.0;
	for (int axis = 0; axis < 3; ++axis)
	{
		double c = center[axis];
		// The gap is zero when the center lies between the two faces on this axis, so a center
		// inside the box has distance zero and meets it at any radius.
		double gap = c < e.m_vecMins[axis] ? e.m_vecMins[axis] - c : (c > e.m_vecMaxs[axis] ? c - e.m_vecMaxs[axis] : 0.0);
		distSqr += gap * gap;
	}
	return distSqr <= double(radius) * radius;
}

// The swept box against the element's box, in double precision: the times at
// which the moving box overlaps the element on each axis must share a moment in 0..1.
bool RayMeets(const TestElement &e, const raydesc_t &ray)
{
	double earliest = 0.0;
	double latest = 1.0;
	for (int axis = 0; axis < 3; ++axis)
	{
		// Growing the element by the extents lets the moving box be treated as a point at its
		// center. A thin ray has zero extents and leaves the box as it is.
		double lo = double(e.m_vecMins[axis]) - ray.m_vecExtents[axis];
		double hi = double(e.m_vecMaxs[axis]) + ray.m_vecExtents[axis];
		double start = ray.m_vecStart[axis];
		double delta = ray.m_vecDelta[axis];
		// Without movement on this axis there is no time to solve for, and dividing would give
		// infinities or NaN. The start is either within the slab for the whole sweep or never.
		if (delta == 0.0)
		{
			if (start < lo || start > hi)
				return false;
			continue;
		}
		// Entry and exit as fractions of the sweep: a slab of 0 to 10, a start of -10 and a delta
		// of 40 give 0.25 and 0.5. A negative delta swaps the two, which is why min and max sort
		// them below.
		double a = (lo - start) / delta;
		double b = (hi - start) / delta;
		earliest = std::max(earliest, std::min(a, b));
		latest = std::min(latest, std::max(a, b));
	}
	// Equality counts, so a ray that grazes an edge or only reaches the box at its end still meets
	// it.
	return earliest <= latest;
}

// Compares sets first, since the order of reports is not fixed, then sizes, since a set would hide
// a repeat. The shadow records must match the partition when this is called. The returned count
// lets callers prove that the query wasn't trivially empty.
size_t SpatialPartitionTest::CheckBoxQuery(int lists, const Vector &mins, const Vector &maxs)
{
	CCollector inBox;
	m_pPartition->EnumerateElementsInBox(lists, mins, maxs, false, &inBox);
	EXPECT_EQ(inBox.Set(), Reference(lists, [&](const TestElement &e) { return BoxesMeet(e, mins, maxs); }));
	EXPECT_EQ(inBox.m_Found.size(), inBox.Set().size()) << "an element was reported twice";
	return inBox.m_Found.size();
}

// The counterpart of CheckBoxQuery for rays, with RayMeets as the reference. It works for thin and
// swept rays alike, as the extents are read from the ray itself.
size_t SpatialPartitionTest::CheckRayQuery(int lists, const raydesc_t &ray)
{
	CCollector alongRay;
	m_pPartition->EnumerateElementsAlongRay(lists, ray, false, &alongRay);
	EXPECT_EQ(alongRay.Set(), Reference(lists, [&](const TestElement &e) { return RayMeets(e, ray); }));
	EXPECT_EQ(alongRay.m_Found.size(), alongRay.Set().size()) << "an element was reported twice";
	return alongRay.m_Found.size();
}

TEST_F(SpatialPartitionTest, QueriesMatchBruteForceOnRandomBoxes)
{
	// A fixed seed gives the same engine sequence on each run, so a failure can be repeated.
	// Adding or reordering draws changes all the boxes that follow.
	std::mt19937 random(1234);
	std::uniform_real_distribution<float> position(-4000.0f, 4000.0f);
	std::uniform_real_distribution<float> size(0.0f, 200.0f);
	std::uniform_int_distribution<int> listChoice(0, 3);
	const int listMasks[] = {PARTLIST_SOLID, PARTLIST_TRIGGER, PARTLIST_ENTITIES, PARTLIST_SOLID | PARTLIST_ENTITIES};
	for (int i = 0; i < 3000; ++i)
	{
		Vector mins(position(random), position(random), position(random) * 0.1f);
		Vector maxs = mins + Vector(size(random), size(random), size(random));
		// A few huge ones and a few points.
		if (i % 500 == 0)
			maxs = mins + Vector(9000.0f, 300.0f, 300.0f);
		// This comes after the huge boxes and wins where both apply: element 0 ends as a point,
		// and 500, 1000, 1500, 2000 and 2500 stay huge.
		if (i % 97 == 0)
			maxs = mins;
		TestElement &element = Add(mins, maxs, listMasks[listChoice(random)]);
		// HideElement returns whether the element was hidden already. A fresh one gives false, so
		// the negation records it as hidden.
		if (i % 13 == 0)
			element.m_bHidden = !m_pPartition->HideElement(element.m_Handle);
	}

	size_t reported = 0;
	for (int query = 0; query < 60; ++query)
	{
		int lists = listMasks[query % 4];
		Vector a(position(random), position(random), position(random) * 0.1f);
		Vector b = a + Vector(size(random) * 4.0f, size(random) * 4.0f, size(random));

		size_t inBox = CheckBoxQuery(lists, a, b);

		// Radii run up to 600, so spheres range from almost a point to a good part of the area the
		// boxes are spread over.
		float radius = size(random) * 3.0f;
		CCollector inSphere;
		m_pPartition->EnumerateElementsInSphere(lists, a, radius, false, &inSphere);
		EXPECT_EQ(inSphere.Set(), Reference(lists, [&](const TestElement &e) { return SphereMeets(e, a, radius); }));

		raydesc_t ray;
		Vector end(position(random), position(random), position(random) * 0.1f);
		// Odd queries use a thin ray and even ones sweep a box 32 units wide and 72 high, so both
		// kinds are compared with the same elements.
		if (query % 2)
			ray.Init(a, end);
		else
			ray.Init(a, end, Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 72.0f));
		reported += inBox + inSphere.m_Found.size() + CheckRayQuery(lists, ray);
	}
	// Two empty sets compare equal, so without this floor the test could pass with queries that
	// never find anything.
	EXPECT_GT(reported, 300u) << "the queries should find a fair number of elements";
}

// More boxes than a walk weighs at a time in one column, in two lists: rays
// down, across and aslant, thin and swept, find exactly the boxes they meet,
// before and after half of the boxes move within the column.
TEST_F(SpatialPartitionTest, RaysThroughACrowdedColumnMatchBruteForce)
{
	std::mt19937 random(99);
	// Positions below 232 plus sizes below 24 stay under 256, so all the boxes share the square
	// from 0 to 256 in x and y and are told apart mainly by height.
	std::uniform_real_distribution<float> across(16.0f, 232.0f);
	std::uniform_real_distribution<float> size(0.0f, 24.0f);
	std::vector<TestElement *> elements;
	// Boxes are stacked 20 units apart and 16 high, the last one starting at 2980, below the 3100
	// the downward rays start from. One in three is a trigger, giving 50 triggers and 100 solids.
	for (int i = 0; i < 150; ++i)
	{
		const Vector mins(across(random), across(random), i * 20.0f);
		elements.push_back(&Add(mins, mins + Vector(size(random), size(random), 16.0f),
								 i % 3 ? PARTLIST_SOLID : PARTLIST_TRIGGER));
	}
	// Cycles through four kinds of ray: straight down, nearly level across the stack, a swept box
	// aslant, and a thin ray that stops at half height. It runs again after the move, so it reads
	// the records as they are at that time.
	auto checkRays = [&] {
		size_t found = 0;
		for (int i = 0; i < 40; ++i)
		{
			const Vector from(across(random), across(random), 3100.0f);
			raydesc_t ray;
			if (i % 4 == 0)
				ray.Init(from, Vector(from.x, from.y, -100.0f));
			else if (i % 4 == 1)
				ray.Init(Vector(-300.0f, from.y, i * 70.0f), Vector(600.0f, from.y, i * 70.0f + 30.0f));
			else if (i % 4 == 2)
				ray.Init(from, Vector(across(random), across(random), -100.0f), Vector(-8, -8, -8), Vector(8, 8, 8));
			else
				ray.Init(from, Vector(across(random), across(random), 1500.0f));
			// The same ray is asked for one list and then for both, so boxes of the other list
			// must be left out in the first case and found in the second.
			found += CheckRayQuery(PARTLIST_SOLID, ray) + CheckRayQuery(PARTLIST_SOLID | PARTLIST_TRIGGER, ray);
		}
		return found;
	};
	EXPECT_GT(checkRays(), 40u) << "the rays should meet a fair number of the boxes";
	// Every second box gets a new place within the same square and rises by 5, so moved and
	// unmoved boxes lie mixed in the stack for the second round.
	for (size_t i = 0; i < elements.size(); i += 2)
	{
		TestElement &element = *elements[i];
		element.m_vecMins = Vector(across(random), across(random), element.m_vecMins.z + 5.0f);
		element.m_vecMaxs = element.m_vecMins + Vector(size(random), size(random), 16.0f);
		m_pPartition->ElementMoved(element.m_Handle, element.m_vecMins, element.m_vecMaxs);
	}
	EXPECT_GT(checkRays(), 40u);
}

TEST_F(SpatialPartitionTest, QueriesMatchBruteForceWhileElementsMoveComeAndGo)
{
	std::mt19937 random(99);
	std::uniform_real_distribution<float> position(-2000.0f, 2000.0f);
	std::uniform_real_distribution<float> size(1.0f, 160.0f);
	std::uniform_real_distribution<float> nudge(-6.0f, 6.0f);
	// Ten equally likely values: 0 to 5 drift, 6 and 7 jump to a new box, 8 and 9 replace the
	// element by a solid or a trigger one.
	std::uniform_int_distribution<int> action(0, 9);
	auto randomBox = [&](Vector &mins, Vector &maxs) {
		mins = Vector(position(random), position(random), position(random) * 0.1f);
		maxs = mins + Vector(size(random), size(random), size(random));
	};
	for (int i = 0; i < 1500; ++i)
	{
		Vector mins, maxs;
		randomBox(mins, maxs);
		Add(mins, maxs, PARTLIST_SOLID);
	}

	size_t reported = 0;
	for (int round = 0; round < 40; ++round)
	{
		// Some elements drift a little (inside their leaves or just out of them),
		// some jump, some go and new ones come.
		for (int change = 0; change < 200; ++change)
		{
			// Built anew for each change because the upper bound follows the vector's size; the
			// vector must not be empty here. Each replacement removes one element and adds one, so
			// the size stays at 1500.
			std::uniform_int_distribution<size_t> pick(0, m_Elements.size() - 1);
			TestElement &element = *m_Elements[pick(random)];
			int what = action(random);
			if (what < 6)
			{
				// The same shift goes to both corners, so a drifting box keeps its size, within
				// rounding.
				Vector shift(nudge(random), nudge(random), nudge(random));
				element.m_vecMins += shift;
				element.m_vecMaxs += shift;
			}
			else if (what < 8)
			{
				randomBox(element.m_vecMins, element.m_vecMaxs);
			}
			if (what < 8)
			{
				m_pPartition->ElementMoved(element.m_Handle, element.m_vecMins, element.m_vecMaxs);
				continue;
			}
			// The handle is destroyed before the record is erased, because erasing frees the
			// entity the partition was given. The reference is dead after the erase, so only the
			// copied choice is used from there on.
			m_pPartition->DestroyHandle(element.m_Handle);
			auto it = std::find_if(m_Elements.begin(), m_Elements.end(),
								   [&](const auto &pElement) { return pElement.get() == &element; });
			m_Elements.erase(it);
			Vector mins, maxs;
			randomBox(mins, maxs);
			Add(mins, maxs, what == 8 ? PARTLIST_SOLID : PARTLIST_TRIGGER);
		}

		Vector a(position(random), position(random), position(random) * 0.1f);
		Vector b = a + Vector(size(random) * 8.0f, size(random) * 8.0f, size(random));
		reported += CheckBoxQuery(PARTLIST_SOLID, a, b);

		raydesc_t ray;
		// Halving the offset keeps the ray within 1000 units of its start in x and y and 100 in z.
		Vector end = a + Vector(position(random), position(random), position(random) * 0.1f) * 0.5f;
		if (round % 2)
			ray.Init(a, end);
		else
			ray.Init(a, end, Vector(-16.0f, -16.0f, 0.0f), Vector(16.0f, 16.0f, 72.0f));
		reported += CheckRayQuery(PARTLIST_SOLID | PARTLIST_TRIGGER, ray);
	}
	EXPECT_GT(reported, 100u);
}

TEST_F(SpatialPartitionTest, ElementsWhoseListsChangeAreFoundByTheirNewListsOnly)
{
	std::mt19937 random(7);
	std::uniform_real_distribution<float> position(-1500.0f, 1500.0f);
	std::uniform_real_distribution<float> size(1.0f, 600.0f);
	std::uniform_int_distribution<int> listChoice(0, 3);
	// Two of the masks carry the entities bit besides their own, so joins overlap and a query for
	// entities alone cuts across solids and triggers.
	const int listMasks[] = {PARTLIST_SOLID, PARTLIST_TRIGGER, PARTLIST_SOLID | PARTLIST_ENTITIES,
							 PARTLIST_TRIGGER | PARTLIST_ENTITIES};
	for (int i = 0; i < 800; ++i)
	{
		Vector mins(position(random), position(random), 0.0f);
		Add(mins, mins + Vector(size(random), size(random), 50.0f), listMasks[listChoice(random)]);
	}
	size_t reported = 0;
	for (int round = 0; round < 30; ++round)
	{
		// Filed elements leave all their lists or join others; some of them move too.
		for (int change = 0; change < 100; ++change)
		{
			std::uniform_int_distribution<size_t> pick(0, m_Elements.size() - 1);
			TestElement &element = *m_Elements[pick(random)];
			// A third of the changes drop all lists before joining, so old bits must stop
			// matching; the others only add lists and must keep the ones they had.
			if (change % 3 == 0)
			{
				m_pPartition->RemoveFromAllLists(element.m_Handle);
				element.m_nLists = 0;
			}
			const int joined = listMasks[listChoice(random)];
			m_pPartition->InsertIntoLists(element.m_Handle, joined);
			// InsertIntoLists adds to the lists an element is in, so the record ORs the bits in. A
			// solid that joins triggers must then be found by either list.
			element.m_nLists |= joined;
			// When the change number divides by 12, the element leaves its lists, joins new ones
			// and moves in one go, which covers the combination of all three.
			if (change % 4 == 0)
			{
				const Vector shift(position(random) * 0.1f, position(random) * 0.1f, 0.0f);
				element.m_vecMins += shift;
				element.m_vecMaxs += shift;
				m_pPartition->ElementMoved(element.m_Handle, element.m_vecMins, element.m_vecMaxs);
			}
		}
		const Vector a(position(random), position(random), 0.0f);
		const Vector b = a + Vector(size(random), size(random), 10.0f);
		const int queried[] = {PARTLIST_SOLID, PARTLIST_TRIGGER, PARTLIST_ENTITIES, PARTLIST_SOLID | PARTLIST_TRIGGER};
		// The same box is asked for with four masks, so an element left behind under an old list
		// shows up as an extra and one not filed under a new list as a gap.
		for (int lists : queried)
			reported += CheckBoxQuery(lists, a, b);
	}
	EXPECT_GT(reported, 100u);
}

TEST_F(SpatialPartitionTest, AnEnumeratorMayChangeTheListsOfWhatItWasGiven)
{
	for (int i = 0; i < 10; ++i)
		Add(Vector(float(i), 0, 0), Vector(float(i) + 0.5f, 1, 1), PARTLIST_TRIGGER);
	// Each reported element leaves the trigger list for the solid one; the
	// walk still reports each of them once.
	CCollector mover;
	// The query asks for both lists, so an element moved from triggers to solids still matches the
	// mask. If the walk met it again under its new list, m_Found would grow past 10 while the set
	// stayed at 10.
	mover.m_Action = [&](IHandleEntity *pReported) {
		for (auto &pElement : m_Elements)
		{
			if (&pElement->m_Entity != pReported)
				continue;
			m_pPartition->RemoveFromAllLists(pElement->m_Handle);
			m_pPartition->InsertIntoLists(pElement->m_Handle, PARTLIST_SOLID);
			pElement->m_nLists = PARTLIST_SOLID;
		}
	};
	m_pPartition->EnumerateElementsInBox(PARTLIST_TRIGGER | PARTLIST_SOLID, Vector(0, 0, 0), Vector(10, 1, 1), false,
										 &mover);
	EXPECT_EQ(mover.m_Found.size(), 10u);
	EXPECT_EQ(mover.Set().size(), 10u);
	// After the walk the change must hold: the trigger list is empty and the solid list has all
	// ten.
	EXPECT_EQ(CheckBoxQuery(PARTLIST_TRIGGER, Vector(0, 0, 0), Vector(10, 1, 1)), 0u);
	EXPECT_EQ(CheckBoxQuery(PARTLIST_SOLID, Vector(0, 0, 0), Vector(10, 1, 1)), 10u);
}

TEST_F(SpatialPartitionTest, MovedAndDestroyedElementsAreFoundWhereTheyAreNow)
{
	TestElement &mover = Add(Vector(0, 0, 0), Vector(10, 10, 10), PARTLIST_SOLID);
	TestElement &doomed = Add(Vector(0, 0, 0), Vector(10, 10, 10), PARTLIST_SOLID);
	// Only the partition is told of the move and the record keeps the old box, so this test spells
	// out its expectations instead of calling the checked queries.
	m_pPartition->ElementMoved(mover.m_Handle, Vector(5000, 5000, 0), Vector(5010, 5010, 10));
	m_pPartition->DestroyHandle(doomed.m_Handle);
	// Drops the record of the element just destroyed, which is the last one added, so that
	// TearDown doesn't destroy its handle a second time.
	m_Elements.pop_back();

	CCollector origin;
	m_pPartition->EnumerateElementsInBox(PARTLIST_SOLID, Vector(-1, -1, -1), Vector(1, 1, 1), false, &origin);
	EXPECT_TRUE(origin.m_Found.empty());
	CCollector far;
	m_pPartition->EnumerateElementsInBox(PARTLIST_SOLID, Vector(5005, 5005, 5), Vector(5006, 5006, 6), false, &far);
	// Comparing whole vectors checks the entity and that it was reported exactly once.
	EXPECT_EQ(far.m_Found, std::vector<IHandleEntity *>{&mover.m_Entity});

	// Far outside the world's extent, an element is still found.
	m_pPartition->ElementMoved(mover.m_Handle, Vector(1e6f, 0, 0), Vector(1e6f + 10, 10, 10));
	CCollector outside;
	m_pPartition->EnumerateElementsInSphere(PARTLIST_SOLID, Vector(1e6f + 5, 5, 5), 1.0f, false, &outside);
	EXPECT_EQ(outside.m_Found, std::vector<IHandleEntity *>{&mover.m_Entity});
}

// Boxes on the world's edges and on column borders, moved in place and back:
// each is found where it is now, and nowhere else.
TEST_F(SpatialPartitionTest, ElementsOnTheEdgesOfTheWorldAndOfColumnsAreFoundWhereTheyAreNow)
{
	// The border lies 256 units inside the edge. The boxes below use it, other multiples of 256
	// and the nearest floats beside them, so that rounding to the wrong side of a limit shows up.
	const float edge = 32768.0f, border = 32512.0f;
	const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
	TestElement &mover = Add(Vector(100, 100, 0), Vector(108, 108, 8), PARTLIST_SOLID);
	// A box over the full width in another list, so the combined query around the origin below has
	// an element to find wherever the mover is.
	Add(Vector(-edge, -edge, 0), Vector(edge, edge, 8), PARTLIST_TRIGGER);
	struct Box
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
	};
	const Box boxes[] = {
		{Vector(-edge, -edge, 0), Vector(-edge + 8, -edge + 8, 8)},
		{Vector(edge - 8, edge - 8, 0), Vector(std::nextafter(edge, 0.0f), std::nextafter(edge, 0.0f), 8)},
		{Vector(edge - 8, 0, 0), Vector(edge, 8, 8)},
		{Vector(std::nextafter(-edge, -inf), 0, 0), Vector(-edge + 8, 8, 8)},
		{Vector(std::nextafter(border, 0.0f), 0, 0), Vector(border, 8, 8)},
		{Vector(-256, -256, 0), Vector(768, 768, 8)},
		{Vector(-256, -256, 0), Vector(std::nextafter(768.0f, 0.0f), 8, 8)},
		{Vector(-inf, 0, 0), Vector(inf, 8, 8)},
		{Vector(100, 100, 0), Vector(108, 108, 8)},
	};
	for (const Box &box : boxes)
	{
		// Goes to the corner box first, so each case starts from the same place and has to leave
		// it; for the first case the second move is one in place.
		for (const Box &from : {boxes[0], box})
		{
			mover.m_vecMins = from.m_vecMins;
			mover.m_vecMaxs = from.m_vecMaxs;
			m_pPartition->ElementMoved(mover.m_Handle, from.m_vecMins, from.m_vecMaxs);
		}
		// A query with the element's own box must find it, and it is the one solid element, hence
		// exactly 1.
		EXPECT_EQ(CheckBoxQuery(PARTLIST_SOLID, box.m_vecMins, box.m_vecMaxs), 1u);
		// Asks at the corner the element has just left. The reference expects it there for the
		// first case alone, so a stale entry would fail.
		CheckBoxQuery(PARTLIST_SOLID, boxes[0].m_vecMins, boxes[0].m_vecMaxs);
		CheckBoxQuery(PARTLIST_SOLID | PARTLIST_TRIGGER, Vector(-4, -4, 0), Vector(4, 4, 4));
	}

	// A box of no numbers is found by no exact query; moved back, the element is found again.
	m_pPartition->ElementMoved(mover.m_Handle, Vector(nan, 0, 0), Vector(8, nan, 8));
	// A plain collector is used because BoxesMeet would accept a box of NaNs. The record still
	// holds the last real box, since the NaNs went to the partition alone, and that box is what
	// brings the element back.
	CCollector none;
	m_pPartition->EnumerateElementsInBox(PARTLIST_SOLID, Vector(-edge, -edge, -edge), Vector(edge, edge, edge), false,
										 &none);
	EXPECT_TRUE(none.m_Found.empty());
	m_pPartition->ElementMoved(mover.m_Handle, mover.m_vecMins, mover.m_vecMaxs);
	EXPECT_EQ(CheckBoxQuery(PARTLIST_SOLID, mover.m_vecMins, mover.m_vecMaxs), 1u);
}

TEST_F(SpatialPartitionTest, SegmentsFromFarOutsideTheWorldOrOfNoNumbersEndTheirWalk)
{
	Add(Vector(-8, -8, -8), Vector(8, 8, 8), PARTLIST_SOLID);
	const float huge = 1e30f, nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
	struct Case
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		size_t m_nFound;
	};
	// Segments of no numbers may report anything; they must end their walk.
	const size_t ANY = 2;
	// The two huge segments run along an axis through the box at the origin and must hit it; the
	// one at y = 100 passes well clear of its face at 8.
	const Case cases[] = {
		{Vector(huge, 0, 0), Vector(-huge, 0, 0), 1},
		{Vector(0, -huge, 0), Vector(0, huge, 0), 1},
		{Vector(-50000, 100, 0), Vector(50000, 100, 0), 0},
		{Vector(nan, 0, 0), Vector(0, 0, 0), ANY},
		{Vector(0, 0, 0), Vector(inf, nan, 0), ANY},
		{Vector(-inf, 0, 0), Vector(inf, 0, 0), ANY},
	};
	for (const Case &c : cases)
	{
		raydesc_t ray;
		ray.Init(c.m_vecStart, c.m_vecEnd);
		CCollector collector;
		// For the segments with NaN or infinite ends, returning from this call is the whole check;
		// a walk that never ended would hang the test.
		m_pPartition->EnumerateElementsAlongRay(PARTLIST_SOLID, ray, false, &collector);
		if (c.m_nFound != ANY)
		{
			EXPECT_EQ(collector.m_Found.size(), c.m_nFound);
		}
	}
}

TEST_F(SpatialPartitionTest, ListsHideUnhideAndCoarseQueries)
{
	TestElement &element = Add(Vector(0, 0, 0), Vector(10, 10, 10), PARTLIST_TRIGGER);
	auto countIn = [&](int lists, bool coarse, const Vector &mins, const Vector &maxs) {
		CCollector collector;
		m_pPartition->EnumerateElementsInBox(lists, mins, maxs, coarse, &collector);
		return collector.m_Found.size();
	};
	// Both a corner of the element's box and, used as mins and maxs at once, a query box of zero
	// size.
	const Vector touching(10, 10, 10);
	EXPECT_EQ(countIn(PARTLIST_SOLID, false, Vector(0, 0, 0), touching), 0u);
	EXPECT_EQ(countIn(PARTLIST_TRIGGER | PARTLIST_SOLID, false, touching, touching), 1u) << "touching counts";
	// Near but not meeting: only a coarse query may report it.
	EXPECT_EQ(countIn(PARTLIST_TRIGGER, false, Vector(12, 12, 12), Vector(13, 13, 13)), 0u);
	// The query starts 2 units past the element, so an exact test rejects it while a coarse one
	// reports it from nearby.
	EXPECT_EQ(countIn(PARTLIST_TRIGGER, true, Vector(12, 12, 12), Vector(13, 13, 13)), 1u);

	// Hides nest through the returned state: each caller hands back to UnhideElement what its own
	// hide returned. The inner pair restores true and leaves the element hidden; the outer one
	// restores false and shows it again.
	EXPECT_FALSE(m_pPartition->HideElement(element.m_Handle));
	EXPECT_TRUE(m_pPartition->HideElement(element.m_Handle)) << "the second hide reports the first";
	EXPECT_EQ(countIn(PARTLIST_TRIGGER, false, Vector(0, 0, 0), touching), 0u);
	m_pPartition->UnhideElement(element.m_Handle, true);
	EXPECT_EQ(countIn(PARTLIST_TRIGGER, false, Vector(0, 0, 0), touching), 0u) << "still hidden by the outer hide";
	m_pPartition->UnhideElement(element.m_Handle, false);
	EXPECT_EQ(countIn(PARTLIST_TRIGGER, false, Vector(0, 0, 0), touching), 1u);

	m_pPartition->RemoveFromAllLists(element.m_Handle);
	// All list bits are asked for, and an element in no list still shares none of them.
	EXPECT_EQ(countIn(~0, false, Vector(0, 0, 0), touching), 0u);
}

TEST_F(SpatialPartitionTest, CallbacksRunBeforeEachQueryAndMayMoveElements)
{
	TestElement &late = Add(Vector(1000, 0, 0), Vector(1010, 10, 10), PARTLIST_SOLID);
	CountingCallback callback;
	// The callback brings the element to where the query looks, as a dirty list would.
	callback.m_Action = [&] { m_pPartition->ElementMoved(late.m_Handle, Vector(0, 0, 0), Vector(10, 10, 10)); };
	m_pPartition->InstallQueryCallback(&callback);
	m_pPartition->InstallQueryCallback(&callback);

	CCollector collector;
	// The element starts 1000 units away, so it can be found here only if the callback moved it
	// before the walk began.
	m_pPartition->EnumerateElementsInSphere(PARTLIST_SOLID, Vector(5, 5, 5), 1.0f, false, &collector);
	EXPECT_EQ(callback.m_nCalls, 1) << "installed once however often installed";
	EXPECT_EQ(collector.m_Found.size(), 1u);

	// The callback is a local object, so it must be removed before the test ends. One removal has
	// to undo both installs, which the unchanged call count confirms.
	m_pPartition->RemoveQueryCallback(&callback);
	m_pPartition->EnumerateElementsInBox(PARTLIST_SOLID, Vector(0, 0, 0), Vector(1, 1, 1), false, &collector);
	EXPECT_EQ(callback.m_nCalls, 1);
}

TEST_F(SpatialPartitionTest, EnumeratorsMayStopChangeThePartitionAndQueryAgain)
{
	for (int i = 0; i < 10; ++i)
		Add(Vector(float(i), 0, 0), Vector(float(i) + 0.5f, 1, 1), PARTLIST_ENTITIES);

	CCollector stopper;
	stopper.m_nStopAfter = 3;
	m_pPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, Vector(0, 0, 0), Vector(10, 1, 1), false, &stopper);
	EXPECT_EQ(stopper.m_Found.size(), 3u);

	// Each report destroys (and re-creates the handle of) another element and runs
	// a nested query; an element destroyed before its turn is not reported.
	std::set<IHandleEntity *> destroyed;
	// The first report destroys an element that hasn't had its turn, so at most 9 of the 10 can be
	// reported. Later reports may pick ones already seen.
	CCollector changer;
	changer.m_Action = [&](IHandleEntity *pReported) {
		EXPECT_FALSE(destroyed.count(pReported)) << "a destroyed element was reported";
		for (auto &pElement : m_Elements)
		{
			if (&pElement->m_Entity != pReported && !destroyed.count(&pElement->m_Entity))
			{
				destroyed.insert(&pElement->m_Entity);
				m_pPartition->DestroyHandle(pElement->m_Handle);
				// The new handle joins no list, so no query finds it; it is there so that TearDown
				// has a live handle to destroy.
				pElement->m_Handle = m_pPartition->CreateHandle(&pElement->m_Entity);
				break;
			}
		}
		// A nested query has its own collector and its result isn't checked; what matters is that
		// the outer walk carries on properly after it.
		CCollector nested;
		m_pPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, Vector(0, 0, 0), Vector(10, 1, 1), false, &nested);
	};
	m_pPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, Vector(0, 0, 0), Vector(10, 1, 1), false, &changer);
	EXPECT_GE(changer.m_Found.size(), 1u);
	EXPECT_LT(changer.m_Found.size(), 10u);
}

// Elements made and filed in the walked region while a query runs (their
// handles past every mark the query had) are reported once at most, and the
// elements there before are each reported once.
TEST_F(SpatialPartitionTest, ElementsFiledDuringAQueryAreReportedOnceAtMost)
{
	for (int i = 0; i < 4; ++i)
		Add(Vector(float(10 * i), 0, 0), Vector(float(10 * i) + 1, 1, 1), PARTLIST_ENTITIES);
	// Taken before either query, so it holds the four original elements in both passes, though the
	// second pass starts with 132 on file.
	const std::set<IHandleEntity *> before = Reference(PARTLIST_ENTITIES, [](const TestElement &) { return true; });
	raydesc_t ray;
	ray.Init(Vector(-5, 0.5f, 0.5f), Vector(45, 0.5f, 0.5f));
	for (const bool bAlongRay : {true, false})
	{
		CCollector grower;
		int added = 0;
		// Adds 64 elements at each of the first two reports and then stops at 128, so the walk
		// can't feed itself forever. The modulo keeps them between x = 0 and 39.5, inside the
		// region both queries cover.
		grower.m_Action = [&](IHandleEntity *) {
			// Enough new elements to outgrow the storage the query started with.
			for (int i = 0; i < 64 && added < 128; ++i, ++added)
				Add(Vector(float(added % 40), 0, 0), Vector(float(added % 40) + 0.5f, 1, 1), PARTLIST_ENTITIES);
		};
		if (bAlongRay)
			m_pPartition->EnumerateElementsAlongRay(PARTLIST_ENTITIES, ray, false, &grower);
		else
			m_pPartition->EnumerateElementsInBox(PARTLIST_ENTITIES, Vector(-5, 0, 0), Vector(45, 1, 1), false, &grower);
		const char *pszQuery = bAlongRay ? "along a ray" : "in a box";
		EXPECT_EQ(grower.m_Found.size(), grower.Set().size()) << "an element was reported twice " << pszQuery;
		for (IHandleEntity *pBefore : before)
			EXPECT_EQ(grower.Set().count(pBefore), 1u) << pszQuery;
		// Shows that the action really ran; otherwise the checks above would say nothing about
		// growth during a query.
		EXPECT_GT(added, 0) << pszQuery;
	}
}

TEST_F(SpatialPartitionTest, DebugViewsPrintTheElements)
{
	Add(Vector(0, 0, 0), Vector(8, 8, 8), PARTLIST_SOLID);
	// Must exist before the debug calls, as the checks read the text it captured from them.
	testsupport::CSpewCapture capture;
	// This box overlaps the element's corner at the origin and so lists one element, while the
	// sphere around (100, 100, 100) reaches nothing and must still print its heading with a count
	// of 0.
	m_pPartition->RenderObjectsInBox(Vector(-1, -1, -1), Vector(1, 1, 1), 10.0f);
	m_pPartition->RenderObjectsInSphere(Vector(100, 100, 100), 1.0f, 3.0f);
	EXPECT_NE(capture.Text().find("elements in the box (1, shown for 10 s)"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("lists 0x1, (0 0 0) - (8 8 8)"), std::string::npos) << capture.Text();
	EXPECT_NE(capture.Text().find("elements in the sphere (0, shown for 3 s)"), std::string::npos) << capture.Text();
}
} // namespace

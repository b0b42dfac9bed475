// The client's usable ladders: the classes pair with the server's "CFuncLadder"
// and "CInfoLadderDismount", the level's text makes them by their map names,
// every ladder sits in the movement's list while it exists, and the mount
// points are placed with the higher one on top, each set down onto what a
// standing player's hull meets below it.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientworld/c_funcladder.h"
#include "cl_dll/clientworld/c_infoladderdismount.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "dlls/entities/base/entityflags.h"
#include "game_shared/viewvectors.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace funcladdertest
{
// The engine's trace service over a solid ground below a height: a sweep that
// starts below it starts in solid, one that crosses it stops there.
class CGroundTrace final : public IEngineTraceClient
{
public:
	// One TraceRay call as the tests read it back. Start and end have the ray's start offset
	// added, so they can be compared directly with mount points.
	struct Sweep
	{
		Vector m_vecStart;
		Vector m_vecEnd;
		Vector m_vecExtents;
		unsigned int m_nMask;
	};

	// Uses the same strict comparison as TraceRay, so a point lying exactly at the ground height
	// is not in solid.
	int GetPointContents(const Vector &point) override { return point.z < m_flGroundZ ? CONTENTS_SOLID : 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int contentsMask, ITraceFilter *, traceresult_t *pTrace) override
	{
		// Without the offset the recorded end would not be the point the caller aimed at, and the
		// checks on sweep ends would compare the wrong heights.
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		m_Sweeps.push_back({start, start + ray.m_vecDelta, ray.m_vecExtents, contentsMask});
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		// Only the height of the start point decides this; the extents are recorded but play no
		// part in the hit. A start exactly at ground height falls through to the crossing test
		// instead.
		if (start.z < m_flGroundZ)
		{
			pTrace->m_bStartSolid = pTrace->m_bAllSolid = true;
			pTrace->m_flFraction = 0.0f;
		}
		else if (ray.m_vecDelta.z < 0.0f && start.z + ray.m_vecDelta.z < m_flGroundZ)
		{
			// Both differences are negative, so the fraction lies between 0 and 1. With the ground
			// at 0, a start at 1 and a delta of -4, it is (0 - 1) / -4 = 0.25, which puts the end
			// at height 0.
			pTrace->m_flFraction = (m_flGroundZ - start.z) / ray.m_vecDelta.z;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	// Low enough that the sweeps of a test which sets no ground reach their full length.
	float m_flGroundZ = -10000.0f;
	std::vector<Sweep> m_Sweeps;
};

// Puts the ground trace in place of the engine's for one test and owns the ladders made in it.
// Ladder counts are measured from the number found at the start, because the list is static and
// outlives a single test.
class ClientLadderTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		g_pEngineTrace = &m_Ground;
		m_nLaddersBefore = C_FuncLadder::GetLadderCount();
	}
	void TearDown() override
	{
		// The ladders go first, so that they leave the list while the fixture's services are still
		// up. The trace pointer is put back last but must be put back, since m_Ground dies with
		// the fixture.
		m_Made.clear();
		BaseEntityTest::TearDown();
		g_pEngineTrace = m_pSavedTrace;
	}
	// A ladder the client makes itself, released when the test ends.
	C_FuncLadder *MakeLadder()
	{
		// Each ladder is held through its own pointer, so a growing vector never moves a ladder
		// and the pointers handed out earlier stay valid.
		m_Made.push_back(std::make_unique<C_FuncLadder>());
		return m_Made.back().get();
	}

	// Filled when the fixture is constructed, which is before SetUp replaces the global pointer.
	IEngineTraceClient *m_pSavedTrace = g_pEngineTrace;
	CGroundTrace m_Ground;
	int m_nLaddersBefore = 0;
	std::vector<std::unique_ptr<C_FuncLadder>> m_Made;
};
} // namespace funcladdertest

using funcladdertest::ClientLadderTest;

// Looks each class up by its network name and compares the property names one by one in order, so
// a reordered table fails as well as a missing property.
TEST_F(ClientLadderTest, TheClassesReceiveTheServersTables)
{
	struct Case
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		std::vector<const char *> m_Props;
	};
	const Case cases[] = {
		{"CFuncLadder",
		 "DT_FuncLadder",
		 {"baseclass", "m_vecPlayerMountPositionTop", "m_vecPlayerMountPositionBottom", "m_vecLadderDir",
		  "m_bFakeLadder"}},
		{"CInfoLadderDismount", "DT_InfoLadderDismount", {"baseclass"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszNetworkName);
		const ClientClassRegistration *pClass = FindClientClass(c.m_pszNetworkName);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, c.m_pszTable);
		// This has to stop the test on a mismatch, because the loop below indexes the received
		// properties by the expected count.
		ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(c.m_Props.size()));
		for (size_t i = 0; i < c.m_Props.size(); ++i)
			EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, c.m_Props[i]);
	}
	// The entities answer with their client class names, while the lookup goes by the server's
	// names.
	auto *pLadder = Networked<C_FuncLadder>(5);
	auto *pDismount = Networked<C_InfoLadderDismount>(6);
	EXPECT_STREQ(pLadder->GetClientClassName(), "C_FuncLadder");
	EXPECT_STREQ(pDismount->GetClientClassName(), "C_InfoLadderDismount");
	EXPECT_EQ(pLadder->GetClientClass(), FindClientClass("CFuncLadder"));
}

// Checks the class map in both directions, map name to size and class name to map name, and then
// makes an entity from the map name alone.
TEST_F(ClientLadderTest, TheLevelsTextMakesLaddersAndDismountsByTheirMapNames)
{
	struct Case
	{
		const char *m_pszMapName;
		const char *m_pszClassName;
		int m_nSize;
		const char *m_pszClientName;
	};
	const Case cases[] = {
		{"func_useableladder", "CFuncLadder", static_cast<int>(sizeof(C_FuncLadder)), "C_FuncLadder"},
		{"info_ladder_dismount", "CInfoLadderDismount", static_cast<int>(sizeof(C_InfoLadderDismount)),
		 "C_InfoLadderDismount"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszMapName);
		EXPECT_EQ(GetClassMap().GetClassSize(c.m_pszMapName), c.m_nSize);
		EXPECT_STREQ(GetClassMap().Lookup(c.m_pszClassName), c.m_pszMapName);
		// The test owns what the map creates, and the pointer deletes it at the end of each round.
		std::unique_ptr<C_BaseEntity> pEntity(GetClassMap().CreateEntity(c.m_pszMapName));
		ASSERT_NE(pEntity, nullptr);
		EXPECT_STREQ(pEntity->GetClientClassName(), c.m_pszClientName);
	}
}

TEST_F(ClientLadderTest, SetEndPointsPutsTheHigherPointOnTopAndSettlesEachPoint)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecFirst;
		Vector m_vecSecond;
		float m_flGroundZ;
		Vector m_vecTop;
		Vector m_vecBottom;
	};
	// The settling cases follow from a sweep that starts 4 units above the point. For -3 over
	// ground 0 it runs from 1 to -3 and stops at 0, so the point rises to 0. For -20 it starts at
	// -16, already in solid, so the point is kept. For 0 over ground -2 it runs from 4 to 0 and
	// meets nothing.
	const Case cases[] = {
		{"a lower first point ends as bottom", Vector(1, 2, 10), Vector(1, 2, 100), -100.0f, Vector(1, 2, 100),
		 Vector(1, 2, 10)},
		{"a higher first point stays top", Vector(0, 0, 120), Vector(0, 0, 8), -100.0f, Vector(0, 0, 120),
		 Vector(0, 0, 8)},
		{"equal heights keep the first on top", Vector(5, 0, 40), Vector(-5, 0, 40), -100.0f, Vector(5, 0, 40),
		 Vector(-5, 0, 40)},
		{"a point clear of the ground stays", Vector(0, 0, 130), Vector(0, 0, 0), -2.0f,
		 Vector(0, 0, 130), Vector(0, 0, 0)},
		{"a point 3 units into the ground rises to it", Vector(0, 0, 130), Vector(0, 0, -3), 0.0f,
		 Vector(0, 0, 130), Vector(0, 0, 0)},
		{"a hull start in solid keeps the point", Vector(0, 0, 130), Vector(0, 0, -20), 0.0f, Vector(0, 0, 130),
		 Vector(0, 0, -20)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		m_Ground.m_flGroundZ = c.m_flGroundZ;
		// Sweeps are counted per ladder, so those of the previous case must go first.
		m_Ground.m_Sweeps.clear();
		C_FuncLadder *pLadder = MakeLadder();
		pLadder->SetEndPoints(c.m_vecFirst, c.m_vecSecond);
		EXPECT_EQ(pLadder->m_vecPlayerMountPositionTop, c.m_vecTop);
		EXPECT_EQ(pLadder->m_vecPlayerMountPositionBottom, c.m_vecBottom);
		// One standing-hull sweep down from 4 units above each point, top first.
		const ViewVectors &view = GameViewVectors();
		ASSERT_EQ(m_Ground.m_Sweeps.size(), 2u);
		// Comparing with the final top works because no case here moves its top point; a case that
		// did would need the height before settling.
		EXPECT_EQ(m_Ground.m_Sweeps[0].m_vecEnd.z, c.m_vecTop.z);
		for (const funcladdertest::CGroundTrace::Sweep &sweep : m_Ground.m_Sweeps)
		{
			EXPECT_EQ(sweep.m_vecStart.z - sweep.m_vecEnd.z, 4.0f);
			EXPECT_EQ(sweep.m_nMask, 0x1400Bu);
			// A ray carries half sizes, hence half of the hull's full width, depth and height.
			EXPECT_EQ(sweep.m_vecExtents, (view.m_vHullMax - view.m_vHullMin) * 0.5f);
		}
	}
}

// The key values must come before Spawn, which is what turns them into mount points. point0 is the
// lower one at 8, so it ends as the bottom although it is given first.
TEST_F(ClientLadderTest, SpawnHidesTheLadderAndPlacesItsMapPoints)
{
	C_FuncLadder *pLadder = MakeLadder();
	ASSERT_TRUE(pLadder->KeyValue("point0", "-256 -256 8"));
	ASSERT_TRUE(pLadder->KeyValue("point1", "-256 -256 136"));
	ASSERT_TRUE(pLadder->KeyValue("StartDisabled", "1"));
	pLadder->Spawn();
	EXPECT_EQ(pLadder->m_vecPlayerMountPositionTop, Vector(-256, -256, 136));
	EXPECT_EQ(pLadder->m_vecPlayerMountPositionBottom, Vector(-256, -256, 8));
	EXPECT_TRUE(pLadder->IsEffectActive(EF_HIDDEN));
	EXPECT_TRUE(pLadder->GetEFlags() & ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	EXPECT_FALSE(pLadder->CollisionProp()->IsSolid());
	EXPECT_FALSE(pLadder->IsEnabled());
	// The inputs are tried on a ladder that started disabled, so enabling has a visible effect
	// before disabling is checked.
	pLadder->InputEnable();
	EXPECT_TRUE(pLadder->IsEnabled());
	pLadder->InputDisable();
	EXPECT_FALSE(pLadder->IsEnabled());
}

// The stored mount points are offsets: with the origin at height 8, a top offset of 128 gives 136.
// The direction is top minus bottom at its full length of 128, not a unit vector.
TEST_F(ClientLadderTest, MountPointsAreOffTheLadderOriginAndTheDirectionRunsUp)
{
	auto *pLadder = Networked<C_FuncLadder>(5);
	pLadder->SetAbsOrigin(Vector(-256, -256, 8));
	pLadder->m_vecPlayerMountPositionTop = Vector(0, 0, 128);
	pLadder->m_vecPlayerMountPositionBottom = Vector(0, 0, 0);
	Vector top;
	Vector bottom;
	Vector dir;
	pLadder->GetTopPosition(top);
	pLadder->GetBottomPosition(bottom);
	pLadder->ComputeLadderDir(dir);
	EXPECT_EQ(top, Vector(-256, -256, 136));
	EXPECT_EQ(bottom, Vector(-256, -256, 8));
	EXPECT_EQ(dir, Vector(0, 0, 128));
	// The client learns of no dismount points.
	EXPECT_EQ(pLadder->GetDismountCount(), 0);
	// With a count of zero even index 0 is out of range, so it gives null and the position query
	// reports false.
	EXPECT_EQ(pLadder->GetDismount(0), nullptr);
	Vector dismount(1, 2, 3);
	EXPECT_FALSE(pLadder->GetDismountPosition(0, dismount));
	EXPECT_EQ(pLadder->GetLadderEntity(), pLadder);
}

// Indices are taken from m_nLaddersBefore, since ladders already in the list come before the ones
// made here.
TEST_F(ClientLadderTest, TheListHoldsLiveLaddersInOrder)
{
	C_FuncLadder *pFirst = MakeLadder();
	C_FuncLadder *pSecond = MakeLadder();
	C_FuncLadder *pThird = MakeLadder();
	ASSERT_EQ(C_FuncLadder::GetLadderCount(), m_nLaddersBefore + 3);
	EXPECT_EQ(C_FuncLadder::GetLadder(m_nLaddersBefore), pFirst);
	EXPECT_EQ(C_FuncLadder::GetLadder(m_nLaddersBefore + 2), pThird);
	// An index equal to the count and a negative index both give null.
	EXPECT_EQ(C_FuncLadder::GetLadder(C_FuncLadder::GetLadderCount()), nullptr);
	EXPECT_EQ(C_FuncLadder::GetLadder(-1), nullptr);
	// The movement walks the same list.
	EXPECT_EQ(UsableLadders()[static_cast<size_t>(m_nLaddersBefore + 1)], pSecond);

	// Erasing destroys the second ladder, which takes itself out of the list. The third moves down
	// one place and the order of the rest is kept.
	m_Made.erase(m_Made.begin() + 1);
	ASSERT_EQ(C_FuncLadder::GetLadderCount(), m_nLaddersBefore + 2);
	EXPECT_EQ(C_FuncLadder::GetLadder(m_nLaddersBefore), pFirst);
	EXPECT_EQ(C_FuncLadder::GetLadder(m_nLaddersBefore + 1), pThird);
	m_Made.clear();
	EXPECT_EQ(C_FuncLadder::GetLadderCount(), m_nLaddersBefore);
}

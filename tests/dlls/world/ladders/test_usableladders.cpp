// func_useableladder, info_ladder_dismount and func_ladderendpoint: the mount
// points (higher one on top, relative after spawn), the dismount search along
// the ladder and its filtering, the static ladder list, the endpoint pairs,
// the inputs and outputs, "sv_showladders" and the network tables.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/ladders/funcladder.h"
#include "dlls/world/ladders/funcladderendpoint.h"
#include "dlls/world/ladders/infoladderdismount.h"
#include "engine/services/engineserver.h"
#include "game_shared/viewvectors.h"
#include "interfaces/ienginetraceserver.h"
#include "support/convarnamed.h"
#include "support/expectnear.h"
#include "support/sendtablelayout.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Spawns ladders, dismounts and ladder endpoints in a test world and checks the geometry, lists,
// outputs and messages they produce. Spawning a ladder orders its two points, lifts them out of
// the ground where it can and stores them relative to the origin. Activate later searches for
// dismounts around points along the ladder, so these must be spawned before it. Endpoints also
// find their partner in Activate and are replaced by one ladder. Ladders enter a static list
// shared by the tests, so counts are taken relative to a starting value.
extern SendPropTable DT_FuncLadder;
extern SendPropTable DT_InfoLadderDismount;

namespace
{
class UsableLadderTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		// The trace service is a global that the fixture fills itself; it has to be there before a
		// ladder is spawned.
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pEngineTrace, nullptr);
	}
	void TearDown() override
	{
		// The trace pointer, the console variable and the developer level are process-wide, so a
		// value left behind would reach the next test.
		g_pEngineTrace = nullptr;
		ConVarNamed("sv_showladders").SetValue(0);
		SetDeveloperLevel(0);
		WorldTest::TearDown();
	}

	// A ladder standing at the origin (x, y) from height 100 up by the length.
	CFuncLadder *Ladder(float length, Keys extra = {})
	{
		const std::string bottom = "0 0 100";
		// A length of 64 gives "0 0 164.000000". Both points are world positions, although the
		// origin sits on the bottom one.
		const std::string top = "0 0 " + std::to_string(100.0f + length);
		return Spawn<CFuncLadder>("func_useableladder", {{"origin", "0 0 100"}, {"point0", top.c_str()},
														  {"point1", bottom.c_str()}},
								  extra);
	}
	CInfoLadderDismount *Dismount(const char *pszOrigin, Keys extra = {})
	{
		return Spawn<CInfoLadderDismount>("info_ladder_dismount", {{"origin", pszOrigin}}, extra);
	}
	static Vector Top(CFuncLadder *pLadder)
	{
		Vector top;
		pLadder->GetTopPosition(top);
		return top;
	}
	static Vector Bottom(CFuncLadder *pLadder)
	{
		Vector bottom;
		pLadder->GetBottomPosition(bottom);
		return bottom;
	}
	static std::vector<CInfoLadderDismount *> Dismounts(CFuncLadder *pLadder)
	{
		std::vector<CInfoLadderDismount *> dismounts;
		// Goes by index and keeps the ladder's own order; an entry whose dismount has been deleted
		// comes out as null.
		for (int index = 0; index < pLadder->DismountCount(); ++index)
			dismounts.push_back(pLadder->DismountAt(index));
		return dismounts;
	}
};

using DismountList = std::vector<CInfoLadderDismount *>;
} // namespace

TEST_F(UsableLadderTest, RegistrationsAndNetworkTables)
{
	// The three vectors are sent unscaled and so give no bit count, while the fake flag takes one
	// unsigned bit.
	constexpr SendPropCase ladderProps[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_vecPlayerMountPositionTop", SENDPROP_VECTOR, 0, SENDFLAG_NOSCALE},
		{"m_vecPlayerMountPositionBottom", SENDPROP_VECTOR, 0, SENDFLAG_NOSCALE},
		{"m_vecLadderDir", SENDPROP_VECTOR, 0, SENDFLAG_NOSCALE},
		{"m_bFakeLadder", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
	};
	ExpectSendTableLayout(DT_FuncLadder, "DT_FuncLadder", ladderProps);
	EXPECT_STREQ(DT_FuncLadder.m_pProps[0].m_pChildTable->m_pszName, "DT_BaseEntity");
	EXPECT_EQ(CFuncLadder::GetServerClassStatic()->m_pTable, &DT_FuncLadder);

	constexpr SendPropCase dismountProps[] = {{"baseclass", SENDPROP_DATATABLE, 0, 0}};
	ExpectSendTableLayout(DT_InfoLadderDismount, "DT_InfoLadderDismount", dismountProps);
	EXPECT_EQ(CInfoLadderDismount::GetServerClassStatic()->m_pTable, &DT_InfoLadderDismount);

	for (const char *pszClass : {"func_useableladder", "info_ladder_dismount", "func_ladderendpoint"})
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClass);
		ASSERT_NE(pEntity, nullptr) << pszClass;
		EXPECT_STREQ(pEntity->GetClassname(), pszClass);
	}
	const ConVar &showLadders = ConVarNamed("sv_showladders");
	EXPECT_STREQ(showLadders.GetDefault(), "0");
	EXPECT_STREQ(showLadders.GetHelpText(),
				 "Show bbox and dismount points for all ladders (must be set before level load.)\n");
}

TEST_F(UsableLadderTest, SpawnKeepsTheHigherPointOnTopRelativeToTheOrigin)
{
	struct Case
	{
		const char *pszPoint0;
		const char *pszPoint1;
		Vector top;
		Vector bottom;
	};
	// The second row swaps the points of the first and must give the same ladder, since height and
	// not key order picks the top.
	const Case cases[] = {
		{"0 0 200", "0 0 100", {0, 0, 200}, {0, 0, 100}},
		{"0 0 100", "0 0 200", {0, 0, 200}, {0, 0, 100}},
		// Equal heights: "point1" becomes the top.
		{"10 0 150", "-10 0 150", {-10, 0, 150}, {10, 0, 150}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszPoint0) + " / " + c.pszPoint1);
		auto *pLadder = Spawn<CFuncLadder>("func_useableladder", {{"origin", "0 0 100"}, {"point0", c.pszPoint0},
																   {"point1", c.pszPoint1}});
		ASSERT_NE(pLadder, nullptr);
		ExpectNear(Top(pLadder), c.top);
		ExpectNear(Bottom(pLadder), c.bottom);
		// The stored points are offsets from the origin: a top at height 200 with the origin at
		// 100 is kept as 100, and GetTopPosition adds the origin back.
		ExpectNear(pLadder->m_vecPlayerMountPositionTop, c.top - Vector(0, 0, 100));
		ExpectNear(pLadder->m_vecPlayerMountPositionBottom, c.bottom - Vector(0, 0, 100));
		Vector span;
		pLadder->GetSpan(span);
		// The span runs from bottom to top. In the row with equal heights it is (-20, 0, 0), a
		// purely sideways ladder.
		ExpectNear(span, c.top - c.bottom);
	}
}

TEST_F(UsableLadderTest, SpawnHidesTheLadderAndCopiesTheFakeFlag)
{
	CFuncLadder *pPlain = Ladder(64.0f);
	CFuncLadder *pFake = Ladder(64.0f, {{"spawnflags", "1"}});
	ASSERT_NE(pPlain, nullptr);
	ASSERT_NE(pFake, nullptr);
	EXPECT_FALSE(pPlain->IsFake());
	EXPECT_TRUE(pFake->IsFake());
	EXPECT_EQ(pPlain->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	EXPECT_TRUE(pPlain->IsEffectActive(EF_HIDDEN));
	EXPECT_TRUE(pPlain->IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL));
	// Bounds: both points widened by the standing hull.
	const ViewVectors &view = GameViewVectors();
	// The bounds are relative to the origin, which is the bottom point. That end adds nothing to
	// the hull's minimum, and the top adds its 64 units to the hull's maximum.
	ExpectNear(pPlain->CollisionProp()->OBBMins(), view.m_vHullMin);
	ExpectNear(pPlain->CollisionProp()->OBBMaxs(), Vector(0, 0, 64) + view.m_vHullMax);
}

TEST_F(UsableLadderTest, MountPointsAreLiftedOutOfTheGroundAndBlockedPointsReported)
{
	// The level and the capture must be in place before the spawns, because the warning comes from
	// the spawn itself.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	// The bottom 2 units into the floor comes up onto it; the top stays in the open.
	auto *pLadder = Spawn<CFuncLadder>("func_useableladder", {{"point0", "0 0 120"}, {"point1", "0 0 -2"}});
	ASSERT_NE(pLadder, nullptr);
	EXPECT_NEAR(Bottom(pLadder).z, 0.0f, 0.1f);
	EXPECT_NEAR(Top(pLadder).z, 120.0f, 0.01f);
	EXPECT_EQ(spew.Text().find("funcladder"), std::string::npos) << spew.Text();

	// A bottom deep in the floor cannot be lifted and is reported with what blocks it.
	auto *pBuried = Spawn<CFuncLadder>("func_useableladder", {{"point0", "0 0 120"}, {"point1", "0 0 -40"}});
	ASSERT_NE(pBuried, nullptr);
	// The point stays where the level put it; a failed lift changes nothing but the output.
	EXPECT_NEAR(Bottom(pBuried).z, -40.0f, 0.01f);
	EXPECT_NE(spew.Text().find("Warning, funcladder with blocked bottom point (0.00 0.00 -40.00) stuck in ("),
			  std::string::npos)
		<< spew.Text();
	// The capture holds the text of both ladders, and the top at 120 is free in each.
	EXPECT_EQ(spew.Text().find("blocked top point"), std::string::npos);
}

TEST_F(UsableLadderTest, DismountsAreSearchedAtBothEndsAndEvery40UnitsBetween)
{
	struct Case
	{
		float length;
		std::vector<float> heights; // above the bottom, in search order
	};
	// The order is top, bottom, then steps of 40 from the bottom up. At length 85 the steps are 40
	// and 80; at 80 only 40 is left, as the next step would be the top again. A ladder of no
	// length still gives both ends, at the same place.
	const Case cases[] = {
		{30.0f, {30.0f, 0.0f}},
		{85.0f, {85.0f, 0.0f, 40.0f, 80.0f}},
		{80.0f, {80.0f, 0.0f, 40.0f}},
		{0.0f, {0.0f, 0.0f}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.length);
		CFuncLadder *pLadder = Ladder(c.length);
		ASSERT_NE(pLadder, nullptr);
		std::vector<Vector> points;
		pLadder->DismountSearchPoints(points);
		ASSERT_EQ(points.size(), c.heights.size());
		for (size_t i = 0; i < points.size(); ++i)
			ExpectNear(points[i], Vector(0, 0, 100.0f + c.heights[i]));
	}
}

TEST_F(UsableLadderTest, AnEndlessLadderIsSearchedOnlyAlongTheWorld)
{
	// Steps of 40 up to 1e30 would need about 2.5e28 points, so the searched length has to be
	// capped.
	auto *pLadder = Spawn<CFuncLadder>("func_useableladder", {{"point0", "0 0 1e30"}, {"point1", "0 0 0"}});
	ASSERT_NE(pLadder, nullptr);
	std::vector<Vector> points;
	pLadder->DismountSearchPoints(points);
	// The two ends come on top of the steps that fit into the capped length.
	EXPECT_LE(points.size(), 2u + static_cast<size_t>(CFuncLadder::MAX_SEARCHED_LENGTH / 40.0f));
	// Activate runs the same search and must come to an end too; the count is zero because no
	// dismount was spawned.
	pLadder->Activate();
	EXPECT_EQ(pLadder->DismountCount(), 0);
}

TEST_F(UsableLadderTest, DismountsNearTheLadderAreListedOnceAndOthersLaddersSkipped)
{
	CFuncLadder *pLadder = Ladder(85.0f, {{"targetname", "ladder"}});
	CFuncLadder *pOtherLadder = Ladder(85.0f, {{"targetname", "other"}});
	// The search points lie at 185, 100, 140 and 180. This dismount is about 40, 94, 60 and 40
	// units from them, so all four find it, yet it may be listed only once. Having no target, it
	// serves both ladders.
	CInfoLadderDismount *pNearTop = Dismount("40 0 185");	 // within 100 of several search points
	// Only the step at 140 reaches this one, at 95 units; from 180 and from 100 it is about 103
	// away.
	CInfoLadderDismount *pMiddle = Dismount("95 0 140", {{"target", "ladder"}});
	CInfoLadderDismount *pOthers = Dismount("0 40 100", {{"target", "other"}});
	Dismount("0 0 400"); // out of reach
	// The search happens here, so the dismounts have to exist by now.
	pLadder->Activate();
	pOtherLadder->Activate();

	// The order follows the search points: the one near the top comes before the one found at a
	// later point.
	EXPECT_EQ(Dismounts(pLadder), DismountList({pNearTop, pMiddle}));
	EXPECT_EQ(Dismounts(pOtherLadder), DismountList({pNearTop, pOthers}));
	EXPECT_EQ(pLadder->DismountAt(-1), nullptr);
	EXPECT_EQ(pLadder->DismountAt(2), nullptr);

	// UTIL_Remove only marks the entity; the cleanup call deletes it.
	UTIL_Remove(pMiddle);
	gEntList.CleanupDeleteList();
	// The slot stays and reads as null, so the index of a listed dismount does not shift, and
	// callers must expect null below the count.
	EXPECT_EQ(pLadder->DismountCount(), 2);
	EXPECT_EQ(pLadder->DismountAt(1), nullptr);
}

TEST_F(UsableLadderTest, AnotherKindRenamedLikeADismountIsNoDismount)
{
	CFuncLadder *pLadder = Ladder(85.0f, {{"targetname", "ladder"}});
	CInfoLadderDismount *pNearTop = Dismount("40 0 185");
	// A level block naming two classes makes the first and files it under the second.
	Spawn<CBaseEntity>("info_landmark", {{"origin", "40 0 180"}, {"classname", "info_ladder_dismount"}});
	// The landmark is 40 units from the search point at 180 and carries the right class name, so
	// only its real type keeps it out. Going by the name alone would hand it out through a
	// CInfoLadderDismount pointer.
	pLadder->Activate();
	EXPECT_EQ(Dismounts(pLadder), DismountList({pNearTop}));
}

TEST_F(UsableLadderTest, TheLadderListFollowsConstructionAndDestruction)
{
	// The list is static and may already hold ladders, so positions are counted from here.
	const int before = CFuncLadder::LadderListCount();
	CFuncLadder *pFirst = Ladder(30.0f);
	CFuncLadder *pSecond = Ladder(30.0f);
	ASSERT_EQ(CFuncLadder::LadderListCount(), before + 2);
	EXPECT_EQ(CFuncLadder::LadderListEntry(before), pFirst);
	EXPECT_EQ(CFuncLadder::LadderListEntry(before + 1), pSecond);
	EXPECT_EQ(CFuncLadder::LadderListEntry(CFuncLadder::LadderListCount()), nullptr);
	EXPECT_EQ(CFuncLadder::LadderListEntry(-1), nullptr);

	UTIL_Remove(pFirst);
	gEntList.CleanupDeleteList();
	ASSERT_EQ(CFuncLadder::LadderListCount(), before + 1);
	// Unlike the dismount list, this one closes the gap: the second ladder moves down into the
	// first one's place.
	EXPECT_EQ(CFuncLadder::LadderListEntry(before), pSecond);
}

TEST_F(UsableLadderTest, InputsSwitchTheLadderAndMountingFiresItsOutputs)
{
	CFuncLadder *pLadder = Ladder(64.0f, {{"StartDisabled", "1"},
										  {"OnPlayerGotOnLadder", "log,On,,0,-1"},
										  {"OnPlayerGotOffLadder", "log,Off,,0,-1"}});
	ASSERT_NE(pLadder, nullptr);
	EXPECT_FALSE(pLadder->IsEnabled());
	Fire(pLadder, "Enable");
	EXPECT_TRUE(pLadder->IsEnabled());
	Fire(pLadder, "Disable");
	EXPECT_FALSE(pLadder->IsEnabled());

	// Both calls are made without a player, and the outputs must fire all the same.
	pLadder->PlayerGotOn(nullptr);
	pLadder->PlayerGotOff(nullptr);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>({"log.On", "log.Off"}));
}

TEST_F(UsableLadderTest, ShowLaddersCountsOnlyBeforeActivation)
{
	CFuncLadder *pBefore = Ladder(64.0f);
	ConVarNamed("sv_showladders").SetValue(1);
	// The variable is read in Activate: this ladder was spawned while it was 0 and still gets the
	// overlay.
	pBefore->Activate();
	EXPECT_TRUE(pBefore->m_debugOverlays & OVERLAY_TEXT_BIT);

	ConVarNamed("sv_showladders").SetValue(0);
	CFuncLadder *pQuiet = Ladder(64.0f);
	pQuiet->Activate();
	// Raising the variable after activation changes nothing for a ladder that has already read it.
	ConVarNamed("sv_showladders").SetValue(1);
	EXPECT_FALSE(pQuiet->m_debugOverlays & OVERLAY_TEXT_BIT);
}

TEST_F(UsableLadderTest, EndpointPairsBecomeALadderAndLoneEndpointsStay)
{
	auto *pLow = Spawn<CFuncLadderEndPoint>("func_ladderendpoint",
											{{"targetname", "rungs"}, {"origin", "32 0 8"}, {"target", "rungs_top"}});
	auto *pHigh = Spawn<CFuncLadderEndPoint>("func_ladderendpoint", {{"targetname", "rungs_top"}, {"origin", "32 0 200"}});
	const int before = CFuncLadder::LadderListCount();
	pLow->Activate();
	// The endpoints are only marked, not yet deleted, so both pointers can still be used below.
	EXPECT_TRUE(pLow->IsMarkedForDeletion());
	EXPECT_TRUE(pHigh->IsMarkedForDeletion());
	ASSERT_EQ(CFuncLadder::LadderListCount(), before + 1);
	CFuncLadder *pLadder = CFuncLadder::LadderListEntry(before);
	// The new ladder takes its name and origin from the endpoint that was activated, here the
	// lower one.
	EXPECT_STREQ(STRING(pLadder->GetEntityName()), "rungs");
	ExpectNear(pLadder->GetAbsOrigin(), Vector(32, 0, 8));
	ExpectNear(Top(pLadder), Vector(32, 0, 200));
	ExpectNear(Bottom(pLadder), Vector(32, 0, 8));
	// The partner, already going, builds nothing more.
	pHigh->Activate();
	EXPECT_EQ(CFuncLadder::LadderListCount(), before + 1);

	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	auto *pLone = Spawn<CFuncLadderEndPoint>("func_ladderendpoint", {{"targetname", "lone"}, {"target", "nowhere"}});
	// The target does exist by the time of activation, but it is a dismount and no endpoint, so it
	// gets the same message as a missing one.
	auto *pWrongKind = Spawn<CFuncLadderEndPoint>("func_ladderendpoint", {{"targetname", "odd"}, {"target", "ladder_info"}});
	Dismount("0 0 0", {{"targetname", "ladder_info"}});
	pLone->Activate();
	pWrongKind->Activate();
	EXPECT_FALSE(pLone->IsMarkedForDeletion());
	EXPECT_FALSE(pWrongKind->IsMarkedForDeletion());
	EXPECT_EQ(CFuncLadder::LadderListCount(), before + 1);
	EXPECT_NE(spew.Text().find("func_ladderendpoint(lone) without matching target\n"), std::string::npos);
	EXPECT_NE(spew.Text().find("func_ladderendpoint(odd) without matching target\n"), std::string::npos);
}

TEST_F(UsableLadderTest, AnotherKindRenamedLikeAnEndpointIsNoPartner)
{
	// A level block naming two classes makes the first and files it under the second.
	Ladder(64.0f, {{"targetname", "renamed"}, {"classname", "func_ladderendpoint"}});
	auto *pEnd = Spawn<CFuncLadderEndPoint>("func_ladderendpoint", {{"targetname", "end"}, {"target", "renamed"}});
	// Counted after the renamed ladder is spawned, since that one is in the list itself.
	const int before = CFuncLadder::LadderListCount();
	pEnd->Activate();
	EXPECT_FALSE(pEnd->IsMarkedForDeletion());
	EXPECT_EQ(CFuncLadder::LadderListCount(), before);
}

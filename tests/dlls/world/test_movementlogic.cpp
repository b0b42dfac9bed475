// logic_measure_movement, logic_lineto, logic_navigation and
// logic_collision_pair: copied movement scaled down, a measured player named
// before it exists, lines from the entity itself and to a missing target,
// navigation ignore for targets present and spawned later, and pairs whose
// names find nothing.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/brushes/funcbrush.h"
#include "dlls/world/logic/logiccollisionpair.h"
#include "dlls/world/logic/logiclineto.h"
#include "dlls/world/logic/logicmeasuremovement.h"
#include "dlls/world/logic/logicnavigation.h"
#include "support/expectnear.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using testsupport::CSpewCapture;

namespace
{
// Spawns movement and navigation logic entities beside plain brushes and checks what they do to
// those brushes or to their own state. Brush makes the named targets that the entities look up.
// Most tests call Activate, where names are resolved, and then a think function or an input
// directly, so no ticks need to run. Angles turns a brush's angles into a Vector for comparison.
class MovementLogicTest : public WorldTest
{
protected:
	CFuncBrush *Brush(const char *pszName, const char *pszOrigin)
	{
		return Spawn<CFuncBrush>("func_brush", {{"model", "*1"}, {"targetname", pszName}, {"origin", pszOrigin}});
	}
	static Vector Angles(CBaseEntity *pEntity)
	{
		const QAngle &angles = pEntity->GetAbsAngles();
		return Vector(angles.x, angles.y, angles.z);
	}
};
} // namespace

TEST_F(MovementLogicTest, MeasuredMovementIsCopiedAroundTheTargetReferenceDividedByTheScale)
{
	// The handle stands 40 units from its base, so the copy stands 40 / scale from its own base at
	// x = 1000: 1020 for a scale of 2. A scale of 0 must not reach the division.
	struct Case
	{
		const char *pszScale;
		Vector expected;
	} cases[] = {
		{"1", Vector(1040, 0, 0)},
		{"2", Vector(1020, 0, 0)}, // half as far
		{"0", Vector(1040, 0, 0)}, // 0 leaves the translation as it is
	};
	CFuncBrush *pMeasured = Brush("handle", "40 0 0");
	pMeasured->SetAbsAngles(QAngle(0, 90, 0));
	Brush("handlebase", "0 0 0");
	CFuncBrush *pTarget = Brush("copy", "0 0 0");
	Brush("copybase", "1000 0 0");
	// The brushes are shared by all the cases, while the measuring entity is made anew so that its
	// scale is read from the keys.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszScale);
		auto *pMeasure = Spawn<CLogicMeasureMovement>("logic_measure_movement", {{"MeasureTarget", "handle"},
																				 {"MeasureReference", "handlebase"},
																				 {"target", "copy"},
																				 {"TargetReference", "copybase"},
																				 {"TargetScale", c.pszScale}});
		pMeasure->Activate();
		pMeasure->MeasureThink();
		// The handle stands 40 units along +x of its base, turned 90 degrees.
		EXPECT_NEAR(Angles(pTarget).y, 90.0f, 1e-3f) << "the same rotation";
		ExpectNear(pTarget->GetAbsOrigin(), c.expected, 1e-2f);
		UTIL_RemoveImmediate(pMeasure);
	}
}

TEST_F(MovementLogicTest, AMeasuredPlayerNamedBeforeItExistsDoesNotWarn)
{
	CSpewCapture spew;
	auto *pMeasure = Spawn<CLogicMeasureMovement>("logic_measure_movement",
												  {{"MeasureTarget", "!player"}, {"MeasureReference", "nothing"}});
	pMeasure->Activate();
	pMeasure->MeasureThink();
	// A player may join later, so a missing "!player" is no error, unlike the missing reference
	// checked next.
	EXPECT_EQ(spew.Text().find("Unable to find measure target"), std::string::npos);
	EXPECT_NE(spew.Text().find("logic_measure_movement: Unable to find measure reference entity nothing"),
			  std::string::npos);
	EXPECT_GT(pMeasure->GetNextThink(), 0.0f) << "keeps thinking";
	Fire(pMeasure, "Disable");
	// A negative next think time means that no think is scheduled.
	EXPECT_LT(pMeasure->GetNextThink(), 0.0f);
}

TEST_F(MovementLogicTest, ALineRunsFromTheSourceOrItselfAndIsZeroToAMissingTarget)
{
	Brush("far", "30 40 0");
	auto *pFromSelf = Spawn<CLogicLineToEntity>("logic_lineto", {{"target", "far"}, {"origin", "10 0 0"}});
	pFromSelf->Activate();
	pFromSelf->Think();
	// With no source named, the line starts at the entity's own origin: (30, 40, 0) - (10, 0, 0).
	ExpectNear(pFromSelf->m_Line.Get(), Vector(20, 40, 0));
	// Think times are kept in whole ticks, so 0.01 s becomes one tick of 0.015 s. The tolerance
	// just covers that difference of 0.005.
	EXPECT_NEAR(pFromSelf->GetNextThink() - CurrentTime(), 0.01f, 0.0051f) << "0.01 s, on the next tick";

	CSpewCapture spew;
	auto *pMissing = Spawn<CLogicLineToEntity>("logic_lineto", {{"target", "gone"}});
	pMissing->Activate();
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "logic_lineto - Target not found or target with no origin!"), 1);
	pMissing->Think();
	ExpectNear(pMissing->m_Line.Get(), Vector(0, 0, 0));
	// Without a target the entity looks far less often, every 10 s.
	EXPECT_NEAR(pMissing->GetNextThink() - CurrentTime(), 10.0f, 0.015f);
}

TEST_F(MovementLogicTest, NavigationIgnoresTargetsWhileOnAlsoThoseSpawnedLater)
{
	CFuncBrush *pCrate = Brush("crate", "0 0 0");
	auto *pNav = Spawn<CLogicNavigation>("logic_navigation", {{"target", "crate"}, {"navprop", "ignore"}});
	EXPECT_EQ(pNav->m_navProperty, NAV_PROPERTY_IGNORE) << "case-insensitive";
	Fire(pNav, "TurnOn");
	// The largest float serves as "until further notice"; 0 means that the brush is not ignored.
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, std::numeric_limits<float>::max());
	// This brush spawns after TurnOn and no further input is sent, so the navigation entity has to
	// apply its state to new entities by itself.
	CFuncBrush *pLater = Brush("crate", "50 0 0");
	EXPECT_EQ(pLater->m_flNavIgnoreUntilTime, std::numeric_limits<float>::max());
	Fire(pNav, "Toggle");
	EXPECT_FALSE(pNav->m_isOn);
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, 0.0f);
	EXPECT_EQ(pLater->m_flNavIgnoreUntilTime, 0.0f);
	// While the entity is off, a matching new brush must be left alone.
	CFuncBrush *pAfterOff = Brush("crate", "90 0 0");
	EXPECT_EQ(pAfterOff->m_flNavIgnoreUntilTime, 0.0f);
	UTIL_RemoveImmediate(pNav);
}

// Both switches write the same field on the crate and nobody counts them, so the last input wins.
// An input must therefore write the field even when the switch is already in that state; skipping
// it as a repeat would leave the crate with what the other switch wrote.
TEST_F(MovementLogicTest, ASecondNavigationSwitchAppliesItsStateAgain)
{
	CFuncBrush *pCrate = Brush("crate", "0 0 0");
	auto *pFirst = Spawn<CLogicNavigation>("logic_navigation", {{"target", "crate"}, {"navprop", "ignore"}});
	auto *pSecond = Spawn<CLogicNavigation>("logic_navigation", {{"target", "crate"}, {"navprop", "ignore"}});
	Fire(pFirst, "TurnOn");
	Fire(pSecond, "TurnOn");
	Fire(pSecond, "TurnOff");
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, 0.0f) << "the second one let go";
	Fire(pFirst, "TurnOn");
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, std::numeric_limits<float>::max()) << "the first one, on already, again";
	Fire(pSecond, "TurnOff");
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, 0.0f) << "and the second one, off already, again";
	UTIL_RemoveImmediate(pFirst);
	UTIL_RemoveImmediate(pSecond);
}

TEST_F(MovementLogicTest, NavigationStartsOnOnceWithFlagOne)
{
	CFuncBrush *pCrate = Brush("crate", "0 0 0");
	auto *pNav = Spawn<CLogicNavigation>("logic_navigation",
										 {{"target", "crate"}, {"navprop", "Ignore"}, {"spawnflags", "1"}});
	pNav->Activate();
	EXPECT_TRUE(pNav->m_isOn);
	EXPECT_FALSE(pNav->HasSpawnFlags(1)) << "cleared so a restore does not apply it twice";
	EXPECT_EQ(pCrate->m_flNavIgnoreUntilTime, std::numeric_limits<float>::max());
	CSpewCapture spew;
	auto *pUnknown = Spawn<CLogicNavigation>("logic_navigation", {{"navprop", "Avoid"}});
	EXPECT_EQ(pUnknown->m_navProperty, NAV_PROPERTY_NONE);
	UTIL_RemoveImmediate(pNav);
}

TEST_F(MovementLogicTest, ACollisionPairWhoseNamesFindNothingDoesNothing)
{
	auto *pPair = Spawn<CLogicCollisionPair>("logic_collision_pair",
											 {{"attach1", "ghost"}, {"attach2", "phantom"}, {"startdisabled", "1"}});
	pPair->Activate();
	EXPECT_TRUE(pPair->m_disabled);
	// The disabled state follows the inputs even though neither name found an entity to act on.
	Fire(pPair, "EnableCollisions");
	EXPECT_FALSE(pPair->m_disabled);
	Fire(pPair, "DisableCollisions");
	EXPECT_TRUE(pPair->m_disabled);
}

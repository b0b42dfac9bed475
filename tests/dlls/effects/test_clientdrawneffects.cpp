// The entities the client draws from a few sent values: precipitation with
// its kind held to 0..2 and sent whole, embers with their start state and
// their one-use or toggling use, the quadratic beam made by code, and the
// inert physics wire.
#include "dlls/world/worldtestfixture.h"

#include "dlls/effects/embers.h"
#include "dlls/effects/physicswire.h"
#include "dlls/effects/precipitation.h"
#include "dlls/effects/quadraticbeam.h"
#include "dlls/entities/network/serverclasslist.h"
#include "ostrum1/network/sendprop.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The tests spawn effect entities from map key values, or make one by a function call, and read
// back the members that hold the resulting state. Where the width on the wire matters, they look
// up the property in the list of registered server classes and check its bit count. Use calls are
// made directly on the entity, so no time has to run between the steps.
class ClientDrawnEffectsTest : public WorldTest
{
protected:
	// As a member it is in place before SetUp and lasts until after TearDown, so it covers each
	// spawn in a test.
	testsupport::CSpewCapture m_ModelWarnings;
};

// Walks the linked list of registered classes and compares names as text. Only the table's own
// entries are searched, so a property that sits in a nested base table is not found under the
// derived table's name. Gives null when nothing matches, so callers assert on it first.
const SendProp *FindProp(const char *pszTable, const char *pszProp)
{
	for (const ClassTableRegistration *pClass = ServerClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (strcmp(pClass->m_pTable->m_pszName, pszTable) != 0)
			continue;
		for (int i = 0; i < pClass->m_pTable->m_nProps; ++i)
		{
			if (strcmp(pClass->m_pTable->m_pProps[i].m_pName, pszProp) == 0)
				return &pClass->m_pTable->m_pProps[i];
		}
	}
	return nullptr;
}
} // namespace

TEST_F(ClientDrawnEffectsTest, PrecipitationKeepsItsKindInRangeAndSendsEveryKind)
{
	const struct
	{
		// Values out of range become 0 and are not moved to the nearest limit: "5" gives 0, not 2.
		const char *m_pszType;
		int m_nExpected;
	} CASES[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"5", 0}, {"-1", 0}};
	for (const auto &c : CASES)
	{
		auto *pRain = Spawn<CPrecipitation>("func_precipitation", {{"preciptype", c.m_pszType}});
		EXPECT_EQ(pRain->m_nPrecipType, c.m_nExpected) << c.m_pszType;
		EXPECT_EQ(pRain->m_nRenderMode, 6);
		EXPECT_EQ(pRain->CollisionProp()->GetSolid(), SOLIDTYPE_NONE);
	}
	const SendProp *pType = FindProp("DT_Precipitation", "m_nPrecipType");
	ASSERT_NE(pType, nullptr);
	// Two bits hold 0 to 3, while a single bit would lose kind 2.
	EXPECT_GE(pType->m_nBitCount, 2) << "type 2 reaches the client";
}

TEST_F(ClientDrawnEffectsTest, EmbersStartOnWithoutANameOrWithFlagOne)
{
	EXPECT_TRUE(Spawn<CEmbers>("env_embers", {})->m_bEmit);
	EXPECT_FALSE(Spawn<CEmbers>("env_embers", {{"targetname", "e"}})->m_bEmit);
	EXPECT_TRUE(Spawn<CEmbers>("env_embers", {{"targetname", "e"}, {"spawnflags", "1"}})->m_bEmit);
	auto *pEmbers = Spawn<CEmbers>("env_embers", {{"density", "50"}, {"lifetime", "4"}, {"speed", "32"}});
	EXPECT_EQ(pEmbers->m_nDensity, 50);
	EXPECT_EQ(pEmbers->m_nLifetime, 4);
	EXPECT_EQ(pEmbers->m_nSpeed, 32);
	EXPECT_EQ(pEmbers->GetRenderColor().a(), 0);
	EXPECT_EQ(pEmbers->m_nRenderMode, 2);
}

TEST_F(ClientDrawnEffectsTest, EmbersWithoutFlagTwoAnswerTheirFirstUseOnly)
{
	// It has a name and no flag 1, so it starts off and the first use turns it on. The second use
	// asks for off and must change nothing.
	auto *pOnce = Spawn<CEmbers>("env_embers", {{"targetname", "once"}});
	pOnce->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_TRUE(pOnce->m_bEmit);
	pOnce->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_TRUE(pOnce->m_bEmit) << "used up";

	auto *pToggle = Spawn<CEmbers>("env_embers", {{"targetname", "t"}, {"spawnflags", "2"}});
	// The steps run on one entity, so each starts from the state the last one left. USEMODE_SET
	// goes by the value: 0.9 must leave the embers off, while -1.5 turns them on and 1e30, far
	// beyond what an int can hold, keeps them on. The two toggles then go off and on again.
	const struct
	{
		UseMode_t m_Mode;
		float m_flValue;
		bool m_bExpected;
	} STEPS[] = {{USEMODE_SWITCH_ON, 0.0f, true},	  {USEMODE_SWITCH_OFF, 0.0f, false},	{USEMODE_SET, 0.9f, false},
				 {USEMODE_SET, -1.5f, true}, {USEMODE_SET, 1e30f, true},	{USEMODE_TOGGLE, 0.0f, false},
				 {USEMODE_TOGGLE, 0.0f, true}};
	for (const auto &step : STEPS)
	{
		pToggle->Use(nullptr, nullptr, step.m_Mode, step.m_flValue);
		EXPECT_EQ(pToggle->m_bEmit, step.m_bExpected) << step.m_Mode << " " << step.m_flValue;
	}
}

TEST_F(ClientDrawnEffectsTest, CreateQuadraticBeamSetsTheCurveWidthAndOwner)
{
	CBaseEntity *pOwner = Create("info_target");
	CEnvQuadraticBeam *pBeam = CreateQuadraticBeam("sprites/physbeam.qmt", Vector(1, 2, 3), Vector(10, 0, 50),
												   Vector(20, 0, 0), 4.5f, pOwner);
	ASSERT_NE(pBeam, nullptr);
	EXPECT_EQ(pBeam->GetAbsOrigin(), Vector(1, 2, 3));
	EXPECT_EQ(pBeam->GetOwnerEntity(), pOwner);
	// The control and target points are stored as passed, not as offsets from the beam's origin at
	// (1, 2, 3).
	EXPECT_EQ(pBeam->m_controlPosition, Vector(10, 0, 50));
	EXPECT_EQ(pBeam->m_targetPosition, Vector(20, 0, 0));
	EXPECT_EQ(pBeam->m_scrollRate, 0.0f);
	EXPECT_EQ(pBeam->m_flWidth, 4.5f);
	EXPECT_STREQ(STRING(pBeam->GetModelName()), "sprites/physbeam.qmt");
	EXPECT_EQ(pBeam->m_nRenderMode, 5);
	EXPECT_EQ(pBeam->GetRenderColor().r(), 255);
	const SendProp *pRate = FindProp("DT_QuadraticBeam", "m_scrollRate");
	ASSERT_NE(pRate, nullptr);
	EXPECT_EQ(pRate->m_nBitCount, 8);
}

TEST_F(ClientDrawnEffectsTest, APhysicsWireKeepsItsDensityAndNothingElse)
{
	auto *pWire = Spawn<CPhysicsWire>("env_physwire", {{"Density", "7"}});
	EXPECT_EQ(pWire->m_nDensity, 7);
	// With no think function set, the wire has no timed work of its own.
	EXPECT_EQ(pWire->m_pfnThink, nullptr);
}

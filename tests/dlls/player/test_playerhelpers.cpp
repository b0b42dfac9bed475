// The player helper entities: stripping items, fading out and reloading the
// last save, scaling the movement time; and the player animation event.
#include "featureplayerfixture.h"

#include "dlls/entities/io/variant.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/player/playerhelperentities.h"

#include <cmath>

namespace
{
// Runs the helper entities against the fixture's player: a test creates a helper, sends it an
// input and reads what changed on the player or went out as messages. Tests that depend on
// deathmatch install their own rules, and the fixture deletes them at the end.
class PlayerHelperTest : public FeaturePlayerTest
{
protected:
	void TearDown() override
	{
		// Tests that never set up rules leave a null pointer here, which delete accepts. The rules
		// go before the base fixture takes down the rest.
		delete g_pGameRules;
		FeaturePlayerTest::TearDown();
	}

	// Makes a new helper for every call and returns whether it accepted the input. The activator
	// also serves as the caller, and m_pHelper keeps the entity for tests that go on to use it.
	bool Fire(const char *pszClass, const char *pszInput, CBaseEntity *pActivator, variant_t value = variant_t())
	{
		CBaseEntity *pHelper = Create(pszClass);
		m_pHelper = pHelper;
		return pHelper->AcceptInput(pszInput, pActivator, pActivator, value, 0);
	}

	CBaseEntity *m_pHelper = nullptr;
};
} // namespace

TEST_F(PlayerHelperTest, StripTakesTheItemsOfTheActivatingPlayerWithOrWithoutTheSuit)
{
	EXPECT_TRUE(Fire("player_weaponstrip", "Strip", m_pPlayer));
	EXPECT_TRUE(Fire("player_weaponstrip", "StripWeaponsAndSuit", m_pPlayer));
	// One entry per strip, in call order: false for the plain input and true for the one that also
	// takes the suit.
	EXPECT_EQ(m_pPlayer->m_Strips, (std::vector<bool>{false, true}));
}

TEST_F(PlayerHelperTest, WithoutAPlayerActivatorTheLocalPlayerIsTheTargetOutsideDeathmatchOnly)
{
	// An entity that is not a player, so the helper has to look for its target elsewhere.
	CBaseEntity *pButton = Create("entity_blocker");
	Fire("player_weaponstrip", "Strip", pButton);
	EXPECT_EQ(m_pPlayer->m_Strips.size(), 1u);

	InitGameRules("CMultiplayRules");
	ASSERT_TRUE(g_pGameRules && g_pGameRules->IsDeathmatch());
	Fire("player_weaponstrip", "Strip", pButton);
	// Still 1: in deathmatch there is no single local player to fall back on, so the input has no
	// effect until a player is the activator.
	EXPECT_EQ(m_pPlayer->m_Strips.size(), 1u);
	Fire("player_weaponstrip", "Strip", m_pPlayer);
	EXPECT_EQ(m_pPlayer->m_Strips.size(), 2u);
}

TEST_F(PlayerHelperTest, ModifySpeedScalesMovementTimeUntilTheNextSpawn)
{
	variant_t half;
	half.SetFloat(0.5f);
	EXPECT_TRUE(Fire("player_speedmod", "ModifySpeed", m_pPlayer, half));
	EXPECT_EQ(m_pPlayer->m_flLaggedMovementValue, 0.5f);

	inputparams_t params;
	params.pActivator = m_pPlayer;
	params.value.SetInt(2);
	// Calls the handler itself, past the input dispatch, so it receives the value as an integer.
	// The cast relies on the Fire above having made a player_speedmod.
	static_cast<CMovementSpeedMod *>(m_pHelper)->InputSpeedMod(params);
	EXPECT_EQ(m_pPlayer->m_flLaggedMovementValue, 0.0f) << "a value that is no float sets 0";

	// The scale is set to 0.5 again, so that the 1.0 after the spawn is known to come from the
	// spawn.
	Fire("player_speedmod", "ModifySpeed", m_pPlayer, half);
	m_pPlayer->Spawn();
	EXPECT_EQ(m_pPlayer->m_flLaggedMovementValue, 1.0f);
}

TEST_F(PlayerHelperTest, ModifySpeedTakesFiniteScalesFromZeroToTen)
{
	// A result of 1.0 means that the value was ignored, since every case starts from 1.0. Finite
	// values are held between 0 and 10: -5 becomes 0 and 20 becomes 10.
	const struct
	{
		float m_flScale;
		float m_flLagged;
	} cases[] = {
		{std::nanf(""), 1.0f},  // ignored
		{HUGE_VALF, 1.0f},      // ignored
		{-HUGE_VALF, 1.0f},     // ignored
		{-5.0f, 0.0f},          // stops the player
		{2.5f, 2.5f},
		{20.0f, 10.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_flScale);
		m_pPlayer->SetLaggedMovementValue(1.0f);
		variant_t scale;
		scale.SetFloat(c.m_flScale);
		// The input counts as accepted even when its value is then ignored.
		EXPECT_TRUE(Fire("player_speedmod", "ModifySpeed", m_pPlayer, scale));
		EXPECT_EQ(m_pPlayer->m_flLaggedMovementValue, c.m_flLagged);
	}
}

TEST_F(PlayerHelperTest, ReloadFadesOutMarksThePlayerAndAsksForTheReloadAfterTheLoadTime)
{
	auto *pRevert = static_cast<CRevertSaved *>(Create("player_loadsaved"));
	pRevert->KeyValue("loadtime", "2");
	pRevert->KeyValue("duration", "1.5");
	pRevert->KeyValue("holdtime", "0.5");
	pRevert->AcceptInput("Reload", nullptr, nullptr, variant_t(), 0);

	const auto fades = Messages("Fade");
	ASSERT_EQ(fades.size(), 1u);
	// The number is sent low byte first. 1.5 * 512 = 768, which is 0x300, so the two bytes are 0
	// and 3.
	EXPECT_EQ(fades[0][0] | fades[0][1] << 8, 768) << "1.5 s in 1/512 s";
	EXPECT_EQ(fades[0][4] | fades[0][5] << 8, 2) << "fade out";
	EXPECT_TRUE(m_pPlayer->pl.deadflag);
	EXPECT_TRUE(m_pPlayer->GetFlags() & FL_IGNORED_BY_SIGHT);
	// The clock stands at 20 s and the load time adds 2. 22 / 0.015 is about 1466.67, and adding
	// 0.5 before the cut rounds it to tick 1467.
	EXPECT_EQ(pRevert->GetNextThinkTick(), static_cast<int>(22.0f / 0.015f + 0.5f));

	testsupport::CSpewCapture spew;
	// The think is called directly instead of advancing the clock. The request for the reload
	// shows up in the console output.
	pRevert->LoadThink();
	EXPECT_NE(spew.Text().find("reload"), std::string::npos);
}

TEST_F(PlayerHelperTest, ReloadInDeathmatchFadesButDoesNotReload)
{
	InitGameRules("CMultiplayRules");
	auto *pRevert = static_cast<CRevertSaved *>(Create("player_loadsaved"));
	// Using the entity starts the fade just as the Reload input does. The rules are checked apart
	// from that, when the think would ask for the reload.
	pRevert->Use(m_pPlayer, m_pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(Messages("Fade").size(), 1u);
	testsupport::CSpewCapture spew;
	pRevert->LoadThink();
	EXPECT_EQ(spew.Text().find("reload"), std::string::npos);
}

TEST_F(PlayerHelperTest, AnimationEventsReachTheClientsAsPlayerAnimEvents)
{
	// The kind is listed from load on, before any event was sent.
	const CBaseTempEntity *pKind = CBaseTempEntity::GetList();
	while (pKind && std::string(pKind->GetName()) != "PlayerAnimEvent")
		pKind = pKind->GetNext();
	EXPECT_NE(pKind, nullptr);

	m_pPlayer->SetAnimation(2);
	m_pPlayer->SetAnimation(6);
	m_pPlayer->SetAnimation(1);
	const auto events = TempEntities("DT_TEPlayerAnimEvent");
	// Three calls but two events: animation 1 sends nothing, while 2 and 6 are passed on as the
	// event's number.
	ASSERT_EQ(events.size(), 2u);
	EXPECT_EQ(events[0].back(), "m_iEvent = 2");
	EXPECT_EQ(events[1].back(), "m_iEvent = 6");
}

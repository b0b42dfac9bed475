// What the client's rules answer shared code: the server's collision-group
// pairs, the field of view, the player's hulls and eyes, and the damage of an
// ammunition type, which depends on who fired it.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/gamerules/c_multiplayrules.h"
#include "cl_dll/clientframework/gamerules/c_singleplayrules.h"
#include "game_shared/ammodef.h"
#include "game_shared/takedamageinfo.h"

#include <gtest/gtest.h>

namespace
{
using baseentitytest::BaseEntityTest;

// Overrides just the player question, which is enough for the damage rule to tell a player victim
// from other entities.
class C_TestPlayer : public C_BaseEntity
{
public:
	bool IsPlayer() const override { return true; }
};

// A type of the game's table whose player and NPC damage differ.
int TestAmmoType()
{
	// The ammunition table outlives a single test, so the type is added only if its name is not
	// there yet. Its player damage is 7 and its NPC damage 3, so a result shows which column was
	// used.
	CAmmoDef *pAmmoDef = GetGameAmmoDef();
	if (pAmmoDef->Index("ClientRulesTest") < 0)
		pAmmoDef->AddAmmoType("ClientRulesTest", DMG_BULLET, TRACER_NONE, 7, 3, 10, 0.0f, 0);
	return pAmmoDef->Index("ClientRulesTest");
}

TEST(ClientGameRules, AnswerTheQuestionsOfSharedCode)
{
	// Constructing a rules object makes it the current one, with no separate call to install it.
	C_SingleplayRules rules;
	EXPECT_EQ(GameRules(), &rules);
	EXPECT_FALSE(rules.IsMultiplayer());
	EXPECT_EQ(rules.DefaultFOV(), 90);
	// Each group pair is asked in both orders, since the answer must not depend on which entity
	// comes first.
	EXPECT_TRUE(rules.ShouldCollide(7, 12));
	EXPECT_TRUE(rules.ShouldCollide(12, 7));
	EXPECT_FALSE(rules.ShouldCollide(0, 10));
	EXPECT_FALSE(rules.ShouldCollide(11, 5));

	const ViewVectors *pView = rules.GetViewVectors();
	EXPECT_EQ(pView, &GameViewVectors());
	EXPECT_EQ(pView->m_vView, Vector(0, 0, 64));
	EXPECT_EQ(pView->m_vHullMin, Vector(-12, -12, 0));
	EXPECT_EQ(pView->m_vHullMax, Vector(12, 12, 64));
	EXPECT_EQ(pView->m_vDuckHullMax, Vector(12, 12, 32));
	EXPECT_EQ(pView->m_vDuckView, Vector(0, 0, 28));
	EXPECT_EQ(pView->m_vObsHullMin, Vector(-10, -10, -10));
	EXPECT_EQ(pView->m_vDeadViewHeight, Vector(0, 0, 14));
}

TEST(ClientGameRules, TheLastRulesObjectGoneLeavesNone)
{
	{
		// The inner scope destroys the rules before the checks below. The view vectors then fall
		// back to the defaults, so shared code can still ask for them.
		C_MultiplayRules rules;
		EXPECT_TRUE(GameRules()->IsMultiplayer());
	}
	EXPECT_EQ(GameRules(), nullptr);
	EXPECT_EQ(&GameViewVectors(), &DefaultViewVectors());
}

TEST(ClientGameRules, OnlyTheMultiplayerRulesUseTheMultiplayerForms)
{
	// This needs every earlier test to have destroyed its rules object, since the current rules
	// are global.
	EXPECT_FALSE(GameUsesMultiplayerRules()) << "no rules";
	{
		C_SingleplayRules rules;
		EXPECT_FALSE(rules.UsesMultiplayerRules());
		EXPECT_FALSE(GameUsesMultiplayerRules());
	}
	{
		C_MultiplayRules rules;
		EXPECT_TRUE(rules.UsesMultiplayerRules());
		EXPECT_TRUE(GameUsesMultiplayerRules());
	}
}

using ClientGameRulesAmmoTest = BaseEntityTest;

TEST_F(ClientGameRulesAmmoTest, APlayerVictimTakesThePlayerDamageOfTheTypeWhoeverShoots)
{
	C_SingleplayRules rules;
	const int type = TestAmmoType();
	// Type 0 serves below as a type that does no damage, so the test's own type must have a higher
	// index.
	ASSERT_GT(type, 0);
	auto *pPlayer = Networked<C_TestPlayer>(1);
	auto *pOther = Networked<C_BaseEntity>(2);

	// The first argument is the attacker and the second the victim. A player victim takes 7 even
	// without an attacker, while a player attacker does 3 to a non-player or null victim.
	EXPECT_EQ(rules.GetAmmoDamage(pOther, pPlayer, type), 7.0f);
	EXPECT_EQ(rules.GetAmmoDamage(nullptr, pPlayer, type), 7.0f);
	EXPECT_EQ(rules.GetAmmoDamage(pPlayer, pOther, type), 3.0f);
	EXPECT_EQ(rules.GetAmmoDamage(pPlayer, nullptr, type), 3.0f);
	EXPECT_EQ(rules.GetAmmoDamage(pOther, pPlayer, 0), 0.0f);
	// An index beyond the known types gives zero damage, just as type 0 does.
	EXPECT_EQ(rules.GetAmmoDamage(pOther, pPlayer, 99), 0.0f);
}
} // namespace

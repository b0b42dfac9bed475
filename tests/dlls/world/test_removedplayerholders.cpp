// The entities that take hold of a player (game_ui, point_viewcontrol,
// point_playermoveconstraint) let the player go when they are removed while
// holding it: controls, weapon, HUD, view, freezing and movement circle.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/player/playerflags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// A weapon that can always be drawn.
class CHolderTestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CHolderTestWeapon, CBaseCombatWeapon);
	bool HasAnyAmmo() override { return true; }
};
ENTITY_FACTORY(test_holder_weapon, CHolderTestWeapon);

// The HUD-hide bit of a weapon a game_ui put away.
constexpr int HIDEHUD_WEAPON_PUT_AWAY = 0x1;

// A holder, the input that makes it take the player and what it then holds.
struct HolderCase
{
	const char *m_pszClassName;
	const char *m_pszSpawnFlags;
	const char *m_pszInput;
	const char *m_pszHolds;
};

class RemovedPlayerHolderTest : public WorldPlayerTest, public ::testing::WithParamInterface<HolderCase>
{
protected:
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player("held"), nullptr);
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
		m_pPlayer->m_lifeState = LIFESTATE_LIVING;
		m_pPlayer->CreateViewModel(0);
		m_pWeapon = static_cast<CBaseCombatWeapon *>(CreateEntityByName("test_holder_weapon"));
		ASSERT_NE(m_pWeapon, nullptr);
		DispatchSpawn(m_pWeapon);
		m_pPlayer->Weapon_Equip(m_pWeapon);
		m_pPlayer->Weapon_Switch(m_pWeapon, 0);
		ASSERT_EQ(m_pPlayer->GetActiveWeapon(), m_pWeapon);
	}

	// What still holds the player, empty when nothing does.
	std::string Holds()
	{
		std::string holds;
		if (m_pPlayer->GetFlags() & PLAYER_FL_ON_CONTROLS)
			holds += " controls";
		if (m_pPlayer->GetActiveWeapon() != m_pWeapon)
			holds += " weapon";
		if (m_pPlayer->m_Local.m_iHideHUD & HIDEHUD_WEAPON_PUT_AWAY)
			holds += " hud";
		if (m_pPlayer->GetFlags() & PLAYER_FL_FROZEN)
			holds += " frozen";
		if (CBaseEntity *pView = m_pPlayer->GetViewEntity(); pView && pView != m_pPlayer)
			holds += " view";
		if (EngineServer().ViewEntityOf(m_pPlayer->edict()))
			holds += " engine-view";
		if (m_pPlayer->m_flConstraintRadius != 0.0f)
			holds += " circle";
		return holds;
	}

	CBaseCombatWeapon *m_pWeapon = nullptr;
};
} // namespace

TEST_P(RemovedPlayerHolderTest, RemovingAnEntityThatHoldsThePlayerLetsItGo)
{
	const HolderCase &c = GetParam();
	CBaseEntity *pHolder = Spawn<CBaseEntity>(
		c.m_pszClassName, {{"spawnflags", c.m_pszSpawnFlags}, {"FieldOfView", "-1"}, {"radius", "100"}});
	ASSERT_NE(pHolder, nullptr);
	variant_t value;
	pHolder->AcceptInput(c.m_pszInput, m_pPlayer, m_pPlayer, value, 0);
	ASSERT_EQ(Holds(), c.m_pszHolds);

	UTIL_Remove(pHolder);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(Holds(), "");
}

INSTANTIATE_TEST_SUITE_P(
	Holders, RemovedPlayerHolderTest,
	::testing::Values(HolderCase{"game_ui", "96", "Activate", " controls weapon hud"},
					  HolderCase{"point_viewcontrol", "4", "Enable", " frozen view engine-view"},
					  HolderCase{"point_playermoveconstraint", "0", "TurnOn", " circle"}),
	[](const ::testing::TestParamInfo<HolderCase> &info) {
		std::string name = info.param.m_pszClassName;
		name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
		return name;
	});

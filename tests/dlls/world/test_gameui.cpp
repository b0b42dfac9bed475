// game_ui: a player takes control and is let go (by input, by looking away, by
// the release buttons), presses become events in a fixed order, and the held
// keys become axis values sent when they change, all four once on activation.
#include "dlls/world/worldplayerfixture.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/gameui.h"
#include "engine/services/engineserver.h"
#include "interfaces/usercmdcoding.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A weapon that can always be drawn.
class CGameUITestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CGameUITestWeapon, CBaseCombatWeapon);
	bool HasAnyAmmo() override { return true; }
};
// Registers the class name, which lets the weapon test create it through CreateEntityByName.
ENTITY_FACTORY(test_gameui_weapon, CGameUITestWeapon);

class GameUITest : public WorldPlayerTest
{
protected:
	// A fatal failure in SetUp keeps the test body from running, so the tests can use the player
	// without checking for null.
	void SetUp() override
	{
		WorldPlayerTest::SetUp();
		ASSERT_NE(Player("driver"), nullptr);
	}
	// The outputs listed here go to "log", so their events read "log.X" and so on. PressedBack and
	// PressedAttack2 are not wired and would leave no event. The field of view is the cosine of
	// the largest angle allowed, and with the default of -1 no direction counts as looking away.
	CGameUI *GameUI(const char *pszSpawnFlags, const char *pszFieldOfView = "-1")
	{
		return Spawn<CGameUI>("game_ui",
							  {{"spawnflags", pszSpawnFlags}, {"FieldOfView", pszFieldOfView}, {"origin", "100 0 0"},
							   {"PlayerOn", "log,On,,0,-1"}, {"PlayerOff", "log,Off,,0,-1"},
							   {"PressedMoveLeft", "log,Left,,0,-1"}, {"PressedMoveRight", "log,Right,,0,-1"},
							   {"PressedForward", "log,Forward,,0,-1"}, {"PressedAttack", "log,Attack,,0,-1"},
							   {"XAxis", "log,X,,0,-1"}, {"YAxis", "log,Y,,0,-1"}, {"AttackAxis", "log,A,,0,-1"},
							   {"Attack2Axis", "log,A2,,0,-1"}});
	}
	// Calls the input handler directly with only the activator filled in, since the activator
	// decides who takes control and who may let go.
	static void Input(CGameUI *pUI, void (CGameUI::*pfnInput)(inputparams_t &), CBaseEntity *pActivator)
	{
		inputparams_t params{};
		params.pActivator = pActivator;
		(pUI->*pfnInput)(params);
	}
	// The two sets are separate on purpose: newly pressed buttons cause the press events, held
	// ones set the axes. A button given only as pressed sends its event and leaves its axis alone.
	void Buttons(int held, int pressed)
	{
		m_pPlayer->m_nButtons = held;
		m_pPlayer->m_afButtonPressed = pressed;
	}
};

using Events = std::vector<std::string>;
} // namespace

TEST_F(GameUITest, ControlSendsEveryAxisOnceThenPressesInOrderAndAxesOnChange)
{
	CGameUI *pUI = GameUI("32");
	ASSERT_NE(pUI, nullptr);
	Input(pUI, &CGameUI::InputActivate, m_pPlayer);
	EXPECT_EQ(pUI->m_player.Get(), m_pPlayer);
	EXPECT_TRUE(m_pPlayer->GetFlags() & PLAYER_FL_ON_CONTROLS);
	EXPECT_EQ(TakeEvents(), Events({"log.On"}));

	pUI->Think();
	EXPECT_EQ(TakeEvents(), Events({"log.X", "log.Y", "log.A", "log.A2"})) << "all four at once, each 0";
	EXPECT_TRUE(m_pPlayer->GetFlags() & 0x8);

	// Attack is pressed but not held, so "log.Attack" appears while the attack axis stays at 0 and
	// is not sent. The press events come before the axis events.
	Buttons(BUTTON_MOVERIGHT | BUTTON_MOVELEFT | BUTTON_FORWARD, BUTTON_MOVELEFT | BUTTON_MOVERIGHT | BUTTON_FORWARD | BUTTON_ATTACK);
	pUI->Think();
	EXPECT_EQ(TakeEvents(), Events({"log.Right", "log.Left", "log.Forward", "log.Attack", "log.X", "log.Y"}));
	EXPECT_FLOAT_EQ(pUI->m_xaxis.Get(), 1.0f) << "right wins over left";
	EXPECT_FLOAT_EQ(pUI->m_yaxis.Get(), 1.0f);

	// The same buttons are still held but none is newly pressed, so there is neither a press event
	// nor a changed axis.
	Buttons(BUTTON_MOVERIGHT | BUTTON_MOVELEFT | BUTTON_FORWARD, 0);
	pUI->Think();
	EXPECT_TRUE(TakeEvents().empty()) << "unchanged axes are not sent again";

	Input(pUI, &CGameUI::InputDeactivate, pUI);
	EXPECT_EQ(pUI->m_player.Get(), m_pPlayer) << "only the player in control can let go";
	Input(pUI, &CGameUI::InputDeactivate, m_pPlayer);
	EXPECT_EQ(pUI->m_player.Get(), nullptr);
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_ON_CONTROLS);
	EXPECT_EQ(TakeEvents(), Events({"log.Off", "log.X", "log.Y", "log.A", "log.A2"})) << "every axis, also those at 0";
}

TEST_F(GameUITest, AHiddenWeaponComesBackInHandWithItsViewModel)
{
	m_pPlayer->m_lifeState = LIFESTATE_LIVING;
	m_pPlayer->CreateViewModel(0);
	auto *pWeapon = static_cast<CBaseCombatWeapon *>(CreateEntityByName("test_gameui_weapon"));
	ASSERT_NE(pWeapon, nullptr);
	// CreateEntityByName only makes the entity; it has to be spawned before the player can equip
	// it.
	DispatchSpawn(pWeapon);
	m_pPlayer->Weapon_Equip(pWeapon);
	m_pPlayer->Weapon_Switch(pWeapon, 0);
	// Without a weapon in hand at this point, the null check after activation would pass without
	// proving anything.
	ASSERT_EQ(m_pPlayer->GetActiveWeapon(), pWeapon);

	CGameUI *pUI = GameUI("64");
	Input(pUI, &CGameUI::InputActivate, m_pPlayer);
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), nullptr);
	// Taking control removes the view model as well as the active weapon, so letting go has to
	// bring back both.
	EXPECT_EQ(m_pPlayer->GetViewModel(0), nullptr);
	Input(pUI, &CGameUI::InputDeactivate, m_pPlayer);
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), pWeapon);
	EXPECT_NE(m_pPlayer->GetViewModel(0), nullptr) << "the weapon is drawn in first person again";
}

TEST_F(GameUITest, AnotherActivatorChangesNothingWhileAPlayerIsInControl)
{
	CGameUI *pUI = GameUI("0");
	Input(pUI, &CGameUI::InputActivate, m_pPlayer);
	TakeEvents();
	// Activation asks for all axes to be sent by setting this. It is cleared by hand, and the
	// earlier events are dropped, so a refused second activation that still changed something
	// would show.
	pUI->m_bForceUpdate = false;
	Input(pUI, &CGameUI::InputActivate, pUI);
	EXPECT_EQ(pUI->m_player.Get(), m_pPlayer);
	EXPECT_FALSE(pUI->m_bForceUpdate);
	EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GameUITest, ThePlayerIsLetGoOnTheReleaseButtonsOrWhenLookingAway)
{
	struct Case
	{
		const char *pszSpawnFlags, *pszFieldOfView;
		int pressed;
		float flYaw;
		bool bReleased;
	} cases[] = {
		{"128", "-1", BUTTON_USE, 0.0f, true},   // use releases with flag 128
		{"0", "-1", BUTTON_USE, 0.0f, false},    // but not without it
		{"256", "-1", BUTTON_JUMP, 0.0f, true},  // jump with flag 256
		{"0", "0.5", 0, 59.0f, false},       // within 60 degrees of the game_ui
		{"0", "0.5", 0, 61.0f, true},        // beyond
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszSpawnFlags) + " " + c.pszFieldOfView + " " + std::to_string(c.flYaw));
		// Puts the centre of the player's box, not the feet, at the world origin. The game_ui
		// stands at 100 0 0, so yaw 0 looks straight at it and the yaw of each case is exactly the
		// angle away from it.
		m_pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f) - (m_pPlayer->WorldSpaceCenter() - m_pPlayer->GetAbsOrigin()));
		// With a limit of 0.5, a yaw of 59 gives a cosine of about 0.515 and keeps control, while
		// 61 gives about 0.485 and loses it.
		m_pPlayer->pl.v_angle = QAngle(0.0f, c.flYaw, 0.0f);
		CGameUI *pUI = GameUI(c.pszSpawnFlags, c.pszFieldOfView);
		Input(pUI, &CGameUI::InputActivate, m_pPlayer);
		Buttons(c.pressed, c.pressed);
		pUI->Think();
		EXPECT_EQ(pUI->m_player.Get() == nullptr, c.bReleased);
		// In some cases the player is still in control here, so the game_ui is removed at once and
		// its remaining events are dropped before the next case begins.
		UTIL_RemoveImmediate(pUI);
		TakeEvents();
	}
}

TEST(GameUIDescription, TheFieldsOutputsAndInputsInOrder)
{
	// The rows follow the order of the description. The saved weapon, the forced update and the
	// player have no map key because they are state that arises during play, while every output
	// has a key that maps use to connect it.
	constexpr DataDescFieldCase fields[] = {
		{"m_flFieldOfView", FIELD_FLOAT, "FieldOfView"},
		{"m_hSaveWeapon", FIELD_EHANDLE, nullptr},
		{"m_playerOn", FIELD_CUSTOM, "PlayerOn"},
		{"m_playerOff", FIELD_CUSTOM, "PlayerOff"},
		{"m_pressedMoveLeft", FIELD_CUSTOM, "PressedMoveLeft"},
		{"m_pressedMoveRight", FIELD_CUSTOM, "PressedMoveRight"},
		{"m_pressedForward", FIELD_CUSTOM, "PressedForward"},
		{"m_pressedBack", FIELD_CUSTOM, "PressedBack"},
		{"m_pressedAttack", FIELD_CUSTOM, "PressedAttack"},
		{"m_pressedAttack2", FIELD_CUSTOM, "PressedAttack2"},
		{"m_xaxis", FIELD_CUSTOM, "XAxis"},
		{"m_yaxis", FIELD_CUSTOM, "YAxis"},
		{"m_attackaxis", FIELD_CUSTOM, "AttackAxis"},
		{"m_attack2axis", FIELD_CUSTOM, "Attack2Axis"},
		{"m_bForceUpdate", FIELD_BOOLEAN, nullptr},
		{"m_player", FIELD_EHANDLE, nullptr},
	};
	ExpectDataDescFields(CGameUI::m_DataMap, "CGameUI", &CBaseEntity::m_DataMap, fields);
	EXPECT_NE(FindInputEntry(&CGameUI::m_DataMap, "Activate"), nullptr);
	EXPECT_NE(FindInputEntry(&CGameUI::m_DataMap, "Deactivate"), nullptr);
}

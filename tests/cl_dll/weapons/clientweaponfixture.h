// Client weapons on a small studio model with the view-model activities, each
// sequence half a second long: a fake weapon whose clips the test sets and
// that says it is predicted (unless told otherwise), held by a player that
// keeps its volleys and animation events instead of acting on them, with a
// view model to show it.
#pragma once

#include "cl_dll/animation/animationmodelfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/vieweffects.h"
#include "game_shared/ammodef.h"
#include "game_shared/bullets/bulletsdesc.h"

#include <string>
#include <utility>
#include <vector>

namespace clientweapontest
{
// Every view-model activity the weapon steps play, 16 frames at 30 per second.
inline const char *const WEAPON_MODEL =
	"{\n"
	"  \"name\" \"weapon.mdl\"\n"
	"  \"bone\" { \"name\" \"root\" }\n"
	"  \"animation\" { \"name\" \"half\" \"fps\" \"30\" \"frames\" \"16\" }\n"
	"  \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_VM_IDLE\" \"weight\" \"1\" \"loop\" \"1\" \"animation\" \"half\" }\n"
	"  \"sequence\" { \"name\" \"draw\" \"activity\" \"ACT_VM_DRAW\" \"weight\" \"1\" \"animation\" \"half\" }\n"
	"  \"sequence\" { \"name\" \"fire\" \"activity\" \"ACT_VM_PRIMARYATTACK\" \"weight\" \"1\" \"animation\" \"half\" }\n"
	"  \"sequence\" { \"name\" \"reload\" \"activity\" \"ACT_VM_RELOAD\" \"weight\" \"1\" \"animation\" \"half\" }\n"
	"  \"sequence\" { \"name\" \"holster\" \"activity\" \"ACT_VM_HOLSTER\" \"weight\" \"1\" \"animation\" \"half\" }\n"
	"}\n";

// The model name of the fixture's studio model.
inline const char *const WEAPON_MODEL_NAME = "models/box.mdl";

class CFakeClientWeapon : public C_BaseCombatWeapon
{
public:
	CLASS_ALIASES(CFakeClientWeapon, C_BaseCombatWeapon);
	bool IsPredicted() const override { return m_bPredicted; }
	float GetFireRate() override { return m_flFireRate; }
	const char *GetViewModel(int) const override { return WEAPON_MODEL_NAME; }
	const char *GetWorldModel() const override { return WEAPON_MODEL_NAME; }
	int GetMaxClip1() const override { return m_iMaxClip1; }
	int GetMaxClip2() const override { return -1; }
	int GetDefaultClip1() const override { return m_iMaxClip1; }
	int GetWeaponFlags() const override { return m_iFlags; }
	bool AllowsAutoSwitchFrom() const override { return true; }
	bool CanDeploy() override { return m_bCanDeploy; }
	bool CanHolster() override { return m_bCanHolster; }
	void WeaponSound(int soundType, float soundTime) override
	{
		m_Sounds.push_back(soundType);
		BaseClass::WeaponSound(soundType, soundTime);
	}
	void AddViewmodelBob(C_BaseViewModel *, Vector &, QAngle &) override { ++m_nBobs; }
	float m_flFireRate = 0.0f;
	int m_iMaxClip1 = 12;
	int m_iFlags = 0;
	bool m_bPredicted = true;
	bool m_bCanDeploy = true;
	bool m_bCanHolster = true;
	std::vector<int> m_Sounds;
	// How often a view model showing the weapon asked for its bob.
	int m_nBobs = 0;
};

class CVolleyPlayer : public C_BasePlayer
{
public:
	CLASS_ALIASES(CVolleyPlayer, C_BasePlayer);
	void FireBullets(const bulletsdesc_t &info) override { m_Volleys.push_back(info.shots); }
	void DoAnimationEvent(int playerAnim) override { m_AnimEvents.push_back(playerAnim); }
	void SelectItem(const char *pszClassName, int subType) override
	{
		m_Selections.emplace_back(pszClassName ? pszClassName : "", subType);
		BaseClass::SelectItem(pszClassName, subType);
	}
	std::vector<int> m_Volleys;
	std::vector<int> m_AnimEvents;
	std::vector<std::pair<std::string, int>> m_Selections;
};

class ClientWeaponTest : public animationtest::AnimationModelTest
{
protected:
	static constexpr int PLAYER_INDEX = 1;
	static constexpr int WEAPON_INDEX = 5;
	static constexpr int VIEWMODEL_INDEX = 6;

	void SetUp() override
	{
		AnimationModelTest::SetUp();
		// No shake of an earlier test moves the view models.
		ViewEffects().ClearAllEffects();
		ASSERT_TRUE(UseModel(WEAPON_MODEL));
		m_Globals.m_flCurTime = 10.0f;
		m_Globals.m_flFrameTime = 0.015f;
		m_pPlayer = Networked<CVolleyPlayer>(PLAYER_INDEX);
		m_pViewModel = OnModel<C_BaseViewModel>(VIEWMODEL_INDEX);
		m_pViewModel->m_hOwner = m_pPlayer;
		m_pPlayer->m_hViewModel[0] = m_pViewModel;
		m_pWeapon = OnModel<CFakeClientWeapon>(WEAPON_INDEX);
		m_pWeapon->m_hOwner = m_pPlayer;
		m_pWeapon->m_iPrimaryAmmoType = ManaIndex();
		m_pWeapon->m_iClip1 = 12;
		m_pPlayer->SetActiveWeapon(m_pWeapon);
	}
	void TearDown() override
	{
		ViewEffects().ClearAllEffects();
		AnimationModelTest::TearDown();
	}

	static int ManaIndex() { return GetGameAmmoDef()->Index("Mana"); }

	// One command of the player: the buttons held and those newly pressed, at the time.
	void Command(float time, int buttons, int pressed = 0)
	{
		m_Globals.m_flCurTime = time;
		m_pPlayer->m_nButtons = buttons;
		m_pPlayer->m_afButtonPressed = pressed;
		m_pWeapon->ItemPostFrame();
	}

	CVolleyPlayer *m_pPlayer = nullptr;
	C_BaseViewModel *m_pViewModel = nullptr;
	CFakeClientWeapon *m_pWeapon = nullptr;
};
} // namespace clientweapontest

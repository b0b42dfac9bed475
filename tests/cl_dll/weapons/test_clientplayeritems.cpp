// The local player's item frames around a predicted command, its weapon
// selection, its view models' placement and flashes, and the animation events
// its predicted weapon hands to its animation state.
#include "clientweaponfixture.h"

#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/view/vieweffects.h"
#include "game_shared/weapons/weaponaccess.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
using namespace clientweapontest;

// A second weapon of the fixture's model that the player also carries.
class ClientPlayerItemsTest : public ClientWeaponTest
{
protected:
	static constexpr int SECOND_WEAPON_INDEX = 7;

	// The base set-up only makes m_pWeapon the active weapon; it does not put it among the carried
	// ones. Selection by name searches m_hMyWeapons, so both weapons get a slot here, and the
	// order matters: m_pWeapon in slot 0 is found before m_pSecond in slot 1.
	void SetUp() override
	{
		ClientWeaponTest::SetUp();
		m_pPlayer->m_hMyWeapons[0] = m_pWeapon;
		m_pSecond = OnModel<CFakeClientWeapon>(SECOND_WEAPON_INDEX);
		m_pSecond->m_hOwner = m_pPlayer;
		m_pSecond->m_iPrimaryAmmoType = ManaIndex();
		// A loaded clip lets the player switch to this weapon although no reserve of its
		// ammunition is set.
		m_pSecond->m_iClip1 = 12;
		m_pPlayer->m_hMyWeapons[1] = m_pSecond;
	}

	// The movement's frames of one command with the buttons held and pressed.
	void ThinkFrames(float time, int buttons, int pressed)
	{
		// Unlike Command, which calls the weapon's ItemPostFrame directly, this goes through the
		// player's own frames, so the player's m_flNextAttack also decides whether the weapon
		// acts.
		m_Globals.m_flCurTime = time;
		m_pPlayer->m_nButtons = buttons;
		m_pPlayer->m_afButtonPressed = pressed;
		m_pPlayer->PreThink();
		m_pPlayer->PostThink();
	}

	CFakeClientWeapon *m_pSecond = nullptr;
};

TEST_F(ClientPlayerItemsTest, ThePostThinkRunsThePredictedWeaponsFrameOnlyOnceTheNextAttackMayCome)
{
	struct Case
	{
		const char *pszName;
		float flNextAttack;
		bool bPredicted;
		int iExpectedClip;
	};
	const Case cases[] = {
		{"may attack", 0.0f, true, 11},
		{"still busy", 99.0f, true, 12},
		{"not predicted", 0.0f, false, 12},
	};
	float time = 20.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		// The clip and the weapon's own next attack are put back for each row, so a shot of the
		// row before cannot decide this one.
		m_pWeapon->m_iClip1 = 12;
		m_pWeapon->m_flNextPrimaryAttack = 0.0f;
		m_pWeapon->m_bPredicted = c.bPredicted;
		m_pPlayer->m_flNextAttack = c.flNextAttack;
		// The rows run at 25, 30 and 35 seconds. All lie past an m_flNextAttack of 0 and before
		// one of 99, and the gap outlasts the half-second sequences.
		time += 5.0f;
		ThinkFrames(time, BUTTON_ATTACK, BUTTON_ATTACK);
		EXPECT_EQ(m_pWeapon->m_iClip1, c.iExpectedClip);
	}
}

TEST_F(ClientPlayerItemsTest, TheItemPostFramePlacesTheViewModelsAtTheEyes)
{
	m_Globals.m_flFrameTime = 0.0f;
	m_pPlayer->SetLocalOrigin(Vector(100.0f, 50.0f, 0.0f));
	m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	m_pPlayer->m_hViewModel[0] = m_pViewModel;
	// A next attack at 99 keeps the weapon's frame from running at 20 seconds; the view models
	// have to be placed all the same.
	m_pPlayer->m_flNextAttack = 99.0f;
	// The profiler is global, so it is reset before the frame and again at the end, to keep this
	// test's nodes apart from those of others.
	g_VProfCurrentProfile.Reset();
	g_VProfCurrentProfile.Start();
	ThinkFrames(20.0f, 0, 0);
	g_VProfCurrentProfile.Stop();
	// The eyes are the origin plus the view offset: (100, 50, 0) + (0, 0, 64).
	EXPECT_EQ(m_pViewModel->GetLocalOrigin(), Vector(100.0f, 50.0f, 64.0f));
	// The frame is timed under its own name.
	const auto &nodes = g_VProfCurrentProfile.GetNodes();
	EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const auto &node) {
		return std::string(node.m_pszName) == "CBasePlayer::ItemPostFrame";
	}));
	g_VProfCurrentProfile.Reset();
}

TEST_F(ClientPlayerItemsTest, ThePlayersMuzzleFlashFlashesEachViewModelAndItsOwnParity)
{
	// The two counters start at different values, so each must advance from its own: 3 + 1 wraps
	// to 0 in two bits, while the player's 1 becomes 2.
	m_pViewModel->m_nMuzzleFlashParity = 3;
	m_pPlayer->m_nMuzzleFlashParity = 1;
	m_pPlayer->DoMuzzleFlash();
	EXPECT_EQ(m_pViewModel->m_nMuzzleFlashParity, 0) << "the first-person flash's parity wraps after 3";
	EXPECT_EQ(m_pPlayer->m_nMuzzleFlashParity, 2);
}

TEST_F(ClientPlayerItemsTest, APredictedShotFlashesTheViewModelOnceAndTellsTheAnimationStateOnce)
{
	m_pWeapon->m_flNextPrimaryAttack = 0.0f;
	const int viewModelParity = m_pViewModel->m_nMuzzleFlashParity;
	ThinkFrames(20.0f, BUTTON_ATTACK, BUTTON_ATTACK);
	// One flash adds exactly one, modulo 4; a second flash for the same shot would show as two.
	EXPECT_EQ(m_pViewModel->m_nMuzzleFlashParity, (viewModelParity + 1) & 3);
	ASSERT_EQ(m_pPlayer->m_AnimEvents.size(), 1u);
	EXPECT_EQ(m_pPlayer->m_AnimEvents[0], weapons::PLAYERANIM_ATTACK1);
}

TEST_F(ClientPlayerItemsTest, SwitchingRemembersTheLastWeaponShowsTheViewModelAndLeavesTheTarget)
{
	// Hiding the view model and setting the target flag first gives the switch something to undo.
	m_pViewModel->AddEffects(kEffectNoDraw);
	m_pPlayer->m_fOnTarget = true;
	ASSERT_TRUE(m_pPlayer->Weapon_Switch(m_pSecond, 0));
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), m_pSecond);
	EXPECT_EQ(m_pPlayer->m_hLastWeapon.Get(), m_pWeapon);
	EXPECT_FALSE(m_pViewModel->IsEffectActive(kEffectNoDraw));
	EXPECT_FALSE(m_pPlayer->m_fOnTarget);
}

TEST_F(ClientPlayerItemsTest, APlayerSeatedWhereWeaponsAreNotUsedSwitchesToNone)
{
	m_pPlayer->m_hVehicle = Networked<C_PropVehicleDriveable>(9);
	EXPECT_FALSE(m_pPlayer->Weapon_Switch(m_pSecond, 0));
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), m_pWeapon);
	// The same call succeeds once the vehicle handle is empty, which shows that the seat caused
	// the refusal and not the second weapon.
	m_pPlayer->m_hVehicle = nullptr;
	EXPECT_TRUE(m_pPlayer->Weapon_Switch(m_pSecond, 0)) << "on foot again";
}

TEST_F(ClientPlayerItemsTest, SelectingTheWeaponInHandDoesNothingAndTheLastItemSwitchesBack)
{
	m_pPlayer->SelectItem(m_pWeapon->GetClassname(), 0);
	EXPECT_EQ(m_pPlayer->m_hLastWeapon.Get(), nullptr) << "the weapon in hand is not selected again";
	ASSERT_TRUE(m_pPlayer->Weapon_Switch(m_pSecond, 0));
	// Both weapons share a class and a subtype, so a search by name yields slot 0, which here is
	// also the last weapon. The next test separates the two.
	m_pPlayer->SelectLastItem();
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), m_pWeapon);
	EXPECT_EQ(m_pPlayer->m_hLastWeapon.Get(), m_pSecond);
}

// A weapon of another class.
class CFakeOtherClientWeapon : public CFakeClientWeapon
{
public:
	// The class adds nothing but its own type, which is enough for GetClassname to differ from its
	// base's; the tests below depend on that.
	CLASS_ALIASES(CFakeOtherClientWeapon, CFakeClientWeapon);
};

TEST_F(ClientPlayerItemsTest, TheLastItemIsFoundByItsOwnClassAmongOthers)
{
	auto *pOther = OnModel<CFakeOtherClientWeapon>(SECOND_WEAPON_INDEX + 1);
	pOther->m_hOwner = m_pPlayer;
	pOther->m_iPrimaryAmmoType = ManaIndex();
	pOther->m_iClip1 = 12;
	// The other weapon takes slot 1 behind m_pWeapon, so a search that ignored the class would
	// stop at slot 0 and stay on the weapon in hand.
	m_pPlayer->m_hMyWeapons[1] = pOther;
	ASSERT_TRUE(m_pPlayer->Weapon_Switch(pOther, 0));
	ASSERT_TRUE(m_pPlayer->Weapon_Switch(m_pWeapon, 0));
	m_pPlayer->SelectLastItem();
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), pOther);
}

TEST_F(ClientPlayerItemsTest, TheWeaponOfAClassAndSubTypeIsTheFirstCarriedThatMatchesBoth)
{
	auto *pOther = OnModel<CFakeOtherClientWeapon>(SECOND_WEAPON_INDEX + 1);
	// Slots 2 to 4 stay empty, so the search has to pass over empty handles to reach this weapon.
	m_pPlayer->m_hMyWeapons[5] = pOther;
	// Slot 9 holds a plain entity that is no weapon; the rows that match nothing must get past it
	// as well.
	m_pPlayer->m_hMyWeapons[9] = Networked(SECOND_WEAPON_INDEX + 2);
	m_pSecond->SetSubType(2);
	const std::string fakeName = m_pWeapon->GetClassname();
	const std::string otherName = pOther->GetClassname();
	ASSERT_NE(fakeName, otherName);
	std::string shouted = fakeName;
	// The parameter is an unsigned char because toupper is undefined for negative values other
	// than EOF.
	std::transform(shouted.begin(), shouted.end(), shouted.begin(), [](unsigned char c) { return std::toupper(c); });
	ASSERT_NE(shouted, fakeName);
	struct Case
	{
		std::string m_Name;
		int m_nSubType;
		C_BaseCombatWeapon *m_pExpected;
	};
	// The name alone does not decide: subtype 2 of the fake class passes over slot 0 and finds
	// m_pSecond, while the other class has no subtype 2. The upper-case row shows that names are
	// compared with regard to case.
	const Case cases[] = {
		{fakeName, 0, m_pWeapon},  {fakeName, 2, m_pSecond}, {otherName, 0, pOther},
		{fakeName, 1, nullptr},	   {otherName, 2, nullptr},  {shouted, 0, nullptr},
		{"", 0, nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_Name + " " + std::to_string(c.m_nSubType));
		EXPECT_EQ(m_pPlayer->Weapon_OwnsThisType(c.m_Name.c_str(), c.m_nSubType), c.m_pExpected);
	}
	m_pSecond->SetSubType(0);
	EXPECT_EQ(m_pPlayer->Weapon_OwnsThisType(fakeName.c_str(), 0), m_pWeapon) << "the first slot wins";
	m_pPlayer->m_hMyWeapons[0] = CBaseEntityHandle();
	EXPECT_EQ(m_pPlayer->Weapon_OwnsThisType(fakeName.c_str(), 0), m_pSecond);
	EXPECT_EQ(m_pPlayer->Weapon_OwnsThisType(nullptr, 0), nullptr);
}

TEST_F(ClientPlayerItemsTest, EachPredictedCommandTellsTheWeaponsWhichIsInHand)
{
	m_pWeapon->m_iState = 0;
	m_pSecond->m_iState = 0;
	m_pPlayer->m_fOnTarget = true;
	// With the next attack at 99 the weapon's own frame stays out, so the states come from the
	// player's frames.
	m_pPlayer->m_flNextAttack = 99.0f;
	ThinkFrames(20.0f, 0, 0);
	EXPECT_EQ(m_pWeapon->m_iState, WEAPON_IS_ONTARGET) << "in hand, on target";
	EXPECT_EQ(m_pSecond->m_iState, WEAPON_IS_CARRIED_BY_PLAYER);
}

TEST_F(ClientPlayerItemsTest, TheViewModelTakesATenthOfTheScreenShake)
{
	m_Globals.m_flFrameTime = 0.0f;
	ViewEffects().AddShake(SHAKE_START, 10.0f, 100.0f, 5.0f);
	ViewEffects().UpdateShake();
	const Vector eyes(0.0f, 0.0f, 64.0f);
	Vector expected = eyes;
	QAngle expectedAngles(0.0f, 0.0f, 0.0f);
	// The expected place comes from the same shake at a scale of 0.1. The test does not update the
	// shake again before CalcViewModelView, so both read one sample and can be compared exactly.
	ViewEffects().ApplyShakeToView(expected, expectedAngles, 0.1f);
	m_pPlayer->CalcViewModelView(eyes, QAngle(0.0f, 0.0f, 0.0f));
	ViewEffects().AddShake(SHAKE_STOP, 0.0f, 0.0f, 0.0f);
	ViewEffects().UpdateShake();
	// Without this check a shake of zero would let the comparisons below pass with nothing moved.
	EXPECT_NE(expected, eyes) << "the shake moved something";
	EXPECT_EQ(m_pViewModel->GetLocalOrigin(), expected);
	EXPECT_EQ(m_pViewModel->GetLocalAngles(), expectedAngles);
}
} // namespace

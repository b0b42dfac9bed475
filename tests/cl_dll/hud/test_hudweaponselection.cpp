// The weapon selection's input and bookkeeping on a selection of the test's
// that implements the bucket operations: slot keys go to an open HUD menu,
// attack chooses or refuses the highlighted weapon with its sounds and
// commands, cancelling closes the selection or falls through to the game menu,
// and the bucket queries pick the lowest position, a later weapon slot winning
// a tie.
#include "cl_dll/hud/hudmanagerfixture.h"
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/hud/hudmenu.h"
#include "cl_dll/hud/hudweaponselection.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/usercmdcoding.h"
#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hudweaponselectiontest
{
// A weapon whose bucket, position and whether it may be chosen or shown the test sets.
class CBucketWeapon final : public C_BaseCombatWeapon
{
public:
	// These four answers come straight from the fields below, so a test can move, hide or disable
	// a weapon between two queries by writing to it.
	int GetSlot() const override { return m_iBucket; }
	int GetPosition() const override { return m_iBucketPos; }
	bool CanBeSelected() override { return m_bSelectable; }
	bool VisibleInWeaponSelection() override { return m_bVisible; }

	int m_iBucket = 0;
	int m_iBucketPos = 0;
	bool m_bSelectable = true;
	bool m_bVisible = true;
};

// The selection's bucket operations: it records the buckets asked for and the cycling, and highlights what the
// test says.
class CRecordingWeaponSelection final : public CBaseHudWeaponSelection
{
public:
	CRecordingWeaponSelection() : CBaseHudWeaponSelection("CHudWeaponSelection") {}

	// Drawn only while open, as a selection that draws its buckets is.
	bool ShouldDraw() override { return IsInSelectionMode() && CBaseHudWeaponSelection::ShouldDraw(); }

	// Cycling is counted and moves no highlight, so a test sees whether the call arrived and
	// nothing else changes.
	void CycleToNextWeapon() override { ++m_nNext; }
	void CycleToPrevWeapon() override { ++m_nPrev; }
	// The position argument is ignored: the slot's first position, found by the base class, stands
	// for the whole slot.
	C_BaseCombatWeapon *GetWeaponInSlot(int iSlot, int) override { return GetFirstPos(iSlot); }
	void SelectWeaponSlot(int iSlot) override
	{
		m_Buckets.push_back(iSlot);
		// Opening here matters to the attack tests: ProcessInput leaves the attack alone while the
		// selection is closed, and they open it through HudWeaponSelectSlot.
		ShowSelection();
	}
	// The handle is the base class's own, so what Highlight stores is what the base code acts on,
	// and its clearing after a choice or a cancel shows up here.
	C_BaseCombatWeapon *GetSelectedWeapon() override { return m_hSelectedWeapon.Get(); }
	void Highlight(C_BaseCombatWeapon *pWeapon) { m_hSelectedWeapon = pWeapon; }

	std::vector<int> m_Buckets;
	int m_nNext = 0;
	int m_nPrev = 0;
};

// The input code's side of a choice: the weapon to take and the buttons to let go.
class CRecordingInput final : public CInput
{
public:
	// Neither override calls CInput, so a choice is recorded but the player's active weapon is not
	// switched by it.
	void MakeWeaponSelection(C_BaseCombatWeapon *pWeapon) override { m_Selections.push_back(pWeapon); }
	void ClearInputButton(int bits) override { m_Cleared.push_back(bits); }

	std::vector<C_BaseCombatWeapon *> m_Selections;
	std::vector<int> m_Cleared;
};

// Puts recording fakes behind the input, sound and emitter globals and registers one selection
// with the HUD, so that the tests can drive the free HudWeapon functions and read the results from
// the fakes.
class HudWeaponSelectionTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		// The tests that check the selection time move the clock on to 21, 25 or 31 first, so a
		// time left over from this set-up cannot pass.
		m_Globals.m_flCurTime = 20.0f;
		g_pInput = &m_Input;
		g_pEngineSound = &m_EngineSound;
		g_pSoundEmitter = &m_SoundEmitter;
		m_pPlayer = MakeLocalPlayer();
		m_pSelection = std::make_unique<CRecordingWeaponSelection>();
		// The HUD is given a plain pointer; m_pSelection stays the owner and decides when the
		// element dies.
		gHUD.AddHudElement(m_pSelection.get());
		m_pSelection->Init();
	}
	void TearDown() override
	{
		// The elements go while the fakes and the base fixture are still in place. The globals
		// must then be put back, because the fakes are members of this fixture and the pointers
		// would outlive them. Resetting the menu does nothing in tests that never opened one.
		m_pSelection.reset();
		m_pMenu.reset();
		g_pSoundEmitter = m_pSavedSoundEmitter;
		g_pEngineSound = m_pSavedEngineSound;
		g_pInput = m_pSavedInput;
		HudManagerTest::TearDown();
	}

	// A weapon the local player holds in the weapon slot, at that bucket and position.
	CBucketWeapon *Hold(int iWeaponSlot, int iBucket, int iBucketPos)
	{
		auto *pWeapon = new CBucketWeapon;
		// The entity index follows the weapon slot, 10 for slot 0 and 15 for slot 5, so weapons
		// held together need different slots.
		pWeapon->Init(10 + iWeaponSlot, 1);
		pWeapon->m_iBucket = iBucket;
		pWeapon->m_iBucketPos = iBucketPos;
		pWeapon->m_hOwner = m_pPlayer;
		// The place in this array is the weapon slot that settles ties; it is independent of the
		// bucket and position set above.
		m_pPlayer->m_hMyWeapons[iWeaponSlot] = pWeapon;
		return pWeapon;
	}

	// The HUD menu with items 1 and 2 open, taking the slot keys.
	void OpenMenu()
	{
		m_pMenu = std::make_unique<CHudMenu>("CHudMenu");
		gHUD.AddHudElement(m_pMenu.get());
		unsigned char bytes[128] = {};
		CBitWriter writer(bytes, sizeof(bytes));
		// The two lowest bits are set, one for each of the two items. The fields have to be
		// written in the order in which the message handler reads them.
		writer.WriteShort(0x0003);
		writer.WriteInt8(0);
		writer.WriteUInt8(0);
		writer.WriteString("->1. First\n->2. Second\n");
		// The reader gets the length actually written, not the 128 bytes of the buffer.
		CBitReader reader(bytes, writer.GetNumBytesWritten());
		m_pMenu->MsgFunc_ShowMenu(reader);
		// A fatal assertion in a helper leaves just the helper: the calling test is marked failed
		// but runs on.
		ASSERT_TRUE(m_pMenu->IsMenuOpen());
	}

	// The sound-script entries played, in order (the fake emitter plays "<entry>.wav").
	std::vector<std::string> Sounds() const
	{
		std::vector<std::string> entries;
		// Cutting four characters takes off ".wav", so "Player.WeaponSelected.wav" is listed as
		// "Player.WeaponSelected".
		for (const clientsimtest::StartedSound &sound : m_EngineSound.m_Sounds)
			entries.push_back(sound.m_Sample.substr(0, sound.m_Sample.size() - 4));
		return entries;
	}

	CRecordingInput m_Input;
	clientsimtest::CFakeEngineSound m_EngineSound;
	clientsimtest::CFakeSoundEmitter m_SoundEmitter;
	C_BasePlayer *m_pPlayer = nullptr;
	std::unique_ptr<CRecordingWeaponSelection> m_pSelection;
	std::unique_ptr<CHudMenu> m_pMenu;
	// These initialisers run when the fixture is constructed, before SetUp overwrites the globals,
	// so they hold the values that TearDown has to restore.
	IInput *m_pSavedInput = g_pInput;
	IEngineSoundClient *m_pSavedEngineSound = g_pEngineSound;
	IQSoundEmitter *m_pSavedSoundEmitter = g_pSoundEmitter;
};

TEST_F(HudWeaponSelectionTest, TheSelectionIsTheGlobalOneWhileItLives)
{
	EXPECT_EQ(GetHudWeaponSelection(), m_pSelection.get());
	// 1073 is 1024 + 32 + 16 + 1. The 1 is the bit that the test of a hidden selection sets in
	// m_iHideHUD.
	EXPECT_EQ(m_pSelection->GetHiddenBits(), 1073);
	m_pSelection.reset();
	EXPECT_EQ(GetHudWeaponSelection(), nullptr);
}

TEST_F(HudWeaponSelectionTest, WithTheMenuOpenSlotTwoGoesToTheMenuAndNotToTheSelection)
{
	OpenMenu();
	// Dropping earlier commands lets the comparison below show that the key sent this one command
	// and no other.
	m_Engine.m_Commands.clear();
	HudWeaponSelectSlot(2);
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"menuselect 2\n"});
	EXPECT_TRUE(m_pSelection->m_Buckets.empty());
	EXPECT_FALSE(m_pSelection->IsInSelectionMode());

	// The menu took the choice and gives the slot keys back.
	m_Globals.m_flCurTime = 21.0f;
	HudWeaponSelectSlot(3);
	EXPECT_EQ(m_pSelection->m_Buckets, std::vector<int>{3});
	EXPECT_EQ(m_pSelection->GetSelectionTime(), 21.0f);
}

TEST_F(HudWeaponSelectionTest, AnOpenMenuClosesTheSelectionAndStopsTheCycling)
{
	m_pSelection->ShowSelection();
	OpenMenu();
	// The override returns false for a closed selection as well as for a refusal by the base
	// class, so the mode is checked separately on the next line.
	EXPECT_FALSE(m_pSelection->ShouldDraw());
	EXPECT_FALSE(m_pSelection->IsInSelectionMode());
	HudWeaponNextWeapon();
	HudWeaponPrevWeapon();
	// Both counters only go up, so a sum of 0 means that neither call came through.
	EXPECT_EQ(m_pSelection->m_nNext + m_pSelection->m_nPrev, 0);
}

TEST_F(HudWeaponSelectionTest, NextAndPreviousCycleAndMarkTheTime)
{
	m_Globals.m_flCurTime = 25.0f;
	HudWeaponNextWeapon();
	// Going back twice and forward once makes the counts differ, so swapped directions would be
	// noticed.
	HudWeaponPrevWeapon();
	HudWeaponPrevWeapon();
	EXPECT_EQ(m_pSelection->m_nNext, 1);
	EXPECT_EQ(m_pSelection->m_nPrev, 2);
	EXPECT_EQ(m_pSelection->GetSelectionTime(), 25.0f);
}

TEST_F(HudWeaponSelectionTest, AttackOnAWeaponThatCannotBeChosenIsRefusedAndTheSelectionStaysOpen)
{
	CBucketWeapon *pEmpty = Hold(0, 1, 0);
	pEmpty->m_bSelectable = false;
	HudWeaponSelectSlot(1);
	m_pSelection->Highlight(pEmpty);
	// The extra bit 0x4 is there to survive: taking out the attack must leave the other buttons as
	// they were.
	gHUD.m_iKeyBits = BUTTON_ATTACK | 0x4;
	m_pSelection->ProcessInput();

	EXPECT_EQ(Sounds(), std::vector<std::string>{"Player.DenyWeaponSelection"});
	EXPECT_TRUE(m_pSelection->IsInSelectionMode());
	EXPECT_EQ(m_pSelection->GetSelectedWeapon(), pEmpty);
	EXPECT_TRUE(m_Input.m_Selections.empty());
	EXPECT_TRUE(m_Engine.m_Commands.empty());
	EXPECT_EQ(gHUD.m_iKeyBits, 0x4) << "the attack does not fire";
	// Both attack buttons are released in a single call, although just the primary one was
	// pressed.
	EXPECT_EQ(m_Input.m_Cleared, std::vector<int>{BUTTON_ATTACK | BUTTON_ATTACK2});
}

TEST_F(HudWeaponSelectionTest, SecondaryAttackOnAChoosableWeaponTakesIt)
{
	// Weapon slot 3 and bucket 1 differ on purpose: the weapon taken is the highlighted one,
	// whatever its slot number.
	CBucketWeapon *pPistol = Hold(3, 1, 0);
	HudWeaponSelectSlot(1);
	m_pSelection->Highlight(pPistol);
	gHUD.m_iKeyBits = BUTTON_ATTACK2;
	m_pSelection->ProcessInput();

	EXPECT_EQ(m_Input.m_Selections, std::vector<C_BaseCombatWeapon *>{pPistol});
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"cancelselect\n"});
	EXPECT_EQ(Sounds(), std::vector<std::string>{"Player.WeaponSelected"});
	ASSERT_FALSE(m_EngineSound.m_Sounds.empty());
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_nEntity, m_pPlayer->entindex()) << "from the local player";
	EXPECT_EQ(m_pSelection->GetSelectedWeapon(), nullptr);
	EXPECT_EQ(gHUD.m_iKeyBits, 0);
}

TEST_F(HudWeaponSelectionTest, AttackWithTheSelectionClosedOrNothingHighlighted)
{
	// The weapon is held but never highlighted, so owning one must not be enough to have it
	// chosen.
	Hold(0, 1, 0);
	gHUD.m_iKeyBits = BUTTON_ATTACK;
	m_pSelection->ProcessInput();
	EXPECT_EQ(gHUD.m_iKeyBits, BUTTON_ATTACK) << "a closed selection leaves the attack to the weapon";
	EXPECT_TRUE(m_Input.m_Cleared.empty());

	// The attack bit is still set from the first half, so the same press now meets an open
	// selection.
	m_pSelection->ShowSelection();
	m_pSelection->ProcessInput();
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"cancelselect\n"}) << "nothing highlighted";
	EXPECT_TRUE(m_Input.m_Selections.empty());
	EXPECT_TRUE(Sounds().empty());
}

TEST_F(HudWeaponSelectionTest, WhileAnInWorldScreenTakesTheAttackTheSelectionIsCancelled)
{
	auto *pScreen = new C_BaseEntity;
	pScreen->Init(30, 1);
	m_pPlayer->m_hActiveScreen = pScreen;
	m_pSelection->ShowSelection();
	m_pSelection->Highlight(Hold(0, 1, 0));
	// Both buttons are down to show that the screen uses up the primary attack alone; the
	// secondary bit stays and is not released.
	gHUD.m_iKeyBits = BUTTON_ATTACK | BUTTON_ATTACK2;
	m_pSelection->ProcessInput();

	EXPECT_EQ(gHUD.m_iKeyBits, BUTTON_ATTACK2);
	EXPECT_EQ(m_Input.m_Cleared, std::vector<int>{BUTTON_ATTACK});
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"cancelselect\n"});
	EXPECT_TRUE(m_Input.m_Selections.empty()) << "the screen's use chooses nothing";
}

TEST_F(HudWeaponSelectionTest, CancelClosesAnOpenSelectionOrFallsThroughToTheGameMenu)
{
	HudWeaponCancelSelection();
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"escape"}) << "hidden: the key goes on";
	EXPECT_TRUE(Sounds().empty());

	// The selection may draw: it closes, forgets its weapon and says so.
	m_Engine.m_Commands.clear();
	m_pSelection->ShowSelection();
	m_pSelection->Highlight(Hold(0, 1, 0));
	HudWeaponCancelSelection();
	EXPECT_FALSE(m_pSelection->IsInSelectionMode());
	EXPECT_EQ(m_pSelection->GetSelectedWeapon(), nullptr);
	EXPECT_EQ(Sounds(), std::vector<std::string>{"Player.WeaponSelectionClose"});
	EXPECT_TRUE(m_Engine.m_Commands.empty());
}

TEST_F(HudWeaponSelectionTest, CancelWhileTheHudHidesTheSelectionSendsEscape)
{
	m_pSelection->ShowSelection();
	// The selection is still open here, but bit 1 is among its hidden bits, so ShouldDraw is false
	// and cancelling treats it like a closed one.
	m_pPlayer->m_Local.m_iHideHUD = 1;
	HudWeaponCancelSelection();
	EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{"escape"});
	EXPECT_TRUE(Sounds().empty());
}

TEST_F(HudWeaponSelectionTest, KeyInputConsumesOnlyCancelselectWhileOpen)
{
	struct KeyCase_t
	{
		bool m_bOpen;
		const char *m_pszBinding;
		int m_iExpected;
		bool m_bOpenAfter;
	};
	// A result of 0 means the key was consumed and 1 that it goes on. The second row shows that
	// the case of the binding does not matter, the fourth that a key without a binding is
	// accepted.
	const KeyCase_t cases[] = {
		{true, "cancelselect", 0, false}, {true, "CancelSelect", 0, false}, {true, "+attack", 1, true},
		{true, nullptr, 1, true},		   {false, "cancelselect", 1, false},
	};
	for (const KeyCase_t &key : cases)
	{
		// The state is set anew for each row because a consumed key closes the selection: the
		// second row would otherwise start closed.
		if (key.m_bOpen)
			m_pSelection->ShowSelection();
		else
			m_pSelection->HideSelection();
		EXPECT_EQ(m_pSelection->KeyInput(1, 27, key.m_pszBinding), key.m_iExpected)
			<< (key.m_pszBinding ? key.m_pszBinding : "(none)");
		EXPECT_EQ(m_pSelection->IsInSelectionMode(), key.m_bOpenAfter)
			<< (key.m_pszBinding ? key.m_pszBinding : "(none)");
	}
}

TEST_F(HudWeaponSelectionTest, FirstPositionOfABucketTakesTheLowestAndALaterSlotOnATie)
{
	CBucketWeapon *pEarly = Hold(2, 1, 0);
	CBucketWeapon *pLate = Hold(5, 1, 0);
	Hold(1, 1, 3);
	Hold(0, 2, 0);
	EXPECT_EQ(m_pSelection->GetFirstPos(1), pLate);

	pLate->m_bVisible = false;
	EXPECT_EQ(m_pSelection->GetFirstPos(1), pEarly) << "only weapons shown in the selection";
	pEarly->m_iBucketPos = 21;
	// With the slot 5 weapon hidden and the slot 2 weapon at 21, the one at position 3 is left.
	// The weapon at position 0 belongs to bucket 2 and must not be picked.
	EXPECT_EQ(m_pSelection->GetFirstPos(1)->GetPosition(), 3) << "positions above 20 are not in the bucket";
	EXPECT_EQ(m_pSelection->GetFirstPos(4), nullptr);
}

TEST_F(HudWeaponSelectionTest, FirstPositionOfABucketTakesANegativePosition)
{
	Hold(2, 1, 0);
	// There is no floor at 0: -1 counts as lower than 0 and wins by its position, not by the tie
	// rule.
	CBucketWeapon *pNegative = Hold(4, 1, -1);
	EXPECT_EQ(m_pSelection->GetFirstPos(1), pNegative);
}

TEST_F(HudWeaponSelectionTest, NextActivePositionKeepsToSelectableWeaponsWithinTheBounds)
{
	CBucketWeapon *pAt2 = Hold(0, 3, 2);
	CBucketWeapon *pAt5 = Hold(1, 3, 5);
	CBucketWeapon *pAt20 = Hold(2, 3, 20);
	// Bucket 6 does hold a weapon, so the null expected for it below comes from the bucket bound
	// and not from an empty bucket.
	Hold(3, 6, 0);

	struct PosCase_t
	{
		int m_iBucket;
		int m_iFrom;
		C_BaseCombatWeapon *m_pExpected;
	};
	// The start position is included: from 2 finds the weapon at 2, from 3 the one at 5. A weapon
	// at 20 can be found from 19, but a search starting at 20 is refused.
	const PosCase_t cases[] = {
		{3, 0, pAt2}, {3, 2, pAt2}, {3, 3, pAt5}, {3, 6, pAt20}, {3, 19, pAt20},
		{3, 20, nullptr}, {6, 0, nullptr}, {7, 0, nullptr}, {4, 0, nullptr},
	};
	for (const PosCase_t &pos : cases)
		EXPECT_EQ(m_pSelection->GetNextActivePos(pos.m_iBucket, pos.m_iFrom), pos.m_pExpected)
			<< pos.m_iBucket << " from " << pos.m_iFrom;

	pAt5->m_bSelectable = false;
	EXPECT_EQ(m_pSelection->GetNextActivePos(3, 3), pAt20) << "a weapon that cannot be chosen is passed over";
}

TEST_F(HudWeaponSelectionTest, LastWeaponGoesToTheInputCode)
{
	CBucketWeapon *pLast = Hold(4, 2, 0);
	m_pPlayer->m_hLastWeapon = pLast;
	HudWeaponLastWeapon();
	EXPECT_EQ(m_Input.m_Selections, std::vector<C_BaseCombatWeapon *>{pLast});
}

TEST_F(HudWeaponSelectionTest, ResetClosesTheSelectionAndMarksTheTime)
{
	m_pSelection->ShowSelection();
	// The clock moves after the opening, so 31 can only have been stored by the reset, which
	// reaches the selection through its registration with the HUD.
	m_Globals.m_flCurTime = 31.0f;
	gHUD.ResetHud();
	EXPECT_FALSE(m_pSelection->IsInSelectionMode());
	EXPECT_EQ(m_pSelection->GetSelectionTime(), 31.0f);
}
} // namespace hudweaponselectiontest

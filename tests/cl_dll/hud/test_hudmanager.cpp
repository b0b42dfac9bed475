// The HUD manager: lookups by element name, the hidden-bit rules, the
// per-frame input pass over the elements and the weapon's HUD hook, resets
// with the viewport's animations, the element list's order when elements go,
// the per-frame update and the scheme colours.
#include "hudmanagerfixture.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "game_shared/player/playerflags.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/usercmdcoding.h"
#include "support/colourtablescheme.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hudmanagertest
{
namespace
{
// A journal element that takes no key.
class CQuietJournal final : public CHudJournal
{
public:
	int KeyInput(int, int, const char *) override { return 1; }
};

// A weapon that counts the HUD's frames.
class CHudHookedWeapon final : public C_BaseCombatWeapon
{
public:
	// ProcessInput reaches this through the player's active weapon, so the count shows how many
	// frames ran the hook.
	void HudFrameHook() override { ++m_nHudFrames; }
	int m_nHudFrames = 0;
};

// A game-event manager that keeps the listeners it is told to drop.
class CListenerDroppingEvents final : public IGameEventManager
{
public:
	// The loading, creating and firing calls do nothing and report failure, and AddListener merely
	// agrees. Only RemoveListener leaves a trace for the test to read.
	int LoadEventsFromFile(const char *) override { return 0; }
	bool AddListener(IGameEventListener *, bool) override { return true; }
	void RemoveListener(IGameEventListener *pListener) override { m_Removed.push_back(pListener); }
	IGameEvent *CreateEvent(const char *) override { return nullptr; }
	bool FireEvent(IGameEvent *) override { return false; }
	bool FireEventServerOnly(IGameEvent *) override { return false; }
	bool FireEventClientSide(IGameEvent *) override { return false; }

	// Holds plain addresses for comparison. The listeners are being destroyed when they are
	// recorded, so they must not be used through these pointers.
	std::vector<IGameEventListener *> m_Removed;
};

// An element whose reset starts an animation sequence of the viewport's controller.
class CAnimatingResetElement final : public CHudElement
{
public:
	// The controller is borrowed and must outlive the element, whose reset uses it.
	explicit CAnimatingResetElement(qgui::AnimationController *pController)
		: CHudElement("CAnimatingResetElement"), m_pController(pController)
	{
	}
	void Reset() override { m_pController->StartAnimationSequence("ResetSlide"); }

private:
	qgui::AnimationController *m_pController;
};

// An element whose reset deletes another element of the HUD, as an element that owns a sub-element may.
class CDeletingResetElement final : public CLoggingHudElement
{
public:
	// The victim must be allocated with new, since Reset deletes it. Until then it may stand on
	// the HUD's list as usual.
	CDeletingResetElement(std::vector<std::string> *pLog, CHudElement *pVictim)
		: CLoggingHudElement("CHudDeleting", pLog), m_pVictim(pVictim)
	{
	}
	void Reset() override
	{
		// Logs before deleting, so the journal shows the reset first and the victim's deletion
		// after it.
		CLoggingHudElement::Reset();
		delete m_pVictim;
		// A second reset then deletes a null pointer, which does nothing, instead of the same
		// element again.
		m_pVictim = nullptr;
	}

private:
	CHudElement *m_pVictim;
};

} // namespace

// The journal stands second in the list and an element named "chudjournal" third. The lookup
// therefore has to pass over a different name and then stop at the first match, even when the
// third one's spelling fits exactly.
TEST_F(HudManagerTest, FindElementIgnoresCaseAndFindsTheFirstOfTheName)
{
	auto *pJournal = new CQuietJournal;
	gHUD.AddHudElement(new CLoggingHudElement("CHudOther", nullptr));
	gHUD.AddHudElement(pJournal);
	gHUD.AddHudElement(new CLoggingHudElement("chudjournal", nullptr));
	for (const char *pszName : {"CHudJournal", "CHUDjournal", "chudjournal", "CHUDJOURNAL"})
		EXPECT_EQ(gHUD.FindElement(pszName), pJournal) << pszName;
	EXPECT_EQ(FindHudElement<CHudJournal>("CHUDjournal"), pJournal);
}

TEST_F(HudManagerTest, AnUnknownOrEmptyNameWarnsAndFindsNothing)
{
	// The warning is only printed at a developer level above 0, so without this the captured text
	// would be empty.
	SetDeveloperLevel(1);
	// The longer name checks that whole names are compared: "CHudJournal" must not match an
	// element that merely begins with it.
	gHUD.AddHudElement(new CLoggingHudElement("CHudJournalX", nullptr));
	const struct
	{
		const char *m_pszName;
		const char *m_pszWarning;
	} cases[] = {
		{"", "Could not find Hud Element: \n"},
		{"CHudJournal", "Could not find Hud Element: CHudJournal\n"},
		{"CHudCloseCaption", "Could not find Hud Element: CHudCloseCaption\n"},
	};
	for (const auto &c : cases)
	{
		// A new capture for each row, so the text compared holds the warning of this lookup alone.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(gHUD.FindElement(c.m_pszName), nullptr) << c.m_pszName;
		EXPECT_EQ(spew.Text(), c.m_pszWarning);
	}
}

TEST_F(HudManagerTest, AnElementLookedUpAsOptionalIsFoundOrMissedWithoutAWarning)
{
	// Set to the level at which a failed lookup does warn, so the empty text below comes from the
	// optional lookup and not from muted output.
	SetDeveloperLevel(1);
	auto *pJournal = new CLoggingHudElement("CHudJournalX", nullptr);
	gHUD.AddHudElement(pJournal);
	testsupport::CSpewCapture spew;
	EXPECT_EQ(gHUD.FindElement("chudjournalx", false), pJournal);
	EXPECT_EQ(FindOptionalHudElement<CHudElement>("CHudCloseCaption"), nullptr);
	EXPECT_EQ(gHUD.FindElement("CHudJournal", false), nullptr);
	EXPECT_EQ(spew.Text(), "");
}

// Bit 4 of the word in force hides everything, mask 0x10 hides for a health of 0 or less, and
// otherwise an element hides when its mask shares a bit with the word. For "hidehud" 8, player
// word 2 and mask 2, 8 & 2 is 0, so it shows; a combined word of 0xA would have hidden it.
TEST_F(HudManagerTest, TheHideWordAndTheMaskDecideWhoHides)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	const struct
	{
		const char *m_pszHideHud;
		int m_iPlayerWord;
		int m_iMask;
		int m_nHealth;
		bool m_bHidden;
	} cases[] = {
		// "hidehud" 4 hides every element, whatever its mask.
		{"4", 0, 0, 100, true},
		{"4", 0, 0x18, 100, true},
		// With "hidehud" 0 the player's word counts, its bit 4 hiding everything.
		{"0", 0x4, 0, 100, true},
		{"0", 0x2, 0x2, 100, true},
		{"0", 0x2, 0x1, 100, false},
		// A nonzero "hidehud" replaces the player's word; the two are not combined.
		{"8", 0x2, 0x2, 100, false},
		{"8", 0x2, 0x8, 100, true},
		{"8", 0x2, 0xA, 100, true},
		// Mask 0x10 hides while the player is dead, even with a hide word of 0.
		{"0", 0, 0x10, 0, true},
		{"0", 0, 0x10, -20, true},
		{"0", 0, 0x10, 1, false},
		{"0", 0, 0x18, 100, false},
		// Mask 0 shows whenever nothing hides everything, dead or alive.
		{"0", 0, 0, 0, false},
		{"0", 0x3FB, 0, 100, false},
	};
	// Each row sets all three inputs, so none depends on the one before. The last row leaves
	// "hidehud" at 0, the value at which the player's own word counts.
	for (const auto &c : cases)
	{
		hidehud.SetValue(c.m_pszHideHud);
		pPlayer->m_Local.m_iHideHUD = c.m_iPlayerWord;
		pPlayer->m_iHealth = c.m_nHealth;
		EXPECT_EQ(gHUD.IsHidden(c.m_iMask), c.m_bHidden) << "hidehud " << c.m_pszHideHud << ", word "
														  << c.m_iPlayerWord << ", mask " << c.m_iMask
														  << ", health " << c.m_nHealth;
	}
}

// The flag alone decides here: each mask is first shown to draw with it off, so a false result
// afterwards cannot come from the hide word or the player's health. The elements live on the stack
// and are not put on the HUD's list.
TEST_F(HudManagerTest, AFrozenPlayerLetsNoElementDraw)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	for (int iMask : {0, 0x10, 0x18})
	{
		CLoggingHudElement element("CHudFrozenTest", nullptr, iMask);
		pPlayer->RemoveFlag(PLAYER_FL_FROZEN);
		EXPECT_TRUE(element.ShouldDraw()) << iMask;
		pPlayer->AddFlag(PLAYER_FL_FROZEN);
		EXPECT_FALSE(element.ShouldDraw()) << iMask;
	}
}

// Takes away one condition at a time, with mask 0 so that no mask bit can be the cause. In the
// last step the engine pointer is null, so IsHidden has to check it before asking whether a game
// is running.
TEST_F(HudManagerTest, OutOfAGameOrWithoutALocalPlayerEverythingHides)
{
	EXPECT_TRUE(gHUD.IsHidden(0)) << "no local player";
	MakeLocalPlayer();
	EXPECT_FALSE(gHUD.IsHidden(0));
	m_Engine.m_bInGame = false;
	EXPECT_TRUE(gHUD.IsHidden(0)) << "not in a game";
	g_pEngineClient = nullptr;
	EXPECT_TRUE(gHUD.IsHidden(0)) << "no engine";
}

TEST_F(HudManagerTest, ProcessInputShowsAndActivatesTheDrawableAndPassesInputToThemOnly)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	auto *pHidden = new CLoggingHudPanel("CHudHiddenPanel", "HiddenPanel", &m_Log, 0x2);
	auto *pShown = new CLoggingHudPanel("CHudShownPanel", "ShownPanel", &m_Log, 0x1);
	auto *pPlain = new CLoggingHudElement("CHudPlain", &m_Log, 0);
	// Both panels start with the opposite of what the hide word asks for, so an active frame has
	// to change each of them and an inactive one can be seen to change neither.
	pHidden->SetVisible(true);
	pShown->SetVisible(false);
	for (CHudElement *pElement : std::vector<CHudElement *>{pHidden, pShown, pPlain})
		gHUD.AddHudElement(pElement);
	// Word 0x2 hits the first panel's mask and misses the second's 0x1. Changing it to 0x1 later
	// swaps the two, while the element with mask 0 gets its input both times.
	pPlayer->m_Local.m_iHideHUD = 0x2;

	gHUD.ProcessInput(false);
	EXPECT_TRUE(m_Log.empty()) << "an inactive frame changes nothing";
	EXPECT_TRUE(pHidden->IsVisible());
	EXPECT_FALSE(pShown->IsActive());

	gHUD.ProcessInput(true);
	EXPECT_FALSE(pHidden->IsActive());
	EXPECT_FALSE(pHidden->IsVisible());
	EXPECT_TRUE(pShown->IsActive());
	EXPECT_TRUE(pShown->IsVisible());
	EXPECT_TRUE(pPlain->IsActive());
	EXPECT_EQ(m_Log, (std::vector<std::string>{"input CHudShownPanel", "input CHudPlain"}));

	// The flags keep their values through inactive frames.
	pPlayer->m_Local.m_iHideHUD = 0x1;
	m_Log.clear();
	gHUD.ProcessInput(false);
	EXPECT_TRUE(pShown->IsActive());
	EXPECT_TRUE(pShown->IsVisible());
	EXPECT_TRUE(m_Log.empty());
	gHUD.ProcessInput(true);
	EXPECT_TRUE(pHidden->IsVisible());
	EXPECT_FALSE(pShown->IsVisible());
	EXPECT_EQ(m_Log, (std::vector<std::string>{"input CHudHiddenPanel", "input CHudPlain"}));
}

// The key bits are a copy taken from the input in active frames, so a press made before an
// inactive frame shows up only at the next active one.
TEST_F(HudManagerTest, AnActiveFrameTakesTheInputsButtonsAsTheKeyBits)
{
	ASSERT_NE(g_pInput, nullptr);
	gHUD.m_iKeyBits = 0;
	RunCommand({"+attack", "1"});
	gHUD.ProcessInput(false);
	EXPECT_EQ(gHUD.m_iKeyBits, 0) << "an inactive frame leaves them";
	gHUD.ProcessInput(true);
	EXPECT_EQ(gHUD.m_iKeyBits & BUTTON_ATTACK, BUTTON_ATTACK);
	// The same key number as in the press, "1", because a button counts as released only when the
	// key that held it down lets go.
	RunCommand({"-attack", "1"});
	// A press can still be reported once after the release. This read with true clears that
	// remainder, so the next frame sees the button up.
	g_pInput->GetButtonBits(true);
	gHUD.ProcessInput(true);
	EXPECT_EQ(gHUD.m_iKeyBits & BUTTON_ATTACK, 0);
	// gHUD is shared by the tests, so no key bits are left behind for the next one.
	gHUD.m_iKeyBits = 0;
}

// The weapon exists from the start but is counted only once it is the player's active one. The
// first frame thus also shows that an active frame copes with empty hands.
TEST_F(HudManagerTest, EachActiveFrameRunsTheHudHookOfTheWeaponInHand)
{
	C_BasePlayer *pPlayer = MakeLocalPlayer();
	auto *pWeapon = new CHudHookedWeapon;
	pWeapon->Init(7, 1);
	gHUD.ProcessInput(true);
	EXPECT_EQ(pWeapon->m_nHudFrames, 0) << "a weapon not in hand";
	pPlayer->SetActiveWeapon(pWeapon);
	gHUD.ProcessInput(true);
	EXPECT_EQ(pWeapon->m_nHudFrames, 1);
	gHUD.ProcessInput(false);
	EXPECT_EQ(pWeapon->m_nHudFrames, 1) << "nothing runs in an inactive frame";
}

// The empty list matters: the sensitivity values must be cleared whether or not there is an
// element to reset.
TEST_F(HudManagerTest, ResetHudZeroesTheSensitivityEvenWithoutElements)
{
	ASSERT_TRUE(gHUD.Elements().empty());
	gHUD.m_flMouseSensitivity = 2.5f;
	gHUD.m_flMouseSensitivityFactor = 0.5f;
	gHUD.ResetHud();
	EXPECT_EQ(gHUD.m_flMouseSensitivity, 0.0f);
	EXPECT_EQ(gHUD.m_flMouseSensitivityFactor, 0.0f);
	EXPECT_EQ(gHUD.GetSensitivity(), 0.0f);
}

// The list keeps the order of the AddHudElement calls, and a reset walks it from the front. The
// elements share one log, so the order of its lines is the order of the calls.
TEST_F(HudManagerTest, BroadcastsReachEveryElementInListOrder)
{
	for (const char *pszName : {"CHudFirst", "CHudSecond", "CHudThird"})
		gHUD.AddHudElement(new CLoggingHudElement(pszName, &m_Log));
	gHUD.ResetHud();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"reset CHudFirst", "reset CHudSecond", "reset CHudThird"}));
}

TEST_F(HudManagerTest, AnElementDeletedDuringPlayLeavesTheListWithTheOthersInOrder)
{
	CHudElement *pElements[4] = {};
	const char *const pszNames[] = {"CHudA", "CHudB", "CHudC", "CHudD"};
	for (int i = 0; i < 4; ++i)
	{
		pElements[i] = new CLoggingHudElement(pszNames[i], nullptr);
		gHUD.AddHudElement(pElements[i]);
	}
	// An element's deletion takes it off the list. A middle one goes first and then the last one,
	// since closing a gap and shortening the end are different cases, and both must keep the order
	// of the rest.
	delete pElements[1];
	EXPECT_EQ(ElementNames(), (std::vector<std::string>{"CHudA", "CHudC", "CHudD"}));
	delete pElements[3];
	EXPECT_EQ(ElementNames(), (std::vector<std::string>{"CHudA", "CHudC"}));

	// One taken out by hand is no longer registered: its deletion leaves the list alone.
	CLoggingHudElement loose("CHudLoose", nullptr);
	gHUD.AddHudElement(&loose);
	// The element lives on the stack, so it must not be on the list when Shutdown deletes what is
	// there.
	gHUD.RemoveHudElement(&loose);
	EXPECT_EQ(ElementNames(), (std::vector<std::string>{"CHudA", "CHudC"}));
}

// When the first element's reset deletes the second, the third moves from index 2 to index 1. The
// walk must neither touch the deleted element nor step over the one that took its place, so the
// log has "reset CHudLast" and no reset of the victim.
TEST_F(HudManagerTest, AnElementDeletedByAnotherDuringAResetIsPassedOverSafely)
{
	auto *pVictim = new CLoggingHudElement("CHudVictim", &m_Log);
	gHUD.AddHudElement(new CDeletingResetElement(&m_Log, pVictim));
	gHUD.AddHudElement(pVictim);
	gHUD.AddHudElement(new CLoggingHudElement("CHudLast", &m_Log));
	gHUD.ResetHud();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"reset CHudDeleting", "delete CHudVictim", "reset CHudLast"}));
	EXPECT_EQ(ElementNames(), (std::vector<std::string>{"CHudDeleting", "CHudLast"}));
}

// The second add finds the element already listed and changes nothing. Two entries for one pointer
// would make Shutdown delete it twice.
TEST_F(HudManagerTest, AnElementAddedTwiceIsListedAndDeletedOnce)
{
	auto *pElement = new CLoggingHudElement("CHudOnce", &m_Log);
	gHUD.AddHudElement(pElement);
	gHUD.AddHudElement(pElement);
	EXPECT_EQ(ElementNames(), std::vector<std::string>{"CHudOnce"});
	// Should the second entry be there, it goes now, so that the shutdown below does not delete twice.
	if (gHUD.Elements().size() > 1)
		gHUD.RemoveHudElement(pElement);
	gHUD.Shutdown();
	EXPECT_EQ(m_Log, std::vector<std::string>{"delete CHudOnce"});
}

TEST_F(HudManagerTest, AnElementGoingLeavesTheGameEventListeners)
{
	CListenerDroppingEvents events;
	IGameEventManager *pSaved = g_pGameEventManager;
	// The global is pointed at the local recorder only for the life of the element and put back
	// before the check, so it does not keep the address of an object that goes with the test.
	g_pGameEventManager = &events;
	auto *pElement = new CLoggingHudElement("CHudListening", nullptr);
	// Converted while the element still exists. The listener base may lie at another address than
	// the element itself, and after Shutdown the element's pointer can no longer be converted.
	IGameEventListener *pListener = pElement;
	gHUD.AddHudElement(pElement);
	gHUD.Shutdown();
	g_pGameEventManager = pSaved;
	EXPECT_EQ(events.m_Removed, std::vector<IGameEventListener *>{pListener});
}

// Deletion runs from the back of the list, the reverse of the order in which a reset visits it, so
// an element is gone before those added ahead of it.
TEST_F(HudManagerTest, ShutdownDeletesTheElementsLastFirst)
{
	for (const char *pszName : {"CHudFirst", "CHudSecond", "CHudThird"})
		gHUD.AddHudElement(new CLoggingHudElement(pszName, &m_Log));
	gHUD.Shutdown();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"delete CHudThird", "delete CHudSecond", "delete CHudFirst"}));
	EXPECT_TRUE(gHUD.Elements().empty());
}

// The order inside ResetHud is what counts. Running sequences are cancelled before the elements
// reset, or the one started by a reset would be lost too; then the new ones are run to their end
// at once, without a frame passing, which is why y is already 50.
TEST_F(HudAnimationTest, ResetHudCancelsTheRunningAnimationsAndFinishesWhatTheResetsStart)
{
	gHUD.AddHudElement(new CAnimatingResetElement(m_pController.get()));
	ASSERT_TRUE(m_pController->StartAnimationSequence("TestSlide"));
	gHUD.ResetHud();
	EXPECT_EQ(ChildX(), 0) << "the slide running before the reset was dropped";
	EXPECT_EQ(ChildY(), 50) << "the reset's own animation ran to its end";
}

TEST_F(HudAnimationTest, UpdateHudEndsTheHudButtonsAndRunsTheClientModesUpdate)
{
	// Sets the two HUD buttons along with two unrelated bits. Only the HUD buttons may be cleared,
	// so 0x1 and 0x400000 must come through.
	gHUD.m_iKeyBits = BUTTON_HUD1 | BUTTON_HUD2 | 0x1 | 0x400000;
	gHUD.UpdateHud(true);
	EXPECT_EQ(gHUD.m_iKeyBits, 0x1 | 0x400000);
	EXPECT_EQ(m_Mode.m_nHudVisibilityUpdates, 1);
	gHUD.UpdateHud(false);
	EXPECT_EQ(m_Mode.m_nHudVisibilityUpdates, 2) << "the active flag does not matter";
	gHUD.m_iKeyBits = 0;
}

// Each colour is looked up on its own, so a scheme may supply some and leave the others to the
// defaults. The scheme's alpha is taken as well, as in the 4 of the first "Caution".
TEST_F(HudManagerTest, InitColorsTakesTheSchemesColoursWithDefaultsForWhatItLacks)
{
	testsupport::CColourTableScheme scheme;
	scheme.m_Colors = {{"Caution", Color(1, 2, 3, 4)}};
	gHUD.InitColors(&scheme);
	EXPECT_EQ(gHUD.m_clrNormal, Color(255, 208, 64, 255));
	EXPECT_EQ(gHUD.m_clrCaution, Color(1, 2, 3, 4));
	EXPECT_EQ(gHUD.m_clrYellowish, Color(255, 160, 0, 255));
	// Replaces the whole table, so "Caution" is missing now. It has to return to its default of
	// 255, 48, 0 and not keep the 1, 2, 3 of the call before.
	scheme.m_Colors = {{"Normal", Color(5, 6, 7, 8)}, {"Yellowish", Color(9, 10, 11, 12)}};
	gHUD.InitColors(&scheme);
	EXPECT_EQ(gHUD.m_clrNormal, Color(5, 6, 7, 8));
	EXPECT_EQ(gHUD.m_clrCaution, Color(255, 48, 0, 255));
	EXPECT_EQ(gHUD.m_clrYellowish, Color(9, 10, 11, 12));
	// Without a scheme there is nothing to look up, and the defaults are used.
	gHUD.InitColors(nullptr);
	EXPECT_EQ(gHUD.m_clrCaution, Color(255, 48, 0, 255));
}
} // namespace hudmanagertest

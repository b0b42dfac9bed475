// func_button and func_rot_button: where a press moves them, the outputs of a
// press, the way in and back out through the real simulation step, buttons
// that stay in, locked buttons and their rate-limited sounds, damage presses,
// and the rotating button's axis.
#include "dlls/world/worldplayerfixture.h"
#include "worldsoundscripts.h"

#include "dlls/player/baseplayer.h"
#include "dlls/world/buttons/basebutton.h"
#include "dlls/world/buttons/rotbutton.h"
#include "engine/services/engineserver.h"
#include "game_shared/takedamageinfo.h"
#include "support/expectnear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Events = std::vector<std::string>;

// Spawns buttons from key values, presses them by input, use, touch or damage, and compares the
// toggle state, the position and the outputs that follow. Button() points each output it wires at
// a target called "log", and TakeEvents() hands back what has arrived since it was last asked, so
// the order and number of outputs can be compared as text. RunTo() carries the real simulation
// forward, and the tick counts in the tests are travel or wait times divided by a tick of 0.015 s,
// rounded up. Sounds are judged by marking the sound log before a step and reading the entries
// added after it.
class ButtonTest : public WorldPlayerTest
{
protected:
	void TearDown() override
	{
		// A member's destructor would run after TearDown has returned, so the sounds are stopped
		// here, ahead of the base fixture's own teardown. This also runs for the tests that never
		// started them.
		m_Sounds.Stop();
		WorldPlayerTest::TearDown();
	}

	// A slab button at (0 0 0) sliding along +x at 58 units a second.
	CBaseButton *Button(Keys extra = {})
	{
		// An output's text reads target, input, parameter, delay and number of firings; -1 sets no
		// limit, which lets one button report several presses.
		return Spawn<CBaseButton>("func_button",
								  {{"targetname", "btn"},
								   {"model", "*1"},
								   {"movedir", "0 0 0"},
								   {"speed", "58"},
								   {"OnPressed", "log,Pressed,,0,-1"},
								   {"OnIn", "log,In,,0,-1"},
								   {"OnOut", "log,Out,,0,-1"},
								   {"OnUseLocked", "log,UseLocked,,0,-1"},
								   {"OnDamaged", "log,Damaged,,0,-1"}},
								  extra);
	}
	// The names of the sounds played since the mark that are not the press sound.
	static std::vector<std::string> LockSoundsSince(size_t mark)
	{
		std::vector<std::string> names;
		for (const SoundLogEntry_t &entry : WorldSoundScripts::Since(mark))
		{
			// Stop entries are left out, so the count is of sounds begun. An entry without a
			// script name is listed by its sample.
			if (entry.m_Entry != "Buttons.snd0" && !entry.m_bStop)
				names.push_back(entry.m_Entry.empty() ? entry.m_Sample : entry.m_Entry);
		}
		return names;
	}

	WorldSoundScripts m_Sounds;
};
} // namespace

TEST_F(ButtonTest, TheTravelIsTheBoxAlongTheDirectionLessTheLip)
{
	struct Case
	{
		const char *pszLip;
		const char *pszFlags;
		float flTravel;
	} cases[] = {
		{"0", "0", 58.0f},	 // 64 - 2 less the default lip 4
		{"10", "0", 52.0f},
		{"61.5", "0", 0.0f}, // within a unit of zero: stays
		{"70", "0", -8.0f},	 // a lip beyond the box moves the other way
		{"0", "1", 0.0f},	 // flag 1 never moves
	};
	// The box gives 64 - 2 = 62 units before the lip is taken off. A lip of 10 leaves 52, one of
	// 61.5 leaves 0.5, which counts as no travel, and one of 70 leaves -8.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszLip) + " " + c.pszFlags);
		CBaseButton *pButton = Button({{"lip", c.pszLip}, {"spawnflags", c.pszFlags}});
		// The difference of the two ends is compared, so the result does not depend on where the
		// button stands.
		ExpectNear(pButton->m_vecPosition2 - pButton->m_vecPosition1, Vector(c.flTravel, 0, 0));
		EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_BOTTOM);
		EXPECT_STREQ(STRING(pButton->m_sNoise), "Buttons.snd0");
	}
}

TEST_F(ButtonTest, AButtonThatDoesNotMoveStillFiresInAndOut)
{
	// 62 - 61.5 leaves half a unit, so both ends coincide and the press reaches the top inside the
	// input call, before any tick is run.
	CBaseButton *pButton = Button({{"lip", "61.5"}});
	Fire(pButton, "Press");
	EXPECT_EQ(TakeEvents(), Events({"log.Pressed", "log.In"}));
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_TOP);

	// 68 ticks of 0.015 s are 1.02 s, just past the default wait.
	RunTo(Tick() + 68);
	EXPECT_EQ(TakeEvents(), Events({"log.Out"})) << "after the default wait of 1 s";
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_BOTTOM);
}

TEST_F(ButtonTest, APressMovesInWaitsAndComesBackOut)
{
	CBaseButton *pButton = Button({{"wait", "0.5"}});
	const int start = Tick();
	Fire(pButton, "Press");
	EXPECT_EQ(TakeEvents(), Events({"log.Pressed"}));
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_MOVING_UP);

	// The second press must leave no trace: neither an output now nor a later change to the timing
	// checked below.
	Fire(pButton, "Press");
	EXPECT_TRUE(TakeEvents().empty()) << "presses while moving are ignored";

	// One second is 66.7 ticks, so the button arrives on the 67th.
	RunTo(start + 67);
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_TOP) << "58 units at 58 a second";
	ExpectNear(pButton->GetLocalOrigin(), Vector(58, 0, 0));
	EXPECT_EQ(TakeEvents(), Events({"log.In"}));

	// 67 ticks in, 34 for the half second of waiting (33.3 rounded up) and 67 back out make 168
	// from the start.
	RunTo(start + 67 + 34 + 67);
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_BOTTOM);
	ExpectNear(pButton->GetLocalOrigin(), Vector(0, 0, 0));
	EXPECT_EQ(TakeEvents(), Events({"log.Out"}));
}

TEST_F(ButtonTest, WaitMinusOneStaysInUntilPressed)
{
	CBaseButton *pButton = Button({{"wait", "-1"}});
	EXPECT_TRUE(pButton->m_fStayPushed);
	Fire(pButton, "Press");
	// 300 ticks are 4.5 s, far more than the one second of travel, so a button that returned by
	// itself would show "log.Out" here.
	RunTo(Tick() + 300);
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_TOP);
	EXPECT_EQ(TakeEvents(), Events({"log.Pressed", "log.In"}));

	// From the top a press starts the return, and it reports Pressed again just as the inward
	// press did.
	Fire(pButton, "Press");
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_MOVING_DOWN);
	RunTo(Tick() + 70);
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_BOTTOM);
	EXPECT_EQ(TakeEvents(), Events({"log.Pressed", "log.Out"}));
}

// 1024 makes the button usable and 1056 is 1024 + 32, so the two cases differ in the toggle flag
// alone.
TEST_F(ButtonTest, UsesFollowTheToggleFlag)
{
	struct Case
	{
		const char *pszFlags;
		int secondUseState;
	} cases[] = {
		{"1024", TOGGLE_AT_TOP},		   // a plain button ignores a use while in
		{"1056", TOGGLE_MOVING_DOWN},	   // a toggle button (32) goes back out
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszFlags);
		// The wait of 5 s keeps the button in when the second use comes after 70 ticks (1.05 s);
		// with a short wait the return could be the timer's work.
		CBaseButton *pButton = Button({{"spawnflags", c.pszFlags}, {"wait", "5"}});
		ASSERT_NE(pButton->m_pfnUse, nullptr);
		EXPECT_EQ(pButton->ObjectCaps() & (FCAP_USE_ON_PRESS | FCAP_USE_NEARBY), FCAP_USE_ON_PRESS | FCAP_USE_NEARBY);
		pButton->Use(pButton, pButton, USEMODE_TOGGLE, 0.0f);
		RunTo(Tick() + 70);
		ASSERT_EQ(pButton->m_toggle_state, TOGGLE_AT_TOP);
		pButton->Use(pButton, pButton, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(pButton->m_toggle_state, c.secondUseState);
		UTIL_RemoveImmediate(pButton);
		// The outputs of these uses are never taken, so they are dropped before the next case.
		g_InputEventQueue.Clear();
	}
	EXPECT_EQ(Button()->m_pfnUse, nullptr) << "without flag 1024 a use does nothing";
}

TEST_F(ButtonTest, ALockedButtonRefusesEveryPressAndReportsUsesAtMostEveryHalfSecond)
{
	// 3328 is 2048 (locked) + 1024 (use) + 256 (touch).
	CBaseButton *pButton = Button({{"spawnflags", "3328"}}); // locked, use, touch
	EXPECT_TRUE(pButton->m_bLocked);
	pButton->Use(Player(), Player(), USEMODE_TOGGLE, 0.0f);
	pButton->Use(Player(), Player(), USEMODE_TOGGLE, 0.0f);
	pButton->Touch(Player());
	Fire(pButton, "Press");
	// Four refused attempts leave one output: the first use reports, the second falls within the
	// same half second, and the touch and the input add nothing.
	EXPECT_EQ(TakeEvents(), Events({"log.UseLocked"}));
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_BOTTOM);

	// 34 ticks are 0.51 s, just over the limit, so the next use is reported again.
	RunTo(Tick() + 34);
	pButton->Use(Player(), Player(), USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(TakeEvents(), Events({"log.UseLocked"}));

	// The same button moves once unlocked, which shows that the lock alone held it back.
	Fire(pButton, "Unlock");
	Fire(pButton, "Press");
	EXPECT_EQ(pButton->m_toggle_state, TOGGLE_MOVING_UP);
}

TEST_F(ButtonTest, LockedSoundsRepeatNoSoonerThanHalfASecondAndSparkingButtonsAreSilent)
{
	ASSERT_NO_FATAL_FAILURE(m_Sounds.Start("\"Buttons.snd0\" { \"wave\" \"buttons/press.wav\" }\n"
										   "\"Buttons.snd2\" { \"wave\" \"buttons/locked.wav\" }\n"));
	struct Case
	{
		const char *pszFlags;
		size_t sounds;
	} cases[] = {
		{"2304", 2},  // locked and touched: at 0 s and 0.6 s, not at 0.3 s
		{"6400", 0},  // the same with sparks (4096): silent
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszFlags);
		CBaseButton *pButton = Button({{"spawnflags", c.pszFlags}, {"locked_sound", "2"}});
		EXPECT_STREQ(STRING(pButton->m_ls.sLockedSound), "Buttons.snd2");
		const size_t mark = WorldSoundScripts::Mark();
		// The steps add up, so the touches come at ticks 0, 20 and 40. The last is 0.6 s after the
		// first sound; the silent touch at 0.3 s must not restart the half second, or the count
		// would be 1.
		for (int step : {0, 20, 20})
		{
			RunTo(Tick() + step);
			pButton->Touch(Player());
		}
		EXPECT_EQ(LockSoundsSince(mark).size(), c.sounds);
		UTIL_RemoveImmediate(pButton);
	}
}

TEST_F(ButtonTest, LockSentenceGroupsFollowTheirNumbers)
{
	struct Case
	{
		const char *pszLocked, *pszUnlocked, *pszLockedGroup, *pszUnlockedGroup;
	} cases[] = {
		{"1", "1", "NA", "EA"},
		{"9", "8", "NG", "EH"},
		{"9", "9", "NG", ""}, // the unlocked groups end at 8
		{"300", "0", "", ""}, // truncated to 44: none
	};
	// The number is kept in a byte, so 300 becomes 300 - 256 = 44, which has no group. Locked
	// number 9 gives NG, so the locked groups do not simply run through the alphabet.
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszLocked) + " " + c.pszUnlocked);
		CBaseButton *pButton = Button({{"locked_sentence", c.pszLocked}, {"unlocked_sentence", c.pszUnlocked}});
		// A number without a group leaves no text, which is compared as an empty string.
		EXPECT_STREQ(HasText(pButton->m_ls.sLockedSentence) ? STRING(pButton->m_ls.sLockedSentence) : "",
					 c.pszLockedGroup);
		EXPECT_STREQ(HasText(pButton->m_ls.sUnlockedSentence) ? STRING(pButton->m_ls.sUnlockedSentence) : "",
					 c.pszUnlockedGroup);
	}
}

TEST_F(ButtonTest, DamageAlwaysReportsAndPressesOnlyWithFlag512)
{
	struct Case
	{
		const char *pszFlags;
		Events events;
	} cases[] = {
		{"0", {"log.Damaged"}},
		{"512", {"log.Damaged", "log.Pressed"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszFlags);
		CBaseButton *pButton = Button({{"spawnflags", c.pszFlags}});
		// The damage call returns 0 whether or not it also presses the button. The event lists are
		// ordered: Damaged comes before Pressed.
		EXPECT_EQ(pButton->OnTakeDamage(CTakeDamageInfo(Player(), Player(), 10.0f, DMG_CRUSH)), 0);
		EXPECT_EQ(TakeEvents(), c.events);
		UTIL_RemoveImmediate(pButton);
	}
}

TEST_F(ButtonTest, RotatingButtonsTurnAboutTheAxisTheFlagsChoose)
{
	struct Case
	{
		const char *pszFlags;
		QAngle in;
	} cases[] = {
		{"0", QAngle(0, 90, 0)},
		{"2", QAngle(0, -90, 0)},  // reversed
		{"64", QAngle(0, 0, 90)},  // roll
		{"128", QAngle(90, 0, 0)}, // pitch
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszFlags);
		// 90 degrees at 90 a second take one second, so the 70 ticks below suffice, and a wait of
		// -1 holds the button in while its angles are read.
		auto *pButton = Spawn<CRotButton>("func_rot_button", {{"model", "*1"},
															 {"distance", "90"},
															 {"speed", "90"},
															 {"wait", "-1"},
															 {"spawnflags", c.pszFlags}});
		EXPECT_TRUE(pButton->m_fRotating);
		// None of the flags here include 1024, which the sliding button needs before it accepts a
		// use.
		ASSERT_NE(pButton->m_pfnUse, nullptr) << "a rotating button is always usable";
		pButton->Use(pButton, pButton, USEMODE_TOGGLE, 0.0f);
		RunTo(Tick() + 70);
		EXPECT_EQ(pButton->m_toggle_state, TOGGLE_AT_TOP);
		// The angles are compared before the button is removed, since the reference may point into
		// it.
		const QAngle &angles = pButton->GetLocalAngles();
		ExpectNear(Vector(angles.x, angles.y, angles.z), Vector(c.in.x, c.in.y, c.in.z));
		UTIL_RemoveImmediate(pButton);
	}
}

TEST_F(ButtonTest, AFloatOutputFiresEvenWhenItsValueDoesNotChange)
{
	// The output stands alone, without an entity, and is set with neither activator nor caller.
	COutputFloat output;
	output.AddConnectionFromText("log,Value,,0,-1");
	output.Set(0.5f, nullptr, nullptr);
	// Setting the same value again must queue a second event; an output that fired on change would
	// leave one.
	output.Set(0.5f, nullptr, nullptr);
	EXPECT_EQ(TakeEvents(), Events({"log.Value", "log.Value"}));
	EXPECT_EQ(output.Get(), 0.5f);
}

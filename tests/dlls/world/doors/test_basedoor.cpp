// func_door and func_water: the ends a door computes at spawn and its spawn
// flags, the inputs in each toggle state, a whole cycle on the door's own
// clock with its outputs, sounds and area portals, toggle and never-returning
// doors, and what a blocked door does with the doors of its name.
#include "dlls/world/doors/doortestfixture.h"
#include "support/expectnear.h"
#include "support/silentwave.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/world/areaportal.h"
#include "game_shared/collision/collisiongroups.h"
#include "dlls/entities/damage/damagemodes.h"
#include "game_shared/takedamageinfo.h"

#include <cstdlib>
#include <gtest/gtest.h>

// Doors are spawned on the fixture's slab, driven by inputs, uses, touches or direct blocked
// calls, and moved by stepping the clock by hand. Results are read from the door's fields and from
// what it leaves elsewhere: queued outputs, the engine's sound log and the area portal states.
// Outputs are aimed at a target called watcher and counted while they wait in the event queue. The
// sound log carries on from case to case within a test, so looped tests compare counts from before
// and after. The factory on this line lets the fixture create its player by class name.
ENTITY_FACTORY(test_door_person, CDoorTestPerson);

namespace
{
// A box in a door's way that records the damage it takes.
class CDoorTestCrate : public CBaseEntity
{
public:
	CLASS_ALIASES(CDoorTestCrate, CBaseEntity);
	// Full damage has to be switched on at spawn for a hit to reach OnTakeDamage, so a crate must
	// be dispatched before a door can hurt it.
	void Spawn() override { SetTakeDamage(DAMAGEMODE_FULL); }
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		// Damage adds up over hits while the type is that of the last hit, so an expected total of
		// 5 also shows that the crate was hit once.
		m_flDamageTaken += info.GetDamage();
		m_nDamageType = info.GetDamageType();
		return 1;
	}
	float m_flDamageTaken = 0.0f;
	int m_nDamageType = 0;
};
ENTITY_FACTORY(test_door_crate, CDoorTestCrate);

using BaseDoorTest = DoorTest;
} // namespace

// Each row's keys are laid over the fixture's defaults, a speed of 62 and a movedir of 0 0 0. The
// movedir is read as angles: zero points along +x and a pitch of -90 points up. With a lip of 12
// the 62 units of travel become 50. Flag values add up, so 12 is flag 8 with flag 4.
TEST_F(BaseDoorTest, SpawnPlacesTheEndsAlongTheDirectionAndReadsTheFlags)
{
	const struct
	{
		const char *m_pszCase;
		Keys m_Keys;
		Vector m_vecOpen;
		int m_nState;
		float m_flSpeed;
		bool m_bLocked;
		bool m_bNotSolid;
		int m_nCollisionGroup;
	} cases[] = {
		{"along +x, 62 units", {}, Vector(62, 0, 0), TOGGLE_AT_BOTTOM, 62.0f, false, false, COLGROUP_ANY},
		{"a lip shortens the travel", {{"lip", "12"}}, Vector(50, 0, 0), TOGGLE_AT_BOTTOM, 62.0f, false, false,
		 COLGROUP_ANY},
		{"up the slab's 6 units", {{"movedir", "-90 0 0"}}, Vector(0, 0, 6), TOGGLE_AT_BOTTOM, 62.0f, false, false,
		 COLGROUP_ANY},
		{"speed 0 moves at 100", {{"speed", "0"}}, Vector(62, 0, 0), TOGGLE_AT_BOTTOM, 100.0f, false, false,
		 COLGROUP_ANY},
		{"flag 1 starts open", {{"spawnflags", "1"}}, Vector(62, 0, 0), TOGGLE_AT_TOP, 62.0f, false, false,
		 COLGROUP_ANY},
		{"flag 2048 starts locked", {{"spawnflags", "2048"}}, Vector(62, 0, 0), TOGGLE_AT_BOTTOM, 62.0f, true, false,
		 COLGROUP_ANY},
		{"flag 8 passable, flag 4 its own group", {{"spawnflags", "12"}}, Vector(62, 0, 0), TOGGLE_AT_BOTTOM, 62.0f,
		 false, true, COLGROUP_DOOR},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CBaseDoor *pDoor = Door(c.m_Keys);
		ASSERT_NE(pDoor, nullptr);
		ExpectNear(pDoor->m_vecPosition1, Vector(0, 0, 0));
		ExpectNear(pDoor->m_vecPosition2, c.m_vecOpen);
		EXPECT_EQ(pDoor->m_toggle_state, c.m_nState);
		// Starting open changes where the door stands and its state but not its two ends: position
		// 1 remains the closed end and position 2 the open one.
		ExpectNear(pDoor->GetLocalOrigin(), c.m_nState == TOGGLE_AT_TOP ? c.m_vecOpen : Vector(0, 0, 0));
		EXPECT_EQ(pDoor->m_flSpeed, c.m_flSpeed);
		EXPECT_EQ(pDoor->m_bLocked, c.m_bLocked);
		EXPECT_EQ(pDoor->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID), c.m_bNotSolid);
		EXPECT_EQ(pDoor->GetCollisionGroup(), c.m_nCollisionGroup);
		EXPECT_EQ(pDoor->GetMoveType(), MOVETYPE_PUSH);
		EXPECT_EQ(pDoor->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
		// The touch handler is set whatever the flags; whether a touch opens the door is decided
		// when it happens.
		EXPECT_EQ(pDoor->m_pfnTouch, static_cast<ENTITYFUNCPTR>(&CBaseDoor::DoorTouch));
		UTIL_RemoveImmediate(pDoor);
	}
}

// A noise1 of "0" counts as no choice and gives the default sound. Sentence numbers pick a group
// from a list: 4 gives NFIRE for the locked sentence, while 9 lies past the end of the unlocked
// list and leaves the name empty.
TEST_F(BaseDoorTest, DefaultSoundsAndSentenceGroupsComeFromTheKeys)
{
	CBaseDoor *pDoor = Door({{"noise1", "0"}, {"locked_sentence", "4"}, {"unlocked_sentence", "9"}});
	EXPECT_STREQ(STRING(pDoor->m_NoiseMoving), "DoorSound.DefaultMove");
	EXPECT_STREQ(STRING(pDoor->m_NoiseArrived), "DoorSound.DefaultArrive");
	EXPECT_STREQ(STRING(pDoor->m_ls.sLockedSound), "DoorSound.DefaultLocked");
	EXPECT_STREQ(STRING(pDoor->m_ls.sUnlockedSound), "DoorSound.Null");
	EXPECT_STREQ(STRING(pDoor->m_ls.sLockedSentence), "NFIRE");
	EXPECT_FALSE(HasText(pDoor->m_ls.sUnlockedSentence)) << "there are eight unlocked groups";
}

// The table fixes three rules. A lock stops Open and Toggle but not Close. Toggle does nothing to
// a door that is opening, while Close turns it round. An input asking for the end where the door
// already stands, or towards which it is moving, changes nothing.
TEST_F(BaseDoorTest, InputsInEachStateAndWhileLocked)
{
	const struct
	{
		int m_nState;
		bool m_bLocked;
		const char *m_pszInput;
		int m_nStateAfter;
	} cases[] = {
		{TOGGLE_AT_BOTTOM, false, "Open", TOGGLE_MOVING_UP},
		{TOGGLE_AT_BOTTOM, true, "Open", TOGGLE_AT_BOTTOM},
		{TOGGLE_AT_BOTTOM, true, "Toggle", TOGGLE_AT_BOTTOM},
		{TOGGLE_AT_BOTTOM, false, "Toggle", TOGGLE_MOVING_UP},
		{TOGGLE_AT_BOTTOM, false, "Close", TOGGLE_AT_BOTTOM},
		{TOGGLE_AT_TOP, true, "Close", TOGGLE_MOVING_DOWN},
		{TOGGLE_AT_TOP, false, "Open", TOGGLE_AT_TOP},
		{TOGGLE_AT_TOP, false, "Toggle", TOGGLE_MOVING_DOWN},
		{TOGGLE_MOVING_UP, false, "Open", TOGGLE_MOVING_UP},
		{TOGGLE_MOVING_UP, false, "Toggle", TOGGLE_MOVING_UP},
		{TOGGLE_MOVING_UP, false, "Close", TOGGLE_MOVING_DOWN},
		{TOGGLE_MOVING_DOWN, false, "Open", TOGGLE_MOVING_UP},
		{TOGGLE_MOVING_DOWN, false, "Close", TOGGLE_MOVING_DOWN},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszInput) + " in state " + std::to_string(c.m_nState) +
					 (c.m_bLocked ? ", locked" : ""));
		// Flag 1 puts the door at its open end at spawn, so that state needs no travel. The other
		// states begin from a closed door.
		CBaseDoor *pDoor = Door({{"spawnflags", c.m_nState == TOGGLE_AT_TOP ? "1" : "0"}});
		// A door that has not left its end arrives back at once: it moves a little first.
		if (c.m_nState == TOGGLE_MOVING_UP || c.m_nState == TOGGLE_MOVING_DOWN)
		{
			Fire(pDoor, "Open");
			// Five ticks carry the door between 4 and 5 units, clear of its closed end, so the
			// Close below gives a door that is moving down and not one that has already arrived.
			Step({pDoor}, 5);
		}
		if (c.m_nState == TOGGLE_MOVING_DOWN)
			Fire(pDoor, "Close");
		// Makes sure the set-up reached the intended state; otherwise the check after the input
		// would prove nothing.
		ASSERT_EQ(pDoor->m_toggle_state, c.m_nState);
		// Locking comes after the set-up because a locked door would refuse the Open used to get
		// it moving.
		if (c.m_bLocked)
			Fire(pDoor, "Lock");
		Fire(pDoor, c.m_pszInput);
		EXPECT_EQ(pDoor->m_toggle_state, c.m_nStateAfter);
		UTIL_RemoveImmediate(pDoor);
	}
}

TEST_F(BaseDoorTest, ACycleOpensWaitsAndClosesWithItsOutputsSoundsAndPortal)
{
	// The portal finds its door through its target, which is the door's targetname.
	auto *pPortal = Spawn<CAreaPortal>("func_areaportal", {{"target", "gate"}, {"portalnumber", "7"}, {"StartOpen", "0"}});
	CBaseDoor *pDoor = Door({{"targetname", "gate"},
							 {"wait", "1"},
							 {"OnOpen", "watcher,Open,,0,-1"},
							 {"OnFullyOpen", "watcher,FullyOpen,,0,-1"},
							 {"OnClose", "watcher,Close,,0,-1"},
							 {"OnFullyClosed", "watcher,FullyClosed,,0,-1"}});
	// Spawn<> alone isn't relied on here for the portal: activation follows once both entities
	// exist, and the closed state is checked after it.
	pDoor->Activate();
	EXPECT_EQ(EngineServer().AreaPortalState(7), 0) << "a closed door closes its portal";
	ASSERT_NE(pPortal, nullptr);

	Fire(pDoor, "Open");
	EXPECT_EQ(EngineServer().AreaPortalState(7), 1) << "the portal opens as the door starts";
	EXPECT_EQ(Pending("watcher.Open"), 1);
	EXPECT_EQ(TimesPlayed("DoorSound.DefaultMove"), 1);
	// 62 units at 62 units a second: a second, the last tick partial.
	EXPECT_EQ(StepUntilStill(pDoor), 67);
	EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_TOP);
	ExpectNear(pDoor->GetLocalOrigin(), Vector(62, 0, 0));
	EXPECT_EQ(Pending("watcher.FullyOpen"), 1);
	EXPECT_EQ(TimesPlayed("DoorSound.DefaultArrive"), 1);

	// The wait runs on the door's clock and the door comes back by itself.
	int waited = 0;
	// The limit of 200 ticks ends the loop if the door never comes back, so the test fails on the
	// count below and doesn't hang.
	while (pDoor->m_toggle_state == TOGGLE_AT_TOP && waited < 200)
	{
		Step({pDoor}, 1);
		++waited;
	}
	// One second at about 0.015 seconds a tick is 66.7 ticks, and the door acts on the first whole
	// tick past it, the 67th. The travel each way rounds up in the same manner.
	EXPECT_EQ(waited, 67);
	EXPECT_EQ(Pending("watcher.Close"), 1);
	// The two directions differ: the portal opens when the door starts to open, but shuts only
	// when the door has arrived at its closed end, since there is a gap to see through until then.
	EXPECT_EQ(EngineServer().AreaPortalState(7), 1) << "open until the door is closed";
	EXPECT_EQ(StepUntilStill(pDoor), 67);
	EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM);
	EXPECT_EQ(Pending("watcher.FullyClosed"), 1);
	EXPECT_EQ(EngineServer().AreaPortalState(7), 0);
	// The arrival sound plays at both ends, so the whole cycle gives two.
	EXPECT_EQ(TimesPlayed("DoorSound.DefaultArrive"), 2);
}

TEST_F(BaseDoorTest, WaitMinusOneStaysOpenUntilClosedAndAToggleDoorClosesOnUse)
{
	CBaseDoor *pStays = Door({{"wait", "-1"}});
	Fire(pStays, "Open");
	StepUntilStill(pStays);
	// 500 ticks are about 7.5 seconds, far longer than a door with an ordinary wait here would
	// stay open.
	Step({pStays}, 500);
	EXPECT_EQ(pStays->m_toggle_state, TOGGLE_AT_TOP);
	Fire(pStays, "Close");
	EXPECT_EQ(pStays->m_toggle_state, TOGGLE_MOVING_DOWN);

	CBaseDoor *pToggle = Door({{"spawnflags", "32"}, {"wait", "1"}});
	// With no activator there is no player to check, so the door opens although flag 256 is not
	// set.
	pToggle->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	StepUntilStill(pToggle);
	// 200 ticks are about 3 seconds, well past the wait of 1, which shows that flag 32 overrides
	// the wait.
	Step({pToggle}, 200);
	EXPECT_EQ(pToggle->m_toggle_state, TOGGLE_AT_TOP) << "a toggle door does not come back";
	// Arriving at the open end leaves the touch handler in place, so touches reach the door again.
	EXPECT_EQ(pToggle->m_pfnTouch, static_cast<ENTITYFUNCPTR>(&CBaseDoor::DoorTouch));
	pToggle->Use(nullptr, nullptr, USEMODE_TOGGLE, 0.0f);
	EXPECT_EQ(pToggle->m_toggle_state, TOGGLE_MOVING_DOWN);
}

// For a door with flag 1 the end outputs trade places. It begins at 62 units, travels to 0 and
// there fires OnFullyOpen, while OnFullyClosed stays silent. Map logic tied to these outputs
// depends on this, so keep it when changing how a door arrives.
TEST_F(BaseDoorTest, AStartOpenDoorReportsFullyOpenOnReachingItsClosedEnd)
{
	CBaseDoor *pDoor =
		Door({{"spawnflags", "1"}, {"OnFullyOpen", "watcher,FullyOpen,,0,-1"}, {"OnFullyClosed", "watcher,Shut,,0,-1"}});
	Fire(pDoor, "Close");
	StepUntilStill(pDoor);
	ExpectNear(pDoor->GetLocalOrigin(), Vector(0, 0, 0));
	EXPECT_EQ(Pending("watcher.FullyOpen"), 1);
	EXPECT_EQ(Pending("watcher.Shut"), 0);
}

// The flag sums combine a permission with the lock: 2304 is 256 for use plus 2048 for locked, and
// 3072 is 1024 for touch plus 2048. A refused use rattles whether the flag is absent or the door
// is locked, but a refused touch rattles only when the door is locked, so merely brushing against
// a door makes no noise.
TEST_F(BaseDoorTest, PlayersUseAndTouchOnlyWithTheirFlags)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszFlags;
		bool m_bTouch;
		int m_nStateAfter;
		int m_nLockedSounds;
	} cases[] = {
		{"use without flag 256 rattles", "0", false, TOGGLE_AT_BOTTOM, 1},
		{"use with flag 256 opens", "256", false, TOGGLE_MOVING_UP, 0},
		{"use of a locked door rattles", "2304", false, TOGGLE_AT_BOTTOM, 1},
		{"touch without flag 1024 does nothing", "0", true, TOGGLE_AT_BOTTOM, 0},
		{"touch with flag 1024 opens", "1024", true, TOGGLE_MOVING_UP, 0},
		{"touch of a locked door rattles", "3072", true, TOGGLE_AT_BOTTOM, 1},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CBaseDoor *pDoor = Door({{"spawnflags", c.m_pszFlags}});
		CBaseEntity *pPerson = Person(Vector(-100, 0, 0));
		// The log keeps the rattles of earlier cases, so only the difference counts.
		const int before = TimesPlayed("DoorSound.DefaultLocked");
		if (c.m_bTouch)
			pDoor->DoorTouch(pPerson);
		else
			pDoor->Use(pPerson, pPerson, USEMODE_TOGGLE, 0.0f);
		EXPECT_EQ(pDoor->m_toggle_state, c.m_nStateAfter);
		EXPECT_EQ(TimesPlayed("DoorSound.DefaultLocked") - before, c.m_nLockedSounds);
		if (c.m_bTouch && c.m_nStateAfter == TOGGLE_MOVING_UP)
		{
			// A touch that opens the door clears its handler, so someone who stays in contact
			// doesn't set it off again on each tick.
			EXPECT_EQ(pDoor->m_pfnTouch, nullptr) << "the touch is spent until the door arrives";
		}
		UTIL_RemoveImmediate(pDoor);
		UTIL_RemoveImmediate(pPerson);
		// An empty list advances the game time alone, by about 1.5 seconds, so each case starts at
		// a later time than the one before.
		Step({}, 100);
	}
}

// Text that is no number, and "inf" as well, gives 0, so the speed can't become infinite. Values
// sent as a float or an integer are taken directly, without going through text.
TEST_F(BaseDoorTest, SetSpeedTakesANumberAndGivesZeroForText)
{
	CBaseDoor *pDoor = Door();
	Fire(pDoor, "SetSpeed", "31");
	EXPECT_EQ(pDoor->m_flSpeed, 31.0f);
	Fire(pDoor, "SetSpeed", "fast");
	EXPECT_EQ(pDoor->m_flSpeed, 0.0f);
	Fire(pDoor, "SetSpeed", "inf");
	EXPECT_EQ(pDoor->m_flSpeed, 0.0f);
	// A number an output sends as it is.
	Fire(pDoor, "SetSpeed", FloatValue(12.5f));
	EXPECT_EQ(pDoor->m_flSpeed, 12.5f);
	Fire(pDoor, "SetSpeed", IntValue(40));
	EXPECT_EQ(pDoor->m_flSpeed, 40.0f);
	Fire(pDoor, "SetSpeed", "31");
	Fire(pDoor, "Open");
	// 62 units at 31 a second take 2 seconds, or 133.3 ticks, which round up to 134.
	EXPECT_EQ(StepUntilStill(pDoor), 134) << "the speed takes effect at the next move";
}

// Doors sharing a targetname reverse together. Those that stand in the same place also count as a
// group, and the blocked door pulls the others to its own position so that they don't drift apart.
// After 10 ticks the doors are about 9.3 units along and the other is pushed to about 10.3:
// grouped, it returns to 9.3; 200 units away, it keeps 10.3 and only turns round.
TEST_F(BaseDoorTest, ABlockedDoorCrushesAndReversesWithTheDoorsOfItsName)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszOtherOrigin;
		bool m_bSnapped;
	} cases[] = {
		{"a group standing together is snapped", "0 0 0", true},
		{"doors apart only reverse", "0 200 0", false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		// The wait must not be negative, because a door that never returns doesn't reverse when
		// blocked.
		CBaseDoor *pDoor = Door({{"targetname", "pair"}, {"dmg", "5"}, {"wait", "2"}});
		CBaseDoor *pOther = Door({{"targetname", "pair"}, {"origin", c.m_pszOtherOrigin}, {"wait", "2"}});
		// Activation comes after both doors exist, since the grouping is found by looking for
		// others of the same name.
		pDoor->Activate();
		EXPECT_EQ(pDoor->m_bDoorGroup, c.m_bSnapped);
		Fire(pDoor, "Open");
		Fire(pOther, "Open");
		Step({pDoor, pOther}, 10);
		// The other door has drifted ahead a little on its own clock.
		pOther->SetLocalOrigin(pOther->GetLocalOrigin() + Vector(1, 0, 0));
		// Taken after the push of 1 unit, so the second case shows that the drift itself is left
		// alone.
		const Vector otherBefore = pOther->GetLocalOrigin();

		auto *pCrate = static_cast<CDoorTestCrate *>(CreateEntityByName("test_door_crate"));
		DispatchSpawn(pCrate);
		pDoor->Blocked(pCrate);
		EXPECT_EQ(pCrate->m_flDamageTaken, 5.0f);
		EXPECT_EQ(pCrate->m_nDamageType, DMG_CRUSH);
		EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_MOVING_DOWN);
		EXPECT_EQ(pOther->m_toggle_state, TOGGLE_MOVING_DOWN);
		if (c.m_bSnapped)
			ExpectNear(pOther->GetLocalOrigin(), pDoor->GetLocalOrigin());
		else
			ExpectNear(pOther->GetLocalOrigin(), otherBefore);
		// Removal is immediate because the next case uses the name "pair" again, and leftover
		// doors would be found by it.
		for (CBaseEntity *pEntity : {static_cast<CBaseEntity *>(pDoor), static_cast<CBaseEntity *>(pOther),
									 static_cast<CBaseEntity *>(pCrate)})
			UTIL_RemoveImmediate(pEntity);
	}
}

// Two separate keys have the same effect: forceclosed set, or a wait of -1, makes Blocked leave
// the direction alone. No blocker is given, so nothing takes damage and the direction is all that
// is tested.
TEST_F(BaseDoorTest, AForceClosedOrNeverReturningDoorKeepsGoing)
{
	CBaseDoor *pForced = Door({{"forceclosed", "1"}, {"targetname", "forced"}});
	Fire(pForced, "Open");
	pForced->Blocked(nullptr);
	EXPECT_EQ(pForced->m_toggle_state, TOGGLE_MOVING_UP);

	CBaseDoor *pStays = Door({{"wait", "-1"}});
	Fire(pStays, "Open");
	pStays->Blocked(nullptr);
	EXPECT_EQ(pStays->m_toggle_state, TOGGLE_MOVING_UP);
}

TEST_F(BaseDoorTest, BlockedOutputsFollowTheDirection)
{
	CBaseDoor *pDoor = Door({{"OnBlockedOpening", "watcher,BlockedOpening,,0,-1"},
							 {"OnBlockedClosing", "watcher,BlockedClosing,,0,-1"},
							 {"OnUnblockedOpening", "watcher,UnblockedOpening,,0,-1"},
							 {"OnUnblockedClosing", "watcher,UnblockedClosing,,0,-1"}});
	Fire(pDoor, "Open");
	// The door must leave its closed end first; otherwise Close would finish at once and there
	// would be no closing move to block.
	Step({pDoor}, 5);
	pDoor->StartBlocked(nullptr);
	pDoor->EndBlocked();
	Fire(pDoor, "Close");
	pDoor->StartBlocked(nullptr);
	pDoor->EndBlocked();
	// Exactly one of each also shows that the opening pair was not fired again while the door was
	// closing.
	for (const char *pszEvent : {"watcher.BlockedOpening", "watcher.UnblockedOpening", "watcher.BlockedClosing",
								 "watcher.UnblockedClosing"})
		EXPECT_EQ(Pending(pszEvent), 1) << pszEvent;
}

TEST_F(BaseDoorTest, ALoopedMovingSoundPlaysAgainWhenItEnds)
{
	// The default moving sound's wave lasts half a second.
	std::filesystem::create_directories(m_FileSystem.GameDir() / "sound");
	// The file has no extension because the fixture's sound script uses each entry's own name as
	// its wave, here looked up below the sound directory.
	std::ofstream(m_FileSystem.GameDir() / "sound" / "DoorSound.DefaultMove", std::ios::binary)
		<< testsupport::SilentWave(0.5f);
	for (const bool bLoop : {true, false})
	{
		SCOPED_TRACE(bLoop);
		CBaseDoor *pDoor = Door({{"loopmovesound", bLoop ? "1" : "0"}});
		const int before = TimesPlayed("DoorSound.DefaultMove");
		Fire(pDoor, "Open");
		EXPECT_EQ(TimesPlayed("DoorSound.DefaultMove") - before, 1);
		// The repeat runs on a think of its own named MovingSound, set for the end of the wave:
		// half a second ahead when looping. For a door that doesn't loop, the time is not in the
		// future.
		const float next = pDoor->GetNextThink("MovingSound");
		if (bLoop)
			EXPECT_NEAR(next - CurrentTime(), 0.5f, 0.015f) << "to the tick";
		else
			EXPECT_LE(next, CurrentTime());
		UTIL_Remove(pDoor);
	}
}

// The flags 8 and 4, which make an ordinary door passable and move it to its own collision group,
// are both given here and neither takes effect. The silent flag isn't among the keys: water sets
// it itself, which is why opening it adds no moving sound to the log.
TEST_F(BaseDoorTest, WaterIsASilentVolumeThatIgnoresTheSolidFlags)
{
	CBaseDoor *pWater = Spawn<CBaseDoor>("func_water", {{"model", "*1"}, {"spawnflags", "12"}, {"WaveHeight", "3"}});
	EXPECT_TRUE(pWater->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS));
	EXPECT_FALSE(pWater->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_NE(pWater->GetCollisionGroup(), COLGROUP_DOOR);
	EXPECT_TRUE(pWater->HasSpawnFlags(kDoorFlagSilent));
	EXPECT_FALSE(pWater->ShouldSavePhysics());
	EXPECT_EQ(pWater->m_flWaveHeight, 3.0f);
	Fire(pWater, "Open");
	EXPECT_EQ(TimesPlayed("DoorSound.DefaultMove"), 0);
}

// The portal's target is the pattern and the door's name is the text matched. So "ga*" finds
// "gate", but "gate2" does not, because a plain target must match the whole name. A door opens all
// its matches, not just the first one.
TEST_F(BaseDoorTest, ADoorOpensEveryDoorwayPortalThatNamesItInAnyCaseOrByWildcard)
{
	const struct
	{
		const char *m_pszTarget;
		const char *m_pszPortal;
		int m_nState;
	} cases[] = {{"gate", "21", 1}, {"GATE", "22", 1}, {"ga*", "23", 1}, {"other", "24", 0}, {"gate2", "25", 0}};
	for (const auto &c : cases)
		Spawn<CAreaPortal>("func_areaportal", {{"target", c.m_pszTarget}, {"portalnumber", c.m_pszPortal}, {"StartOpen", "0"}});
	// Window portals name the door in the same way, but the door passes over them, so number 26
	// stays open when the door closes.
	Spawn<CBaseEntity>("func_areaportalwindow", {{"target", "gate"}, {"portalnumber", "26"}});
	CBaseDoor *pDoor = Door({{"targetname", "gate"}});
	Fire(pDoor, "Open");
	for (const auto &c : cases)
		EXPECT_EQ(EngineServer().AreaPortalState(std::atoi(c.m_pszPortal)), c.m_nState) << c.m_pszTarget;
	Fire(pDoor, "Close");
	EXPECT_EQ(pDoor->m_toggle_state, TOGGLE_AT_BOTTOM) << "it had not moved, so it is closed at once";
	EXPECT_EQ(EngineServer().AreaPortalState(21), 0);
	EXPECT_EQ(EngineServer().AreaPortalState(26), 1) << "a window is left to its viewers";
}

// The door first goes through an Open and a Close so that it has already looked up its portals.
// Every later change must then be noticed at the next move: a door that held on to its first list
// would miss new portals and drive ones that are gone or point elsewhere.
TEST_F(BaseDoorTest, ADoorFollowsItsPortalsAsTheyAreRemovedMadeRetargetedAndAsItIsRenamed)
{
	Spawn<CAreaPortal>("func_areaportal", {{"target", "gate"}, {"portalnumber", "31"}, {"StartOpen", "0"}});
	auto *pRemoved =
		Spawn<CAreaPortal>("func_areaportal", {{"target", "gate"}, {"portalnumber", "32"}, {"StartOpen", "0"}});
	auto *pRetargeted =
		Spawn<CAreaPortal>("func_areaportal", {{"target", "gate"}, {"portalnumber", "33"}, {"StartOpen", "0"}});
	Spawn<CAreaPortal>("func_areaportal",
					   {{"targetname", "swung"}, {"target", "elsewhere"}, {"portalnumber", "34"}, {"StartOpen", "0"}});
	Spawn<CAreaPortal>("func_areaportal", {{"target", "hatch"}, {"portalnumber", "35"}, {"StartOpen", "0"}});
	CBaseEntity *pChanger = Spawn<CBaseEntity>("ai_changetarget", {{"target", "swung"}, {"m_iszNewTarget", "gate"}});
	CBaseDoor *pDoor = Door({{"targetname", "gate"}});
	pDoor->Activate();
	Fire(pDoor, "Open");
	Fire(pDoor, "Close");
	ASSERT_EQ(EngineServer().AreaPortalState(31), 0);

	// Number 32 has no row in the table below. What matters is that the door opens normally after
	// one of its portals has been destroyed.
	UTIL_RemoveImmediate(pRemoved);
	pRetargeted->KeyValue("target", "elsewhere");
	// ai_changetarget acts on entities by targetname: the portal named "swung" gets "gate" as its
	// new target.
	Fire(pChanger, "Activate");
	Spawn<CAreaPortal>("func_areaportal", {{"target", "gate"}, {"portalnumber", "36"}, {"StartOpen", "0"}});
	Fire(pDoor, "Open");
	const struct
	{
		int m_nPortal;
		int m_nState;
		const char *m_pszWhy;
	} afterChanges[] = {{31, 1, "kept"},
						{33, 0, "its target was set to another name"},
						{34, 1, "ai_changetarget pointed it at the door"},
						{35, 0, "it names another door"},
						{36, 1, "made after the door found its portals"}};
	for (const auto &c : afterChanges)
		EXPECT_EQ(EngineServer().AreaPortalState(c.m_nPortal), c.m_nState) << c.m_pszWhy;

	// The door has not moved since Open, so it closes at once and shuts portal 31 while it still
	// bears the old name. That portal is therefore closed before the rename, and staying closed
	// shows that the renamed door no longer drives it.
	Fire(pDoor, "Close");
	pDoor->SetName(AllocPooledString("hatch"));
	Fire(pDoor, "Open");
	EXPECT_EQ(EngineServer().AreaPortalState(35), 1) << "the renamed door's portal";
	EXPECT_EQ(EngineServer().AreaPortalState(31), 0) << "the old name's portal";
}

// Prop doors: which way they swing for whoever opens them, what stops or turns
// them, when they close again by themselves, locks and their sounds, doors
// that open together, their outputs and area portals, their sounds from the
// model, force-closing, the swing test, a door without a model, and a speed
// that is no number above 0.
#include "propdoorfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/traces.h"
#include "dlls/physics/penetration/physicsentitysolver.h"
#include "game_shared/physics/physmodelcreate.h"
#include "dlls/world/areaportal.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

// Puts a door near the origin at height -990, places openers and obstacles around it and drives it
// by Use, inputs or direct calls to its blocking methods. The leaf reaches along +y from the
// hinge, so a yaw of 90 swings it to -x and a yaw of -90 to +x; the x of an opener or crate
// therefore picks the side being tested. RunSeconds moves the clock and the doors handed to it.
// Outputs aimed at watcher are counted while they wait in the event queue, so counts add up within
// a test. Looped cases discard what they spawned, or it would stand in the next door's way.
ENTITY_FACTORY(test_propdoor_person, CPropDoorTestPerson);
ENTITY_FACTORY(test_propdoor_npc, CPropDoorTestNPC);
ENTITY_FACTORY(test_propdoor_crate, CPropDoorTestCrate);

namespace
{
// The swing takes 90 / 100 = 0.9 s, which leaves 0.1 s for the door to notice that it has arrived.
// A test with another speed or angle needs its own time.
constexpr float PROPDOOR_TEST_FULL_SWING = 1.0f; // 90 degrees at 100 per second, and some
} // namespace

// The opener at x 64 is in front, so the leaf goes to yaw 90, over to -x; the one at x -64 sends
// it to -90, over to +x. With no opener there is no side to avoid and the door takes the forward
// swing. The height of -990 matches the door's.
TEST_F(PropDoorTest, TheDoorSwingsAwayFromWhoeverOpensIt)
{
	const struct
	{
		const char *m_pszCase;
		bool m_bOpener;
		Vector m_vecOpener;
		float m_flOpenYaw;
	} cases[] = {
		{"opener in front swings it back", true, Vector(64, 24, -990), 90.0f},
		{"opener behind swings it forward", true, Vector(-64, 24, -990), -90.0f},
		{"no opener swings it forward", false, Vector(), -90.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door();
		ASSERT_NE(pDoor, nullptr);
		EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_CLOSED);
		CBaseEntity *pOpener = c.m_bOpener ? Place<CBaseEntity>("test_propdoor_person", c.m_vecOpener) : nullptr;
		if (pOpener)
			pDoor->Use(pOpener, nullptr, USEMODE_SWITCH_ON, 0.0f);
		else
			Fire(pDoor, "Open");
		EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_OPENING);
		EXPECT_FLOAT_EQ(pDoor->GetGoalAngles().y, c.m_flOpenYaw);
		// The blocker exists from the start of the swing. When the door is open it is still there
		// but no longer solid, so people can walk through.
		ASSERT_NE(pDoor->GetDoorBlocker(), nullptr) << "the swept space is guarded while it swings";
		RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
		EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_OPEN);
		EXPECT_FLOAT_EQ(pDoor->GetLocalAngles().y, c.m_flOpenYaw);
		EXPECT_TRUE(pDoor->GetDoorBlocker()->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
		Discard(pDoor);
		Discard(pOpener);
	}
}

TEST_F(PropDoorTest, ABlockedFarSideTurnsAPlayersSwingAndLeavesOthersBlockerNotSolid)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszOpenerClass;
		float m_flOpenYaw;
		bool m_bBlockerSolid;
	} cases[] = {
		{"a player's door swings forward instead", "test_propdoor_person", -90.0f, true},
		{"an NPC's door keeps its side, its blocker not solid", "test_propdoor_npc", 90.0f, false},
	};
	// Placed once for both cases. At x -24, y 24 it stands inside the quarter circle of the
	// backward swing and clear of the forward one, which the two TestSwingSpace calls confirm
	// before the door is used.
	Place<CBaseEntity>("test_propdoor_crate", Vector(-24, 24, -990));
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door();
		ASSERT_NE(pDoor, nullptr);
		EXPECT_FALSE(pDoor->TestSwingSpace(CPropDoorRotating::DOOR_ROTATING_OPEN_BACKWARD));
		EXPECT_TRUE(pDoor->TestSwingSpace(CPropDoorRotating::DOOR_ROTATING_OPEN_FORWARD));
		// Both openers stand in front, so both ask for the backward swing into the crate. The
		// player's door changes to -90, towards the player, where the space is free and the
		// blocker can be solid. The NPC's door keeps 90, and its blocker is made not solid because
		// the crate already stands in that space.
		CBaseEntity *pOpener = Place<CBaseEntity>(c.m_pszOpenerClass, Vector(64, 24, -990));
		pDoor->Use(pOpener, nullptr, USEMODE_SWITCH_ON, 0.0f);
		EXPECT_FLOAT_EQ(pDoor->GetGoalAngles().y, c.m_flOpenYaw);
		ASSERT_NE(pDoor->GetDoorBlocker(), nullptr);
		EXPECT_EQ(pDoor->GetDoorBlocker()->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID),
				  !c.m_bBlockerSolid);
		Discard(pDoor);
		Discard(pOpener);
	}
}

TEST_F(PropDoorTest, AnNPCInTheWayTurnsTheDoorBackAndACrateOnlyStopsItsLinkedDoors)
{
	CPropDoorRotating *pDoor = Door({{"OnBlockedOpening", "watcher,Blocked,,0,-1"}});
	ASSERT_NE(pDoor, nullptr);
	Fire(pDoor, "Open");
	auto *pCrate = Place<CBaseEntity>("test_propdoor_crate", Vector(24, 24, -990));
	// Called directly in place of the pusher, which would report the obstacle. The output fires,
	// but the state stays opening, since the crate may yet move or be pushed away.
	pDoor->StartBlocked(pCrate);
	EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_OPENING) << "the pusher holds it; it is not stopped";
	EXPECT_TRUE(pDoor->IsDoorBlocked());
	EXPECT_EQ(Pending("watcher.Blocked"), 1);
	pDoor->EndBlocked();
	// 0.3 s at 100 degrees a second turns the door 30 of its 90 degrees, so it is still opening,
	// and partly open, when the NPC gets in its way.
	RunSeconds(0.3f, {pDoor});

	pDoor->StartBlocked(Place<CBaseEntity>("test_propdoor_npc", Vector(24, 24, -990)));
	EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_CLOSING);
	// The queue still holds the crate's event, so the NPC's makes two.
	EXPECT_EQ(Pending("watcher.Blocked"), 2);

	// A door at rest is neither opening nor closing: a block turns nothing back.
	CPropDoorRotating *pShut = Door({{"OnBlockedOpening", "watcher,Blocked,,0,-1"}});
	ASSERT_NE(pShut, nullptr);
	pShut->StartBlocked(Place<CBaseEntity>("test_propdoor_npc", Vector(24, 24, -990)));
	EXPECT_EQ(pShut->GetDoorState(), CBasePropDoor::PROPDOOR_CLOSED);
	// Still the two events of the first door, as a block on a closed door fires nothing.
	EXPECT_EQ(Pending("watcher.Blocked"), 2);
}

TEST_F(PropDoorTest, TheDoorClosesItselfAboutTheReturnDelayAfterItIsFullyOpen)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszDelay;
		bool m_bCrateInTheWay;
		bool m_bClosingAt3_2;
	} cases[] = {
		{"-1 keeps it open", "-1", false, false},
		{"3 closes it after 3.1 s", "3", false, true},
		{"3 waits while the swept space is taken", "3", true, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door({{"returndelay", c.m_pszDelay}});
		ASSERT_NE(pDoor, nullptr);
		Fire(pDoor, "Open");
		// Runs until the door stops and not for the fixed swing time, because the return delay
		// counts from the moment it is fully open. The 0.1 s of slack in the fixed time would put
		// the 3.0 s check right at the expected 3.1 s.
		RunUntilStill(pDoor, {pDoor});
		ASSERT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_OPEN);
		// Opened without an opener, the door stands at -90 with its leaf on the +x side. The crate
		// at x -24 is on the other side and still holds it open: closing by itself needs that side
		// free too.
		CBaseEntity *pCrate = c.m_bCrateInTheWay ? Place<CBaseEntity>("test_propdoor_crate", Vector(-24, 24, -990))
												 : nullptr;
		RunSeconds(3.0f, {pDoor});
		EXPECT_EQ(pDoor->GetDoorState(), CBasePropDoor::PROPDOOR_OPEN) << "still open at 3.0 s";
		RunSeconds(0.2f, {pDoor});
		EXPECT_EQ(pDoor->IsDoorClosing(), c.m_bClosingAt3_2);
		if (pCrate)
		{
			Discard(pCrate);
			// Checked 6.4 s after the door was fully open. Closing takes 0.9 s, so to be under way
			// now it must have begun after 5.5 s, which fits a new try one delay after the one
			// that failed.
			RunSeconds(3.2f, {pDoor});
			EXPECT_TRUE(pDoor->IsDoorClosing()) << "closes once the space is free";
		}
		RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
		EXPECT_EQ(pDoor->IsDoorClosed(), c.m_bClosingAt3_2 || c.m_bCrateInTheWay);
		Discard(pDoor);
	}
}

TEST_F(PropDoorTest, ALockedDoorRattlesForAnyoneAndStaysClosedUntilUnlocked)
{
	// Spawn flag 2048 makes the door start locked, as the next check shows.
	CPropDoorRotating *pDoor = Door({{"spawnflags", "2048"}});
	ASSERT_NE(pDoor, nullptr);
	EXPECT_TRUE(pDoor->IsDoorLocked());
	auto *pPerson = Place<CBaseEntity>("test_propdoor_person", Vector(64, 24, -990));
	// The count of played sounds runs on, so the checks compare with a count taken just before.
	const int lockedBefore = TimesPlayed("Handle.Locked");
	pDoor->Use(pPerson, pPerson, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_EQ(TimesPlayed("Handle.Locked"), lockedBefore + 1);
	EXPECT_TRUE(pDoor->IsDoorClosed());
	EXPECT_EQ(pDoor->GetSequence(), pDoor->FindSequence("locked"));

	auto *pNPC = Place<CPropDoorTestNPC>("test_propdoor_npc", Vector(-64, 24, -990));
	// Lock sounds wait a second before they repeat. Without this pause the NPC's try would make no
	// sound and the count would stay at one; the pause after Unlock serves the same end.
	RunSeconds(1.0f, {pDoor});
	// True does not mean that the door opened. The call gives the same answer for a locked door,
	// which stays closed, so a caller has to look at the door's state.
	EXPECT_TRUE(pDoor->NPCOpenDoor(pNPC)) << "the AI hears of a locked door by its rattle";
	EXPECT_EQ(TimesPlayed("Handle.Locked"), lockedBefore + 2);
	EXPECT_TRUE(pDoor->IsDoorClosed());
	Fire(pDoor, "Open");
	EXPECT_TRUE(pDoor->IsDoorClosed()) << "the input does not open a locked door";

	Fire(pDoor, "Unlock");
	RunSeconds(1.0f, {pDoor});
	const int unlockedBefore = TimesPlayed("Handle.Unlocked");
	pDoor->Use(pPerson, pPerson, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_EQ(TimesPlayed("Handle.Unlocked"), unlockedBefore + 1);
	EXPECT_TRUE(pDoor->IsDoorOpening());
	EXPECT_FLOAT_EQ(pDoor->GetGoalAngles().y, 90.0f) << "away from the player";
}

TEST_F(PropDoorTest, AnNPCOpensAClosedDoorAndForgetsItOnceItIsOpen)
{
	CPropDoorRotating *pDoor = Door();
	ASSERT_NE(pDoor, nullptr);
	auto *pNPC = Place<CPropDoorTestNPC>("test_propdoor_npc", Vector(-64, 24, -990));
	// The NPC must hold the door before the swing, as the later check that it holds none would
	// otherwise prove nothing.
	pNPC->SetOpeningDoor(pDoor);
	EXPECT_TRUE(pDoor->NPCOpenDoor(pNPC));
	EXPECT_TRUE(pDoor->IsDoorOpening());
	// The angle over the speed: 90 / 100 = 0.9 s.
	EXPECT_NEAR(pDoor->GetOpenDuration(), 0.9f, 1e-4f);
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
	EXPECT_TRUE(pDoor->IsDoorOpen());
	EXPECT_EQ(pNPC->GetOpeningDoor(), nullptr);

	opendata_t data;
	pDoor->GetNPCOpenPosition(pNPC, data);
	EXPECT_EQ(data.eActivity, ACT_OPEN_DOOR);
}

// Both doors exist before either is activated, so the first Activate can find the other by its
// name and become its master. The second then finds that it is led already and gathers no doors
// itself. The count leaves out the master, so a pair counts 1.
TEST_F(PropDoorTest, DoorsOfOneNameOpenAndCloseTogetherLedByTheFirstActivated)
{
	CPropDoorRotating *pFirst = Door({{"targetname", "pair"}});
	CPropDoorRotating *pSecond = Door({{"targetname", "pair"}}, "0 96 -990");
	ASSERT_TRUE(pFirst && pSecond);
	pFirst->Activate();
	pSecond->Activate();
	EXPECT_EQ(pFirst->LinkedDoorCount(), 1);
	EXPECT_EQ(pSecond->GetMaster(), pFirst);
	EXPECT_EQ(pSecond->LinkedDoorCount(), 0);

	auto *pPerson = Place<CBaseEntity>("test_propdoor_person", Vector(-64, 24, -990));
	// The door used is the one that is led. Both open, so the use is passed up to the master,
	// which moves the pair.
	pSecond->Use(pPerson, pPerson, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_TRUE(pFirst->IsDoorOpening());
	EXPECT_TRUE(pSecond->IsDoorOpening());
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pFirst, pSecond});
	EXPECT_TRUE(pFirst->IsDoorOpen());
	EXPECT_TRUE(pSecond->IsDoorOpen());
	Fire(pFirst, "Close");
	EXPECT_TRUE(pSecond->IsDoorClosing());
}

TEST_F(PropDoorTest, DoorsThatLeadEachOtherInADamagedSaveEachActAlone)
{
	CPropDoorRotating *pFirst = Door({{"targetname", "first"}});
	CPropDoorRotating *pSecond = Door({{"targetname", "second"}}, "0 96 -990");
	ASSERT_TRUE(pFirst && pSecond);
	// Set by hand, because the two names differ and linking by name would not make such a loop.
	// GetMaster must answer null for both: a door hands its use to its master, and two doors
	// leading each other would pass it back and forth without end.
	pFirst->m_hMaster = pSecond;
	pSecond->m_hMaster = pFirst;
	EXPECT_EQ(pFirst->GetMaster(), nullptr);
	EXPECT_EQ(pSecond->GetMaster(), nullptr);
	auto *pPerson = Place<CBaseEntity>("test_propdoor_person", Vector(-64, 24, -990));
	pFirst->Use(pPerson, pPerson, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_TRUE(pFirst->IsDoorOpening());
	EXPECT_FALSE(pSecond->IsDoorOpening());
	// The shortest loop, one door long, needs the same answer.
	pFirst->m_hMaster = pFirst;
	EXPECT_EQ(pFirst->GetMaster(), nullptr) << "a door is not its own master";
}

TEST_F(PropDoorTest, OpenAndCloseFireTheirOutputsOnce)
{
	CPropDoorRotating *pDoor =
		Door({{"OnOpen", "watcher,Opened,,0,-1"}, {"OnClose", "watcher,Closed,,0,-1"}});
	ASSERT_NE(pDoor, nullptr);
	Fire(pDoor, "Open");
	EXPECT_EQ(Pending("watcher.Opened"), 1);
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
	Fire(pDoor, "Close");
	EXPECT_EQ(Pending("watcher.Closed"), 1);
	ASSERT_NE(pDoor->GetDoorBlocker(), nullptr);
	// The opposite of the fully open state, where the blocker is not solid: closing sweeps the
	// same space again, so it is held against anyone stepping in.
	EXPECT_FALSE(pDoor->GetDoorBlocker()->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		<< "the clear space it closes through is held solid";
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
	EXPECT_TRUE(pDoor->IsDoorClosed());
	EXPECT_EQ(pDoor->GetDoorBlocker(), nullptr) << "the blocker goes once the door is closed";

	const auto *pPerson = Place<CBaseEntity>("test_propdoor_person", Vector(64, 24, -990));
	pDoor->Use(const_cast<CBaseEntity *>(pPerson), nullptr, USEMODE_SWITCH_ON, 0.0f);
	// One event from the first opening is still queued and the use adds one, which makes 2.
	EXPECT_EQ(Pending("watcher.Opened"), 2) << "a use opens it with one more";
}

// Three sources are tried by rank: an override key on the entity, the model's block for the
// hardware number, then the model's defaults. Hardware 2 has no unlocked sound of its own, so
// Door.Unlocked comes from the defaults. An empty override key in the table means that none is
// set.
TEST_F(PropDoorTest, TheModelNamesTheSoundsAndTheLevelsOverridesWin)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszHardware;
		const char *m_pszOverrideKey;
		int m_nSound;
		const char *m_pszExpected;
	} cases[] = {
		{"defaults give the swing sounds", "1", "", CBasePropDoor::DOOR_SOUND_OPEN, "Door.Open"},
		{"the hardware block gives the lock sounds", "1", "", CBasePropDoor::DOOR_SOUND_LOCKED, "Handle.Locked"},
		{"other hardware falls back to the defaults", "2", "", CBasePropDoor::DOOR_SOUND_UNLOCKED, "Door.Unlocked"},
		{"an override wins", "1", "soundmoveoverride", CBasePropDoor::DOOR_SOUND_MOVING, "Level.Move"},
		{"an override of 0 is the null sound", "1", "soundcloseoverride", CBasePropDoor::DOOR_SOUND_CLOSE,
		 "DoorSound.Null"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		// An override row sets the very name it expects back, except the null sound, which a level
		// asks for with 0.
		const char *pszValue = std::string(c.m_pszExpected) == "DoorSound.Null" ? "0" : c.m_pszExpected;
		CPropDoorRotating *pDoor = *c.m_pszOverrideKey
									   ? Door({{"hardware", c.m_pszHardware}, {c.m_pszOverrideKey, pszValue}})
									   : Door({{"hardware", c.m_pszHardware}});
		ASSERT_NE(pDoor, nullptr);
		EXPECT_STREQ(pDoor->GetDoorSound(c.m_nSound), c.m_pszExpected);
		Discard(pDoor);
	}
}

TEST_F(PropDoorTest, ADoorWithoutAModelSaysWhereItWasAndIsRemoved)
{
	// The capture has to be in place before the spawn, since the message is printed during it. The
	// entity is made by hand because the test needs one with no model key. Its origin has to
	// appear with two decimals.
	testsupport::CSpewCapture spew;
	CBaseEntity *pEntity = CreateEntityByName("prop_door_rotating");
	ASSERT_NE(pEntity, nullptr);
	pEntity->KeyValue("origin", "16 -8 -990");
	DispatchSpawn(pEntity);
	EXPECT_NE(spew.Text().find("prop_door with no model at 16.00 -8.00 -990.00"), std::string::npos) << spew.Text();
	EXPECT_TRUE(pEntity->IsMarkedForDeletion());
}

// The model's depth along y shrinks from 48 at the floor to 0 at height 96, or 48 * (1 - z / 96).
// At z 10 it is 43, so a ray at y 24 hits; at z 90 it is 3, so one at y 40 misses. Both rays pass
// through the bounding box, so a test against the box alone would report two hits.
TEST_F(PropDoorTest, ARayMeetsTheDoorsCollisionModelNotTheBoxAroundIt)
{
	// A wedge of a door: full width at the floor, a thin edge at the top.
	WriteModel("wedge_door.mdl", "{ \"mins\" \"-1 0 0\" \"maxs\" \"1 48 96\""
								 " \"collision\" \"solid { surfaceprop default mass 40 convex { -1 0 0  1 0 0  -1 48 0"
								 "  1 48 0  -1 0 96  1 0 96 } }\" }\n");
	CPropDoorRotating *pDoor = Door({{"model", "models/wedge_door.mdl"}});
	ASSERT_NE(pDoor, nullptr);
	const Vector origin = pDoor->GetAbsOrigin();
	const struct
	{
		const char *pszWhere;
		float y;
		float z;
		bool bHit;
	} cases[] = {{"low across the wedge", 24.0f, 10.0f, true}, {"high, where the wedge has thinned", 40.0f, 90.0f, false}};
	for (const auto &c : cases)
	{
		raydesc_t ray;
		// The ray runs along x from -32 to 32 beside the hinge. The leaf is 2 thick, from -1 to 1,
		// so a hit ends on the near face, at 1 below the door's x.
		ray.Init(origin + Vector(-32, c.y, c.z), origin + Vector(32, c.y, c.z));
		traceresult_t trace;
		// Cleared first, so that the end position read below can only come from this test of the
		// door.
		UTIL_ClearTrace(trace);
		EXPECT_EQ(pDoor->TestCollision(ray, ~0u, trace), c.bHit) << c.pszWhere;
		if (c.bHit)
		{
			EXPECT_NEAR(trace.m_vecEndPos.x, origin.x - 1.0f, 0.1f) << c.pszWhere;
		}
	}
}

TEST_F(PropDoorTest, ADoorThatTakesNoDamageButHasHealthSaysSoOnce)
{
	CPropDoorRotating *pDoor = Door({{"targetname", "vault"}});
	ASSERT_NE(pDoor, nullptr);
	// Both values are set after the spawn and before Activate, where the door compares them and
	// prints the message. The capture starts in between, so spawn messages stay out of the count.
	pDoor->m_takedamage = DAMAGEMODE_IMMUNE;
	pDoor->SetHealth(50);
	testsupport::CSpewCapture spew;
	pDoor->Activate();
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "has a health specified in model"), 1) << spew.Text();
	EXPECT_NE(spew.Text().find("vault has a health specified"), std::string::npos) << spew.Text();
}

// Reads static tables alone, so it needs no fixture and no spawned door.
TEST(PropDoorRegistration, TheDescriptionNamesTheKeysInputsAndOutputs)
{
	for (const char *pszInput : {"Open", "OpenAwayFrom", "Close", "Toggle", "Lock", "Unlock"})
		EXPECT_NE(FindInputEntry(&CPropDoorRotating::m_DataMap, pszInput), nullptr) << pszInput;
	// The number of entries is fixed here: adding or taking away an entry in either table means
	// changing its count in this test.
	EXPECT_EQ(CBasePropDoor::m_DataMap.m_nEntries, 32);
	EXPECT_STREQ(CBasePropDoor::m_DataMap.m_pszClassName, "CBasePropDoor");
	EXPECT_STREQ(locksound_t::m_DataMap.m_pszClassName, "locksound_t");
	EXPECT_EQ(locksound_t::m_DataMap.m_nEntries, 10);
}

// What decides is the way the crate takes damage. Full damage means a hit for its 30 health and no
// solver. Immune or events only means that a hit would not clear the way, so a solver lets the two
// pass through each other. With forceclosed 0 neither happens, even for a crate that could be
// damaged.
TEST_F(PropDoorTest, AForceClosedDoorCrushesDamageablePhysicsBlockersAndPassesThroughOthers)
{
	const struct
	{
		const char *m_pszCase;
		const char *m_pszForceClosed;
		int m_nTakeDamage;
		bool m_bSolver;
		float m_flDamage;
	} cases[] = {
		{"a crate taking no damage gets a solver", "1", DAMAGEMODE_IMMUNE, true, 0.0f},
		{"a crate taking damage events only gets a solver", "1", DAMAGEMODE_EVENTS_ONLY, true, 0.0f},
		{"a crate taking damage is hit by its whole health", "1", DAMAGEMODE_FULL, false, 30.0f},
		{"without forceclosed nothing happens", "0", DAMAGEMODE_FULL, false, 0.0f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door({{"forceclosed", c.m_pszForceClosed}});
		ASSERT_NE(pDoor, nullptr);
		auto *pCrate = Place<CPropDoorTestCrate>("test_propdoor_crate", Vector(24, 24, -990));
		// The crushing is for physics objects, so the crate has to move as one before Blocked is
		// called.
		pCrate->SetMoveType(MOVETYPE_QPHYSICS);
		pCrate->SetTakeDamage(c.m_nTakeDamage);
		pCrate->SetHealth(30);
		pDoor->Blocked(pCrate);
		auto *pSolver = static_cast<CPhysicsEntitySolver *>(gEntList.FindEntityByClassname(nullptr, "physics_entity_solver"));
		EXPECT_EQ(pSolver != nullptr, c.m_bSolver);
		if (pSolver)
		{
			EXPECT_EQ(pSolver->m_hMovingEntity.Get(), pDoor);
			EXPECT_FLOAT_EQ(pSolver->m_separationDuration, 4.0f);
			// The search above goes by class name from the start of the list, so a solver left
			// over from this case would be found in the next one.
			Discard(pSolver);
		}
		EXPECT_FLOAT_EQ(pCrate->m_flDamageTaken, c.m_flDamage);
		if (c.m_flDamage > 0.0f)
		{
			EXPECT_EQ(pCrate->m_nLastDamageType, 0x1);
		}
		Discard(pCrate);
		Discard(pDoor);
	}
}

TEST_F(PropDoorTest, TheSwingTestPassesLightMovingPhysicsObjectsButNotHeavyOnes)
{
	const struct
	{
		const char *m_pszCase;
		float m_flMass;
		bool m_bClear;
	} cases[] = {
		{"a 10 kg object is pushed aside", 10.0f, true},
		{"a 50 kg object blocks", 50.0f, false},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door();
		ASSERT_NE(pDoor, nullptr);
		auto *pCrate = Place<CPropDoorTestCrate>("test_propdoor_crate", Vector(24, 24, -990));
		// The box reaches 8 each way from x 24, y 24, so it covers 16 to 32 on both axes: well
		// inside the forward swing and outside the backward one, which is clear at either mass.
		IPhysicsObject *pObject = PhysModelCreateBox(pCrate, Vector(-8, -8, 0), Vector(8, 8, 32),
													 pCrate->GetAbsOrigin(), false);
		ASSERT_NE(pObject, nullptr);
		// The door judges the obstacle by its body's mass, so the entity needs its body and the
		// physics move type before the swing is tested.
		pCrate->SetPhysicsObject(pObject);
		pCrate->SetMoveType(MOVETYPE_QPHYSICS);
		pObject->SetMass(c.m_flMass);
		EXPECT_EQ(pDoor->TestSwingSpace(CPropDoorRotating::DOOR_ROTATING_OPEN_FORWARD), c.m_bClear);
		EXPECT_TRUE(pDoor->TestSwingSpace(CPropDoorRotating::DOOR_ROTATING_OPEN_BACKWARD));
		Discard(pCrate);
		Discard(pDoor);
	}
}

// The times lie close around the waits: 0.9 s is too soon for a door and 1.05 s is enough. 0.6 s
// is enough for a button but would be too soon for a door, so that row shows that the button flag
// shortens the wait.
TEST_F(PropDoorTest, LockSoundsWaitBeforeTheyPlayAgain)
{
	const struct
	{
		const char *m_pszCase;
		bool m_bButton;
		float m_flLater;
		int m_nPlays;
	} cases[] = {
		{"a door's sound waits a second", false, 0.9f, 1},
		{"a door's sound plays again after a second", false, 1.05f, 2},
		{"a button's sound plays again after half a second", true, 0.6f, 2},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door();
		ASSERT_NE(pDoor, nullptr);
		// Both plays of a case share these sounds, and the next case gets a new set, so it starts
		// with no wait pending.
		locksound_t sounds;
		sounds.sLockedSound = AllocPooledString("Door.Locked");
		const int before = TimesPlayed("Door.Locked");
		PlayLockSounds(pDoor, &sounds, true, c.m_bButton);
		// No door is passed in, so just the clock moves on.
		RunSeconds(c.m_flLater, {});
		PlayLockSounds(pDoor, &sounds, true, c.m_bButton);
		EXPECT_EQ(TimesPlayed("Door.Locked") - before, c.m_nPlays);
		Discard(pDoor);
	}
}

// Goes through the game's own think functions and frames, where the other tests move the door with
// RunSeconds. The limit of 100 rounds ends the loop if the door never opens, so the test fails and
// does not hang. The final angle is allowed 0.01 because it is reached in many small steps.
TEST_F(PropDoorTest, TheSimulationSwingsTheDoorOpenAndTheDoorReportsItFullyOpen)
{
	CPropDoorRotating *pDoor = Door({{"OnFullyOpen", "watcher,Opened,,0,-1"}});
	ASSERT_NE(pDoor, nullptr);
	Fire(pDoor, "Open");
	for (int i = 0; i < 100 && !pDoor->IsDoorOpen(); ++i)
	{
		Physics_RunThinkFunctions(true);
		RunFrame();
	}
	EXPECT_TRUE(pDoor->IsDoorOpen());
	EXPECT_NEAR(pDoor->GetLocalAngles().y, -90.0f, 0.01f);
	EXPECT_EQ(Pending("watcher.Opened"), 1);
}

TEST_F(PropDoorTest, AreaPortalsTargetingTheDoorAreOpenWhileItIsNotClosed)
{
	// Starts open, so a state of 0 after the door's Activate is the door's doing. The portal names
	// the door as its target, not the other way round.
	auto *pPortal = static_cast<CAreaPortal *>(Spawn("func_areaportal", {{"target", "door1"}, {"StartOpen", "1"}}));
	ASSERT_NE(pPortal, nullptr);
	CPropDoorRotating *pDoor = Door({{"targetname", "door1"}});
	ASSERT_NE(pDoor, nullptr);
	pDoor->Activate();
	EXPECT_EQ(pPortal->m_state, 0) << "a closed door closes its portal when the level starts";
	Fire(pDoor, "Open");
	EXPECT_EQ(pPortal->m_state, 1);
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
	Fire(pDoor, "Close");
	EXPECT_EQ(pPortal->m_state, 1) << "open until the door is fully closed";
	RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
	EXPECT_EQ(pPortal->m_state, 0);
}

// The four values cover a negative number, no number, zero and one too large to hold, which reads
// as infinity. Each has to be replaced during the spawn. At the default 100 the swing takes 0.9 s,
// so the usual swing time is enough for the door to arrive and fire its output once.
TEST_F(PropDoorTest, ADoorWhoseSpeedIsNoFiniteNumberAboveZeroSwingsFullyOpenAtTheDefaultSpeed)
{
	for (const char *pszSpeed : {"-100", "nan", "0", "1e999"})
	{
		SCOPED_TRACE(pszSpeed);
		// Events stay queued from one speed to the next. Without this the second round would count
		// 2 openings where it expects 1.
		g_InputEventQueue.Clear();
		CPropDoorRotating *pDoor = Door({{"speed", pszSpeed}, {"OnFullyOpen", "watcher,Opened,,0,-1"}});
		ASSERT_NE(pDoor, nullptr);
		EXPECT_FLOAT_EQ(pDoor->m_flSpeed, 100.0f);
		Fire(pDoor, "Open");
		RunSeconds(PROPDOOR_TEST_FULL_SWING, {pDoor});
		EXPECT_TRUE(pDoor->IsDoorOpen());
		EXPECT_FLOAT_EQ(pDoor->GetLocalAngles().y, -90.0f);
		EXPECT_EQ(Pending("watcher.Opened"), 1);
		Discard(pDoor);
	}
}

// A door opened and closed again and again within one frame, at rest or half
// way through its swing, has one blocker at most, counting the ones whose
// removal waits for the frame's end; the frame's end frees the old one, and the
// next swing has a blocker again.
TEST_F(PropDoorTest, ADoorOpenedAndClosedOverAndOverInOneFrameKeepsOneBlocker)
{
	// Each search starts after the entity found last and ends on null. Entities marked for removal
	// are still in the list, so they count until the cleanup.
	const auto blockers = [] {
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "entity_blocker"); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, "entity_blocker"))
			++count;
		return count;
	};
	const struct
	{
		const char *m_pszCase;
		float m_flSwingFirst;
	} cases[] = {
		{"closed again before it moves", 0.0f},
		{"turned back half way", 0.3f},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		CPropDoorRotating *pDoor = Door();
		ASSERT_NE(pDoor, nullptr);
		Fire(pDoor, "Open");
		// 0 s leaves the door where it was closed; 0.3 s turns it 30 degrees, so the repeated
		// turns start from a door standing partly open.
		RunSeconds(c.m_flSwingFirst, {pDoor});
		for (int i = 0; i < 50; ++i)
		{
			Fire(pDoor, "Close");
			Fire(pDoor, "Open");
		}
		EXPECT_EQ(blockers(), 1);
		// Does by hand what the end of the frame would do, so the following swing is the first one
		// with no old blocker waiting to be freed.
		gEntList.CleanupDeleteList();
		Fire(pDoor, "Close");
		Fire(pDoor, "Open");
		EXPECT_NE(pDoor->GetDoorBlocker(), nullptr);
		EXPECT_EQ(blockers(), 1);
		Discard(pDoor);
		EXPECT_EQ(blockers(), 0) << "the door's blocker goes with it";
	}
}

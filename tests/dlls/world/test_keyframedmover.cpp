// Key-frame paths: the keys link into a chain and time their steps from the
// distance (or, in place, the turn) at their speed; a "move_keyframed" walks
// its chain step by step, turns around at the ends and resumes a halted step.
#include "dlls/world/worldtestfixture.h"
#include "worldsave.h"

#include "dlls/world/keyframe/basemovebehavior.h"
#include "dlls/world/keyframe/pathkeyframe.h"
#include "dlls/entities/util/util.h"
#include "support/datadesclayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>

namespace
{
// These tests chain key frames by name, activate them and step a mover along the chain, checking
// its links, its step times and its direction. The mover is itself the first key of its chain, so
// a walk starts with the mover as the current key and its "NextKey" as the target. Key and Mover
// only spawn; each test activates the entities once the whole chain exists, the far end first. Run
// then advances the mover's own clock in ticks, and the end of one step begins the next. Tests
// that loop over cases clear the entity list after each round, because the same names are used
// again.
class KeyframedMoverTest : public WorldTest
{
protected:
	// The key comes back without being activated, so its links are not to be relied on yet. An
	// empty pszNext makes it the last of its chain.
	CPathKeyFrame *Key(const char *pszName, const char *pszOrigin, const char *pszNext, const char *pszSpeed = "50",
					   const char *pszAngles = "0 0 0")
	{
		return Spawn<CPathKeyFrame>("keyframe_track", {{"targetname", pszName}, {"origin", pszOrigin},
														{"angles", pszAngles}, {"NextKey", pszNext},
														{"MoveSpeed", pszSpeed}});
	}
	CBaseMoveBehavior *Mover(const char *pszNext)
	{
		return Spawn<CBaseMoveBehavior>("move_keyframed", {{"targetname", "mover"}, {"origin", "0 0 0"},
															{"NextKey", pszNext}, {"MoveSpeed", "50"}});
	}
	// Runs the mover's clock for that many seconds of ticks.
	static void Run(CBaseEntity *pEntity, float flSeconds)
	{
		// Rounds to the nearest whole tick: 2.01 s gives 134 ticks, but 2.0 s would give 133,
		// which is 1.995 s and just short of a two-second step. That is why callers ask for
		// slightly more than the step lasts.
		for (int i = 0; i < static_cast<int>(flSeconds / 0.015f + 0.5f); ++i)
			StepPusher(pEntity);
	}
};
} // namespace

TEST_F(KeyframedMoverTest, KeysLinkBothWaysAndTimeTheirStepsFromDistanceOrTurn)
{
	struct Case
	{
		const char *pszOrigin2, *pszAngles2, *pszSpeed;
		// The seconds from the first key to the second, as distance or turn divided by speed: 100
		// / 50 = 2 and 270 / 45 = 6. A speed of zero gives 0 rather than a division by zero.
		float flNextTime;
	} cases[] = {
		{"100 0 0", "0 0 0", "50", 2.0f}, // 100 units at 50 a second
		{"0 0 0", "0 90 0", "45", 6.0f},  // in place: yaw 0 - 90 wraps to 270 degrees
		{"100 0 0", "0 0 0", "0", 0.0f},  // no speed: the step ends at once
	};
	for (const Case &c : cases)
	{
		CPathKeyFrame *pFirst = Key("first", "0 0 0", "second", c.pszSpeed);
		CPathKeyFrame *pSecond = Key("second", c.pszOrigin2, "", c.pszSpeed, c.pszAngles2);
		pSecond->Activate();
		pFirst->Activate();
		EXPECT_EQ(pFirst->m_pNextKey.Get(), pSecond);
		EXPECT_EQ(pSecond->m_pPrevKey.Get(), pFirst);
		EXPECT_EQ(pSecond->m_pNextKey.Get(), nullptr);
		EXPECT_FLOAT_EQ(pFirst->m_flNextTime, c.flNextTime) << c.pszOrigin2 << " / " << c.pszAngles2;
		// A positive direction gives the next key, a negative one the previous key, and 0 the key
		// itself.
		EXPECT_EQ(pFirst->KeyInDirection(1), pSecond);
		EXPECT_EQ(pSecond->KeyInDirection(-1), pFirst);
		EXPECT_EQ(pSecond->KeyInDirection(0), pSecond);
		// Without this, the next round's search for "second" could find the key of this round.
		gEntList.Clear();
	}
}

TEST_F(KeyframedMoverTest, ANextKeyThatIsNoKeyFrameEndsTheChainAndAMoverAloneNeverStarts)
{
	// The name does exist, so the lookup finds an entity; it is the entity's type that makes it
	// unfit as a key.
	Spawn<CBaseEntity>("logic_auto", {{"targetname", "notakey"}});
	CBaseMoveBehavior *pMover = Mover("notakey");
	ASSERT_NE(pMover, nullptr);
	pMover->Activate();
	EXPECT_EQ(pMover->m_pNextKey.Get(), nullptr);
	EXPECT_FALSE(pMover->IsMoving());
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), nullptr);
	EXPECT_LT(pMover->m_flMoveDoneTime, 0.0f) << "no move-done is left pending";
}

TEST_F(KeyframedMoverTest, TheMoverStepsKeyByKeyAndTurnsAroundAtTheEnd)
{
	CPathKeyFrame *pMiddle = Key("middle", "100 0 0", "last");
	CPathKeyFrame *pLast = Key("last", "100 50 0", "");
	CBaseMoveBehavior *pMover = Mover("middle");
	ASSERT_NE(pMover, nullptr);
	EXPECT_EQ(pMover->GetMoveType(), MOVETYPE_PUSH);
	// The mover comes last because its first step begins during activation and already looks one
	// key beyond its target: "middle" must know "last" by then. The casts give the braced list a
	// single element type.
	for (CBaseEntity *pEntity : {static_cast<CBaseEntity *>(pLast), static_cast<CBaseEntity *>(pMiddle),
								 static_cast<CBaseEntity *>(pMover)})
		pEntity->Activate();

	EXPECT_EQ(pMover->m_iDirection, 1);
	EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pMover);
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pMiddle);
	// Where no key lies before the current one, the current key fills that place too.
	EXPECT_EQ(pMover->m_pPreKeyFrame.Get(), pMover) << "no key before the first";
	EXPECT_EQ(pMover->m_pPostKeyFrame.Get(), pLast);
	EXPECT_FLOAT_EQ(pMover->m_flAnimEndTime, 2.0f);
	EXPECT_FLOAT_EQ(pMover->m_flMoveDoneTime, 2.0f) << "the step's end replaces the half-second wait";
	// Despite its name the field holds seconds per unit: 2 s over 100 units is 0.02.
	EXPECT_FLOAT_EQ(pMover->m_flAverageSpeedAcrossFrame, 2.0f / 100.0f);

	// 134 ticks are 2.01 s, just past the end of the first step at 2 s.
	Run(pMover, 2.01f);
	EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pMiddle);
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pLast);
	EXPECT_NEAR(pMover->m_flAnimEndTime - pMover->m_flAnimStartTime, 1.0f, 1e-4f) << "50 units at 50 a second";

	// 67 more ticks bring the clock to about 3.015 s, past the end of the one-second step from
	// "middle" to "last".
	Run(pMover, 1.0f);
	EXPECT_EQ(pMover->m_iDirection, -1) << "the end of the chain turns the walk around";
	EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pLast);
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pMiddle);
	// The "last" key leads nowhere and so has no forward step of its own; the way back takes as
	// long as the way there, 50 units at 50 a second.
	EXPECT_NEAR(pMover->m_flAnimEndTime - pMover->m_flAnimStartTime, 1.0f, 1e-4f);
}

TEST_F(KeyframedMoverTest, ALoadedMoverGoesOnWithTheStepItWasSavedIn)
{
	struct Case
	{
		const char *pszWhat;
		// The times follow from steps of 2 s and 1 s. After 1 s the mover is half way through the
		// first step, which ends at 2. After 3.5 s it has turned round at 3 and is half way
		// through the step back, which ends at 4.
		float flRunFor;
		int iDirection;
		const char *pszCurrent;
		const char *pszTarget;
		float flAnimEndTime;
	};
	// Half way to the middle key; half way back from the last key.
	const Case cases[] = {
		{"forward", 1.0f, 1, "mover", "middle", 2.0f},
		{"backward", 3.5f, -1, "last", "middle", 4.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		CPathKeyFrame *pMiddle = Key("middle", "100 0 0", "last");
		CPathKeyFrame *pLast = Key("last", "100 50 0", "");
		CBaseMoveBehavior *pMover = Mover("middle");
		ASSERT_NE(pMover, nullptr);
		for (CBaseEntity *pEntity : {static_cast<CBaseEntity *>(pLast), static_cast<CBaseEntity *>(pMiddle),
									 static_cast<CBaseEntity *>(pMover)})
			pEntity->Activate();
		Run(pMover, c.flRunFor);
		CWorldSave save;
		save.SaveLoadAndActivate();

		auto *pLoaded = dynamic_cast<CBaseMoveBehavior *>(gEntList.FindEntityByName(nullptr, "mover"));
		ASSERT_NE(pLoaded, nullptr);
		EXPECT_EQ(pLoaded->m_iDirection, c.iDirection);
		// Looked up again by name, because the loaded mover has to point at the loaded keys and
		// not at those from before the save.
		EXPECT_EQ(pLoaded->m_pCurrentKeyFrame.Get(), gEntList.FindEntityByName(nullptr, c.pszCurrent));
		EXPECT_EQ(pLoaded->m_pTargetKeyFrame.Get(), gEntList.FindEntityByName(nullptr, c.pszTarget));
		// A step begins on the tick that ended the one before, so its end can lie up to about a
		// tick late; 0.02 s covers a tick of 0.015 s.
		EXPECT_NEAR(pLoaded->m_flAnimEndTime, c.flAnimEndTime, 0.02f);
		EXPECT_NEAR(pLoaded->m_flMoveDoneTime, c.flAnimEndTime, 0.02f) << "the step ends when it would have";
		gEntList.Clear();
	}
}

TEST_F(KeyframedMoverTest, AStepWithoutSpeedEndsAtOnceEvenAsTheFirst)
{
	CPathKeyFrame *pNext = Key("next", "100 0 0", "");
	// Spawned directly because Mover would set a speed of 50, and this case needs the "MoveSpeed"
	// key to be absent.
	auto *pMover = Spawn<CBaseMoveBehavior>("move_keyframed",
											{{"targetname", "mover"}, {"origin", "0 0 0"}, {"NextKey", "next"}});
	ASSERT_NE(pMover, nullptr);
	pNext->Activate();
	pMover->Activate();
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pNext);
	// Exactly one tick: a step of no length must still end through the clock and not stay stuck
	// for want of a pending move-done.
	Run(pMover, 0.015f);
	EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pNext) << "the mover's own step takes no time";
}

TEST_F(KeyframedMoverTest, AHaltedStepKeepsItsTimeAndReversingGoesBackOverIt)
{
	CPathKeyFrame *pNext = Key("next", "100 0 0", "");
	CBaseMoveBehavior *pMover = Mover("next");
	ASSERT_NE(pMover, nullptr);
	pNext->Activate();
	pMover->Activate();
	// Sets the clock by hand to a quarter of the two-second step, so the halt has an exact time to
	// keep.
	pMover->m_flLocalTime = 0.5f;

	pMover->HaltMotion();
	EXPECT_FALSE(pMover->IsMoving());
	EXPECT_NEAR(pMover->m_flTimeIntoFrame, 0.5f, 1e-4f);
	// A halt drops the target and the pending move-done but keeps the time already spent, which is
	// all that BeginFrame needs to resume.
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), nullptr);
	EXPECT_LT(pMover->m_flMoveDoneTime, 0.0f);

	// Going backward swaps the ends of the step and mirrors the time: 2 - 0.5 = 1.5 s already
	// spent as seen from the far key, 0.5 s still to go. With the clock at 0.5, the step counts as
	// begun at -1 and ends at 1.
	ASSERT_TRUE(pMover->BeginFrame(-1));
	EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pNext) << "going back, the step runs from the far key";
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pMover);
	EXPECT_NEAR(pMover->m_flTimeIntoFrame, 1.5f, 1e-4f) << "the part of the step already behind, seen from the far key";
	EXPECT_NEAR(pMover->m_flAnimEndTime - pMover->m_flLocalTime, 0.5f, 1e-4f) << "back the way it came";
	EXPECT_NEAR(pMover->m_flLocalTime - pMover->m_flAnimStartTime, 1.5f, 1e-4f) << "begun that long ago";

	// Direction 0 leads to no other key, so no step can begin, and the one under way is stopped as
	// well.
	EXPECT_FALSE(pMover->BeginFrame(0));
	EXPECT_FALSE(pMover->IsMoving());
}

// A damaged save may hold any direction; only its sign counts, so a walk that
// cannot go back from the first key turns forward.
TEST_F(KeyframedMoverTest, ARestoredDirectionOfAnySizeTurnsAroundAtTheEnd)
{
	// INT_MIN has no positive counterpart in an int, so code that turned the walk round by
	// negating the value would overflow. The other two show that the size of a value is not
	// carried over.
	for (int iSaved : {-7, -2, INT_MIN})
	{
		SCOPED_TRACE(iSaved);
		CPathKeyFrame *pNext = Key("next", "100 0 0", "");
		CBaseMoveBehavior *pMover = Mover("next");
		ASSERT_NE(pMover, nullptr);
		pNext->Activate();
		pMover->Activate();
		pMover->HaltMotion();
		pMover->m_iDirection = iSaved;
		// Called by hand, as if a step had just ended. Nothing lies behind the first key, so the
		// walk must turn to exactly 1 and begin the step to "next".
		pMover->MoveDone();
		EXPECT_EQ(pMover->m_iDirection, 1);
		EXPECT_EQ(pMover->m_pCurrentKeyFrame.Get(), pMover);
		EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), pNext);
		gEntList.Clear();
	}
}

TEST_F(KeyframedMoverTest, ARemovedKeyEndsTheWalkInsteadOfLeavingADanglingLink)
{
	CPathKeyFrame *pNext = Key("next", "100 0 0", "");
	CBaseMoveBehavior *pMover = Mover("next");
	ASSERT_NE(pMover, nullptr);
	pNext->Activate();
	pMover->Activate();
	// The key is deleted at once, in the middle of the step toward it. The links are handles, so
	// they read as null afterwards instead of pointing at freed memory.
	UTIL_RemoveImmediate(pNext);

	EXPECT_EQ(pMover->m_pNextKey.Get(), nullptr);
	// Runs past the 2 s at which the step would have ended, the moment when the missing key is
	// noticed.
	Run(pMover, 2.01f);
	EXPECT_FALSE(pMover->IsMoving());
	EXPECT_EQ(pMover->m_pTargetKeyFrame.Get(), nullptr);
}

TEST(KeyframeDescriptions, TheKeyAndTheMoverSaveEveryFieldAndTakeTheirKeys)
{
	// Each row gives the field, its type and the map key that sets it; nullptr marks a field that
	// is saved but cannot be set from the map.
	constexpr DataDescFieldCase keyFields[] = {
		{"m_Origin", FIELD_VECTOR, nullptr},     {"m_Angles", FIELD_VECTOR, nullptr},
		{"m_qAngle", FIELD_QUATERNION, nullptr}, {"m_iNextKey", FIELD_STRING, "NextKey"},
		{"m_flNextTime", FIELD_FLOAT, nullptr},  {"m_pNextKey", FIELD_EHANDLE, nullptr},
		{"m_pPrevKey", FIELD_EHANDLE, nullptr},  {"m_flSpeed", FIELD_FLOAT, "MoveSpeed"},
	};
	ExpectDataDescFields(CPathKeyFrame::m_DataMap, "CPathKeyFrame", &CLogicalEntity::m_DataMap, keyFields);
	// The rows show only that the listed fields exist. The count also catches a field added to the
	// description but not to this list.
	EXPECT_EQ(CPathKeyFrame::m_DataMap.m_nEntries, static_cast<int>(std::size(keyFields)));

	constexpr DataDescFieldCase moverFields[] = {
		{"m_iPositionInterpolator", FIELD_INTEGER, "PositionInterpolator"},
		{"m_iRotationInterpolator", FIELD_INTEGER, "RotationInterpolator"},
		{"m_flAnimStartTime", FIELD_FLOAT, nullptr},
		{"m_flAnimEndTime", FIELD_FLOAT, nullptr},
		{"m_flAverageSpeedAcrossFrame", FIELD_FLOAT, nullptr},
		{"m_pCurrentKeyFrame", FIELD_EHANDLE, nullptr},
		{"m_pTargetKeyFrame", FIELD_EHANDLE, nullptr},
		{"m_pPreKeyFrame", FIELD_EHANDLE, nullptr},
		{"m_pPostKeyFrame", FIELD_EHANDLE, nullptr},
		{"m_flTimeIntoFrame", FIELD_FLOAT, nullptr},
		{"m_iDirection", FIELD_INTEGER, nullptr},
		{"m_bActivated", FIELD_BOOLEAN, nullptr},
	};
	// The mover's description continues in that of the key frame, so "NextKey" and "MoveSpeed"
	// reach it from there and are absent from its own rows.
	ExpectDataDescFields(CBaseMoveBehavior::m_DataMap, "CBaseMoveBehavior", &CPathKeyFrame::m_DataMap, moverFields);
	EXPECT_EQ(CBaseMoveBehavior::m_DataMap.m_nEntries, static_cast<int>(std::size(moverFields)));
}

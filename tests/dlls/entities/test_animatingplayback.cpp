// An animated entity playing its model's sequences: the cycle step and when a
// sequence counts as finished, the frame advance's clock, sequence resets,
// event dispatch and its timing, pose parameters, root motion and the save
// fix-up of a sequence the model lost.
#include "animatingmodelfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "game_shared/animation/sequencelinearmotion.h"
#include "support/testsupport.h"

#include <climits>
#include <cmath>
#include <vector>

using namespace animatingtest;

// Puts an animated entity on a known model sequence, moves its cycle or the game clock, and
// compares the cycle, the finished flag and the recorded events with worked-out numbers.
// AdvanceCycle takes a cycle fraction outright, while the frame advance takes its step from the
// clock, so those tests move the shared time first. Event tests advance before they call
// FireAnimationEvents, because that call covers the window from m_flLastEventCheck up to the
// present cycle. The save tests find their entity again by name after SaveClearAndLoad and leave
// the old pointer alone.
ENTITY_FACTORY(test_recording_animating, CRecordingAnimating);

namespace
{
TEST_F(AnimatingModelTest, TheCycleStepWrapsALoopingSequenceAndHoldsAFinishedOne)
{
	struct Case
	{
		const char *pszName;
		int sequence;
		float start;
		float delta;
		float cycle;
		bool bFinished;
	};
	// From 0.75 a step of 0.5 gives 1.25: the looping sequence wraps to 0.25, the other is held at
	// 0.999, just short of a full cycle. From 0.1 a step of -0.3 gives -0.2, which the looping
	// sequence keeps as it is and the other clamps to 0. Leaving the 0 to 1 range at either end
	// sets the finished flag, even on a looping sequence.
	const Case cases[] = {
		{"looping past its end", TICKER_STILL, 0.75f, 0.5f, 0.25f, true},
		{"not looping past its end", TICKER_ONCE, 0.75f, 0.5f, 0.999f, true},
		{"looping backwards keeps the sign", TICKER_STILL, 0.1f, -0.3f, -0.2f, true},
		{"not looping backwards", TICKER_ONCE, 0.1f, -0.3f, 0.0f, true},
		{"inside the sequence", TICKER_STILL, 0.1f, 0.3f, 0.4f, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		CRecordingAnimating *pEntity = Animated(TICKER, c.sequence);
		pEntity->SetCycle(c.start);
		pEntity->AdvanceCycle(c.delta);
		EXPECT_NEAR(pEntity->GetCycle(), c.cycle, 1e-5f);
		EXPECT_EQ(pEntity->IsSequenceFinished(), c.bFinished);
		UTIL_Remove(pEntity);
	}
}

// The last visible cycle is 1 minus the fade-out as a share of the duration: 1 - 0.2 / 1.0 = 0.8.
// The two steps land on either side of it, at 0.79 and 0.81, so the flag turns on before the cycle
// reaches its end.
TEST_F(AnimatingModelTest, ANonLoopingSequenceIsFinishedOnceItsFadeOutBegins)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_ONCE);
	ASSERT_NEAR(pEntity->SequenceDuration(TICKER_ONCE), 1.0f, 1e-5f);
	ASSERT_NEAR(pEntity->GetSequenceFadeOutTime(TICKER_ONCE), 0.2f, 1e-6f);
	EXPECT_NEAR(pEntity->LastVisibleCycle(TICKER_ONCE), 0.8f, 1e-5f);
	pEntity->AdvanceCycle(0.79f);
	EXPECT_FALSE(pEntity->IsSequenceFinished());
	pEntity->AdvanceCycle(0.02f);
	EXPECT_TRUE(pEntity->IsSequenceFinished());
	EXPECT_NEAR(pEntity->GetCycle(), 0.81f, 1e-5f) << "the cycle itself goes on";
}

TEST_F(AnimatingModelTest, TheFrameAdvanceStepsByTheClockAtMostAFifthOfASecond)
{
	struct Case
	{
		const char *pszName;
		float seconds;
		float cycle;
	};
	// The still sequence runs one cycle a second, so seconds and cycles are the same number here.
	// Five seconds count as 0.2, and a step under a thousandth is not taken at all.
	const Case cases[] = {
		{"a tenth of a second", 0.1f, 0.1f},
		{"idle for five seconds", 5.0f, 0.2f},
		{"within a thousandth", 0.0005f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL);
		const float before = pEntity->m_flAnimTime;
		Advance(pEntity, c.seconds);
		EXPECT_NEAR(pEntity->GetCycle(), c.cycle, 1e-4f);
		// A cycle above 0 in the table marks the cases where a step was taken. After the five idle
		// seconds the animation time still equals the current time, so the 4.8 seconds cut off are
		// dropped and not caught up later.
		EXPECT_EQ(pEntity->m_flAnimTime, c.cycle > 0.0f ? m_Globals.m_flCurTime : before);
		UTIL_Remove(pEntity);
	}
}

TEST_F(AnimatingModelTest, TheFrameAdvanceFinishesANonLoopingSequenceOnceItsFadeOutBegins)
{
	struct Case
	{
		const char *m_pszName;
		int m_nSequence;
		float m_flSeconds;
		float m_flCycle;
		bool m_bFinished;
	};
	// From 0.7 the steps reach 0.75 and 0.85, below and above the last visible cycle of 0.8. The
	// looping sequence at 0.85 shows that the fade-out rule does not apply to it; a looping
	// sequence counts as finished once it wraps.
	const Case cases[] = {
		{"not looping, before its fade-out", TICKER_ONCE, 0.05f, 0.75f, false},
		{"not looping, inside its fade-out", TICKER_ONCE, 0.15f, 0.85f, true},
		{"looping, at the same cycle", TICKER_STILL, 0.15f, 0.85f, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CRecordingAnimating *pEntity = Animated(TICKER, c.m_nSequence);
		pEntity->SetCycle(0.7f);
		Advance(pEntity, c.m_flSeconds);
		EXPECT_NEAR(pEntity->GetCycle(), c.m_flCycle, 1e-4f);
		EXPECT_EQ(pEntity->IsSequenceFinished(), c.m_bFinished);
		UTIL_Remove(pEntity);
	}
}

TEST_F(AnimatingModelTest, TheFrameAdvanceTakesTheSequencesGroundSpeed)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_WALK);
	// A wrong speed is planted so that the check fails unless the advance itself writes the
	// sequence's own speed.
	pEntity->SetGroundSpeed(5.0f);
	Advance(pEntity, 0.1f);
	EXPECT_EQ(pEntity->GetGroundSpeed(), pEntity->SequenceGroundSpeed(BIPED_WALK));
	// The walk lasts 29/30 of a second, so a tenth of a second covers 0.1 * 30 / 29, about 0.1034
	// of the cycle.
	EXPECT_NEAR(pEntity->GetCycle(), 0.1f * 30.0f / 29.0f, 1e-4f);
}

TEST_F(AnimatingModelTest, TheFrameAdvanceStepsASequenceTheModelLacksAtTenCyclesASecond)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL);
	// The ticker has no sequence 7; the setter takes the number without correcting it, which
	// leaves the advance to cope with it.
	pEntity->SetSequence(7);
	pEntity->SetGroundSpeed(5.0f);
	// At ten cycles a second 0.05 s makes half a cycle. A tenth of a second would make a whole
	// one, and the wrap would hide the rate.
	Advance(pEntity, 0.05f);
	EXPECT_NEAR(pEntity->GetCycle(), 0.5f, 1e-4f);
	EXPECT_EQ(pEntity->GetGroundSpeed(), 0.0f);
}

TEST_F(AnimatingModelTest, TwoAdvancesWithinAThousandthOfASecondChangeNothing)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL);
	Advance(pEntity, 0.1f);
	const float cycle = pEntity->GetCycle();
	const float animTime = pEntity->m_flAnimTime;
	// The clock has moved by 0.0008 s, under the thousandth that a step needs. The animation time
	// must stay behind together with the cycle, or the skipped time would be marked as played.
	Advance(pEntity, 0.0008f);
	EXPECT_EQ(pEntity->GetCycle(), cycle);
	EXPECT_EQ(pEntity->m_flAnimTime, animTime);
}

TEST_F(AnimatingModelTest, ResettingTheSequenceAlreadyPlayingRestartsOnlyANonLoopingOne)
{
	struct Case
	{
		const char *pszName;
		int sequence;
		bool bRestarts;
	};
	const Case cases[] = {{"looping", TICKER_STILL, false}, {"not looping", TICKER_ONCE, true}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		CRecordingAnimating *pEntity = Animated(TICKER, c.sequence);
		// The cycle, the flag and the rate are set to values that a restart would replace, so a
		// reset that leaves the looping sequence alone shows in all three.
		pEntity->SetCycle(0.999f);
		pEntity->m_bSequenceFinished = true;
		pEntity->SetPlaybackRate(2.0f);
		const int parity = pEntity->m_nNewSequenceParity;
		const int eventsParity = pEntity->m_nResetEventsParity;
		pEntity->ResetSequence(c.sequence);
		EXPECT_EQ(pEntity->GetCycle(), c.bRestarts ? 0.0f : 0.999f);
		EXPECT_EQ(pEntity->GetPlaybackRate(), c.bRestarts ? 1.0f : 2.0f);
		// The parities are counters of three bits: a restart adds one and 7 goes back to 0. The
		// change of value tells of a restart even when the sequence number stays the same.
		EXPECT_EQ(pEntity->m_nNewSequenceParity, c.bRestarts ? (parity + 1) & 7 : parity);
		EXPECT_EQ(pEntity->m_nResetEventsParity, c.bRestarts ? (eventsParity + 1) & 7 : eventsParity);
		EXPECT_EQ(pEntity->IsSequenceFinished(), !c.bRestarts);
		UTIL_Remove(pEntity);
	}
}

TEST_F(AnimatingModelTest, AnEventAtTheEndOfAFinishedSequenceFiresOnce)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_ONCE);
	// Eight steps of 0.2 s make 1.6 s for a sequence of one second. The later thinks run on a
	// finished sequence and would add a second event if its window opened again.
	for (int think = 0; think < 8; ++think)
	{
		Advance(pEntity, 0.2f);
		pEntity->FireAnimationEvents(pEntity);
	}
	ASSERT_EQ(pEntity->m_Events.size(), 1u);
	EXPECT_EQ(pEntity->m_Events[0].m_nEvent, 100);
	EXPECT_EQ(pEntity->m_flLastEventCheck, 1.01f) << "the window of a finished sequence reaches past its end";
}

TEST_F(AnimatingModelTest, ALoopingWindowAcrossTheEndFiresBothEventsTheEarlierTimedEarlier)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_LOOP);
	pEntity->SetCycle(0.9f);
	// The window must start where the cycle starts. The step then takes 0.9 to 1.1, which wraps to
	// 0.1, and the window holds both 0.95 and 0.05.
	pEntity->m_flLastEventCheck = 0.9f;
	Advance(pEntity, 0.2f);
	ASSERT_NEAR(pEntity->GetCycle(), 0.1f, 1e-4f);
	pEntity->FireAnimationEvents(pEntity);
	// In the sequence's event order: 0.05 first, then 0.95 of the loop before.
	ASSERT_EQ(pEntity->m_Events.size(), 2u);
	const ReceivedEvent &late = pEntity->m_Events[0];
	const ReceivedEvent &early = pEntity->m_Events[1];
	EXPECT_EQ(late.m_nEvent, 101);
	EXPECT_EQ(early.m_nEvent, 102);
	// At the present cycle of 0.1, event 0.05 lies 0.05 s back and event 0.95 lies 0.15 s back,
	// across the wrap. The order of the list does not follow time, so a receiver that cares must
	// compare the event times.
	EXPECT_NEAR(late.m_flEventTime - early.m_flEventTime, 0.1f, 1e-4f) << "0.95 fell a tenth of a second before 0.05";

	pEntity->SetPlaybackRate(0.0f);
	// With the window put back to 0 and the cycle at 0.1, the event at 0.05 lies inside it again;
	// the playback rate of 0 is what keeps it from firing.
	pEntity->m_flLastEventCheck = 0.0f;
	pEntity->FireAnimationEvents(pEntity);
	EXPECT_EQ(pEntity->m_Events.size(), 2u) << "a stopped sequence fires nothing";
	EXPECT_EQ(pEntity->m_flLastEventCheck, 0.0f) << "and keeps its window";
}

TEST_F(AnimatingModelTest, PoseParametersByNameAndIndex)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	// The lookup ignores case: the parameter is set below as "aim_yaw" and is found here in
	// capitals.
	EXPECT_EQ(pEntity->FindPoseParameter("AIM_YAW"), 1);
	EXPECT_EQ(pEntity->FindPoseParameter("lean_pitch"), -1);
	// An index outside the stored range gives the value back unchanged, while a stored slot that
	// the model does not use gives 0. The return value alone therefore does not tell whether
	// anything was set.
	EXPECT_EQ(pEntity->SetPoseParameterByIndex(-1, 5.0f), 5.0f);
	EXPECT_EQ(pEntity->SetPoseParameterByIndex(MAXSTUDIOPOSEPARAM, 5.0f), 5.0f) << "past the stored parameters";
	EXPECT_EQ(pEntity->SetPoseParameterByIndex(MAXSTUDIOPOSEPARAM - 1, 5.0f), 0.0f) << "one the model lacks";
	EXPECT_EQ(pEntity->GetPoseParameterByIndex(-1), 0.0f);
	EXPECT_EQ(pEntity->GetPoseParameterByIndex(MAXSTUDIOPOSEPARAM), 0.0f);
	EXPECT_NEAR(pEntity->SetPoseParameter("aim_yaw", 22.5f), 22.5f, 0.01f);
	// The entity keeps the parameter as a fraction from 0 to 1, here 0.75 for 22.5, and turns it
	// back into the model's units on reading.
	EXPECT_NEAR(pEntity->GetPoseParameterEncoded(1), 0.75f, 1e-4f);
	EXPECT_NEAR(pEntity->GetPoseParameter("aim_yaw"), 22.5f, 0.01f);
	EXPECT_TRUE(pEntity->SequenceHasPoseParameter(BIPED_WALK, "move_x"));
	EXPECT_FALSE(pEntity->SequenceHasPoseParameter(BIPED_WALK, "aim_yaw"));
}

TEST_F(AnimatingModelTest, AFreshEntityStandsStillUntilItsSequenceIsReset)
{
	auto *pEntity = static_cast<CBaseAnimating *>(Create("test_recording_animating"));
	EXPECT_EQ(pEntity->GetPlaybackRate(), 0.0f);
	pEntity->SetCycle(0.25f);
	// A tenth of a second is well over the smallest step, so the cycle is not held merely because
	// too little time went by.
	m_Globals.m_flCurTime += 0.1f;
	pEntity->StudioFrameAdvance();
	EXPECT_EQ(pEntity->GetCycle(), 0.25f);
}

TEST_F(AnimatingModelTest, ASequenceWithoutRootMotionHasNoMotionYaw)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	// 99999 stands for "no yaw" and is no angle to turn by; a caller has to test for it first. The
	// distance has no such mark and is plainly 0.
	EXPECT_EQ(pEntity->GetSequenceMotionYaw(BIPED_IDLE), 99999.0f);
	EXPECT_EQ(pEntity->GetSequenceMotionDistance(BIPED_IDLE), 0.0f);
}

TEST_F(AnimatingModelTest, TheMotionOfASequenceOutsideTheModelIsNoneAndReported)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	ResetSequenceLinearMotionReports();
	testsupport::CSpewCapture capture;
	// The vector starts with other numbers, so the zeros below prove that the call writes its
	// output even for a bad sequence.
	Vector motion(1.0f, 2.0f, 3.0f);
	pEntity->GetSequenceLinearMotion(1000, &motion);
	EXPECT_EQ(motion, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_NE(capture.Text().find("Bad sequence (1000 out of"), std::string::npos) << capture.Text();
}

TEST_F(AnimatingModelTest, ModelQueriesAnswerFromTheBiped)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE);
	EXPECT_GE(pEntity->GetNumSequences(), 7);
	EXPECT_STREQ(pEntity->SequenceName(BIPED_WALK), "walk");
	EXPECT_STREQ(pEntity->SequenceName(-1), "Not Found!");
	EXPECT_EQ(pEntity->FindSequence("gesture_wave"), BIPED_GESTURE_WAVE);
	EXPECT_EQ(pEntity->SequenceActivity(BIPED_WALK), ACT_WALK);
	EXPECT_EQ(pEntity->SelectSequenceForActivity(ACT_WALK), BIPED_WALK);
	EXPECT_TRUE(pEntity->IsSequenceLooping(BIPED_IDLE));
	EXPECT_FALSE(pEntity->IsSequenceLooping(BIPED_GESTURE_WAVE));
	EXPECT_NEAR(pEntity->SequenceDuration(BIPED_WALK), 29.0f / 30.0f, 1e-4f);
	EXPECT_EQ(pEntity->FindBodygroupByName("helmet"), 1);
	pEntity->SetBodygroup(1, 1);
	EXPECT_EQ(pEntity->GetBodygroup(1), 1);
	// One integer packs the choices of the body groups together, so choosing 1 in group 1 reads as
	// 3 here and not as 1.
	EXPECT_EQ(pEntity->m_nBody, 3);

	auto *pBare = static_cast<CRecordingAnimating *>(Create("test_recording_animating"));
	EXPECT_STREQ(pBare->SequenceName(0), "No model!");
	// Without a model a sequence lasts a tenth of a second, which agrees with the cycle rate of 10
	// below.
	EXPECT_NEAR(pBare->SequenceDuration(0), 0.1f, 1e-6f);
	EXPECT_EQ(pBare->GetSequenceCycleRate(0), 10.0f);
}

TEST_F(AnimatingModelTest, ASequenceTheModelLostRestoresAsTheFirst)
{
	CRecordingAnimating *pEntity = Animated(TICKER, TICKER_STILL, "ticker");
	pEntity->SetSequence(7);
	SaveClearAndLoad();
	auto *pLoaded = static_cast<CBaseAnimating *>(gEntList.FindEntityByName(nullptr, "ticker"));
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->GetSequence(), 0);
}

TEST_F(AnimatingModelTest, AnEntityWithIKComesBackWithAnEmptyIKState)
{
	CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE, "walker");
	pEntity->EnsureIK();
	// The second entity gets no IK before the save, which shows that loading brings it back just
	// where it was.
	Animated(BIPED, BIPED_IDLE, "stander");
	SaveClearAndLoad();
	auto *pWalker = static_cast<CBaseAnimating *>(gEntList.FindEntityByName(nullptr, "walker"));
	auto *pStander = static_cast<CBaseAnimating *>(gEntList.FindEntityByName(nullptr, "stander"));
	ASSERT_TRUE(pWalker && pStander);
	EXPECT_TRUE(pWalker->HasIK());
	EXPECT_FALSE(pStander->HasIK());
}

TEST_F(AnimatingModelTest, ARestoredIKFrameCountAtTheEndOfTheIntRangeStartsAgainAtZero)
{
	struct Case
	{
		int m_nSaved;
		int m_nAfterSetup;
	};
	// Adding one to INT_MAX would overflow a signed int, so the count goes to 0 there. One below
	// the limit still takes an ordinary step, as does 5.
	const Case cases[] = {{INT_MAX, 0}, {INT_MAX - 1, INT_MAX}, {5, 6}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSaved);
		CRecordingAnimating *pEntity = Animated(BIPED, BIPED_IDLE, "walker");
		pEntity->EnsureIK();
		pEntity->m_iIKCounter = c.m_nSaved;
		SaveClearAndLoad();
		auto *pWalker = static_cast<CBaseAnimating *>(gEntList.FindEntityByName(nullptr, "walker"));
		ASSERT_NE(pWalker, nullptr);
		ASSERT_TRUE(pWalker->HasIK());
		std::vector<Matrix3x4> bones(MAX_POSED_BONES);
		pWalker->SetupBones(bones.data(), BONE_MASK_SERVER);
		EXPECT_EQ(pWalker->m_iIKCounter, c.m_nAfterSetup);
		UTIL_Remove(pWalker);
		// Removal only queues the entity. The queue is emptied here because the next pass creates
		// another "walker" and looks it up by name, and a leftover could be found in its place.
		gEntList.CleanupDeleteList();
	}
}
} // namespace

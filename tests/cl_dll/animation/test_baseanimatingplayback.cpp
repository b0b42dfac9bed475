// The animated entity's playback: both cycle advances, cycles brought back
// into range, parities, the client-side animation list, sequence transitions
// and the mouth.
#include "baseanimatingfixture.h"

#include <cmath>

namespace
{
using namespace baseanimatingtest;

TEST_F(BaseAnimatingTest, WrapOrClampCycleKeepsEveryCycleInRange)
{
	// A looping cycle keeps its place within the loop, so -1.5 becomes 0.5 and exactly 1.0 becomes
	// 0.0. A cycle that does not loop is held between 0 and 0.999, which keeps it below 1.
	const struct
	{
		float m_flCycle;
		bool m_bLooping;
		float m_flExpected;
	} cases[] = {{1.25f, true, 0.25f}, {-0.25f, true, 0.75f}, {-1.5f, true, 0.5f}, {1.0f, true, 0.0f},
				 {1.25f, false, 0.999f}, {-0.25f, false, 0.0f}, {0.5f, false, 0.5f}};
	for (const auto &c : cases)
		EXPECT_FLOAT_EQ(C_BaseAnimating::WrapOrClampCycle(c.m_flCycle, c.m_bLooping), c.m_flExpected)
			<< c.m_flCycle << " looping " << c.m_bLooping;
}

TEST_F(BaseAnimatingTest, FrameAdvanceAtAnimationTimeZeroOnlyStampsTheTime)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	// Time 0 marks an entity that has not been animated yet. Measuring from it would advance the
	// cycle by the whole running time, so the first call sets the time and returns 0.
	pEntity->m_flAnimTime = 0.0f;
	pEntity->m_flCycle = 0.3f;
	EXPECT_EQ(pEntity->FrameAdvance(0.0f), 0.0f);
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.3f);
	EXPECT_FLOAT_EQ(pEntity->m_flAnimTime, m_Globals.m_flCurTime);
	EXPECT_EQ(pEntity->FrameAdvance(0.0f), 0.0f) << "within 0.001 s nothing advances";
	// Now a real interval has passed since the stamp: 0.25 s of this one-second sequence takes the
	// cycle from 0.3 to 0.55.
	m_Globals.m_flCurTime += 0.25f;
	EXPECT_FLOAT_EQ(pEntity->FrameAdvance(0.0f), 0.25f);
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.55f);
}

TEST_F(BaseAnimatingTest, TheTwoAdvancesHoldANonLoopingSequenceAtItsEnd)
{
	// Both advances stop the cycle at the end, but just StudioFrameAdvance also marks the sequence
	// as finished. Code that waits for IsSequenceFinished cannot rely on FrameAdvance for it.
	const struct
	{
		bool m_bStudio;
		bool m_bFinished;
	} cases[] = {{true, true}, {false, false}};
	for (const auto &c : cases)
	{
		auto *pEntity = Animated(1);
		pEntity->m_nSequence = kOnce;
		pEntity->m_flCycle = 0.9f;
		// StudioFrameAdvance derives its interval from this time, whereas FrameAdvance is given
		// the same 0.15 s directly. Either way 0.9 + 0.15 passes the end, and the cycle is held at
		// exactly 1.0, not at the 0.999 of WrapOrClampCycle.
		pEntity->m_flAnimTime = m_Globals.m_flCurTime - 0.15f;
		if (c.m_bStudio)
			pEntity->StudioFrameAdvance();
		else
			pEntity->FrameAdvance(0.15f);
		EXPECT_FLOAT_EQ(pEntity->m_flCycle, 1.0f) << c.m_bStudio;
		EXPECT_EQ(pEntity->IsSequenceFinished(), c.m_bFinished) << c.m_bStudio;
		pEntity->Release();
	}
}

TEST_F(BaseAnimatingTest, StudioFrameAdvanceAfterALongPauseAdvancesAtMostAFifthOfASecond)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	pEntity->m_flCycle = 0.1f;
	// A whole second behind. Uncapped, the looping cycle would come round to 0.1 again; with the
	// cap of 0.2 s it reaches 0.3.
	pEntity->m_flAnimTime = m_Globals.m_flCurTime - 1.0f;
	pEntity->StudioFrameAdvance();
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.3f);
	// The time moves all the way to now, so the 0.8 s left out is dropped and not made up in later
	// frames.
	EXPECT_FLOAT_EQ(pEntity->m_flAnimTime, m_Globals.m_flCurTime);
}

TEST_F(BaseAnimatingTest, ABackwardLoopingCycleWrapsIntoRange)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	pEntity->m_flCycle = 0.1f;
	// Played backwards, 0.1 - 0.15 = -0.05 wraps to 0.95, and the second advance takes that on to
	// 0.8.
	pEntity->m_flPlaybackRate = -1.0f;
	pEntity->m_flAnimTime = m_Globals.m_flCurTime - 0.15f;
	pEntity->FrameAdvance(0.15f);
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.95f);
	// Set back once more so that the second advance also sees 0.15 s.
	pEntity->m_flAnimTime = m_Globals.m_flCurTime - 0.15f;
	pEntity->StudioFrameAdvance();
	EXPECT_NEAR(pEntity->m_flCycle, 0.8f, 1e-5f);
}

TEST_F(BaseAnimatingTest, ResetSequenceInfoWrapsTheParities)
{
	auto *pEntity = Animated(1);
	// A sequence below 0 is replaced by sequence 0. The parities start at 7, their highest value,
	// so that one more step has to wrap to 0; the playback rate of 3 returns to 1.
	pEntity->m_nSequence = -1;
	pEntity->m_nNewSequenceParity = 7;
	pEntity->m_nResetEventsParity = 7;
	pEntity->m_flPlaybackRate = 3.0f;
	pEntity->ResetSequenceInfo();
	EXPECT_EQ(pEntity->m_nSequence, 0);
	EXPECT_EQ(pEntity->m_nNewSequenceParity, 0);
	EXPECT_EQ(pEntity->m_nResetEventsParity, 0);
	EXPECT_EQ(pEntity->m_flPlaybackRate, 1.0f);
}

TEST_F(BaseAnimatingTest, TheClientSideListAdvancesOnlyClientSideAnimatedEntities)
{
	auto *pEntity = Animated(1);
	pEntity->m_nSequence = kIdle;
	auto *pServerAnimated = Animated(2);
	pServerAnimated->m_nSequence = kIdle;
	// Put on the list by hand but without client-side animation, to show that being listed is not
	// enough to be advanced.
	pServerAnimated->AddToClientAnimList();
	pEntity->EnableClientSideAnimation();
	ASSERT_NE(pEntity->GetClientSideAnimationListIndex(), -1);
	// The entity has no animation time yet, so this pass stamps it and the cycle stays at 0. The
	// pass 0.1 s later is the first to move it.
	UpdateClientSideAnimations();
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.0f) << "the first advance only stamps the time";
	m_Globals.m_flCurTime += 0.1f;
	UpdateClientSideAnimations();
	EXPECT_FLOAT_EQ(pEntity->m_flCycle, 0.1f) << "a frame's time";
	EXPECT_FLOAT_EQ(pServerAnimated->m_flCycle, 0.0f) << "listed without client-side animation";
	pEntity->Release();
	// The one left is the entity listed by hand; it must be released too, or it would still be on
	// the list afterwards.
	EXPECT_EQ(ClientSideAnimationList().Count(), 1) << "a released entity leaves the list";
	pServerAnimated->Release();
}

TEST_F(BaseAnimatingTest, SequenceTransitionsFadeOutUnlessTheNewSequenceSnaps)
{
	// The fades are the same for all three sequences, so a missing transition in the cases below
	// comes from the snap or from the interpolate flag, not from a fade of zero length.
	SetFades(kIdle, 0.2f, 0.2f);
	SetFades(kOnce, 0.2f, 0.2f);
	SetFades(kSnap, 0.2f, 0.2f);
	const struct
	{
		int m_nNext;
		bool m_bInterpolate;
		size_t m_nRecords;
	} cases[] = {{kOnce, true, 2}, {kSnap, true, 1}, {kOnce, false, 1}};
	for (const auto &c : cases)
	{
		auto *pEntity = Animated(1);
		StudioHeader_t *pStudioHdr = pEntity->GetStudioHeader();
		const float now = m_Globals.m_flCurTime;
		// The first note leaves a single record, that of the current sequence. A change adds a
		// second one, with the old sequence fading out ahead of the current one in the list.
		pEntity->NoteSequenceChange(pStudioHdr, kIdle, 0.0f, 1.0f, now, false, true);
		pEntity->NoteSequenceChange(pStudioHdr, c.m_nNext, 0.0f, 1.0f, now + 0.1f, false, c.m_bInterpolate);
		ASSERT_EQ(pEntity->GetSequenceTransitions().size(), c.m_nRecords) << c.m_nNext;
		if (c.m_nRecords == 2)
		{
			// The old sequence was last noted 0.1 s earlier and fades over 0.2 s, so half its
			// weight is left.
			EXPECT_NEAR(pEntity->GetSequenceTransitions()[0].m_flWeight, 0.5f, 1e-4f) << "half way out";
			// At 0.35 s the fade of 0.2 s is long over, and the old record is removed.
			pEntity->NoteSequenceChange(pStudioHdr, c.m_nNext, 0.0f, 1.0f, now + 0.35f, false, true);
			EXPECT_EQ(pEntity->GetSequenceTransitions().size(), 1u) << "faded out";
		}
		pEntity->Release();
	}
}

TEST_F(BaseAnimatingTest, TheMouthFollowsTheVoiceAndItsHistoryHoldsTheLimitedLevel)
{
	auto *pEntity = Animated(1);
	pEntity->m_iv_flPoseParameter.Reset();
	const struct
	{
		unsigned char m_nLevel;
		float m_flStored;
	} cases[] = {{0, 0.0f}, {32, 0.5f}, {64, 1.0f}, {255, 1.0f}};
	// The level is divided by 64 and limited to 1, so 32 gives 0.5 and 255 gives 1.0 instead of
	// almost 4. The inner loop requires the same value in every history entry: neither the
	// unlimited level nor that of the row before may remain, as interpolation would bring it back.
	for (const auto &c : cases)
	{
		pEntity->m_MouthInfo.m_nMouthOpen = c.m_nLevel;
		pEntity->UpdateMouthController();
		EXPECT_FLOAT_EQ(pEntity->m_flPoseParameter[0], c.m_flStored) << int(c.m_nLevel);
		for (int n = 0; n < pEntity->m_iv_flPoseParameter.GetHistoryCount(); ++n)
			EXPECT_FLOAT_EQ(pEntity->m_iv_flPoseParameter.GetHistoryEntry(n)->m_Value[0], c.m_flStored)
				<< int(c.m_nLevel);
	}
}
} // namespace

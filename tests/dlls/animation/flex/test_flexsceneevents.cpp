// The actor's scene event list: decay, acceptance by type, flex animations
// with background weights and combo sides, expressions and their per-model
// overrides, removal, active scenes and the responses window.
#include "flexscenefixture.h"

#include "dlls/animation/flex/flexsceneconvars.h"
#include "dlls/animation/choreography/tracks/flexanimationtrack.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <cmath>

namespace
{
using namespace flexscenetest;

const char *const SPEAK_AND_TRIGGER =
	"  event speak \"line\" { time 0 2 param \"guide.hello\" }\n"
	"  event firetrigger \"open\" { time 0 -1 param \"1\" }\n";

// The track holds 1 from 0 to 10 s. The combo form adds a second curve, constant at 0.75, for a
// track that drives two controllers.
std::string FlexAnimationText(const char *pszController, bool bCombo = false)
{
	std::string text = "  event flexanimation \"anim\" { time 0 10 param \"\" flexanimations { \"";
	text += pszController;
	text += bCombo ? "\" combo { 0 1 10 1 } { 0 0.75 10 0.75 } } }\n" : "\" { 0 1 10 1 } } }\n";
	return text;
}

TEST_F(FlexSceneTest, EveryThinkKeepsNinetyFivePercentOfEachControllerValue)
{
	struct Case
	{
		int m_nThinks;
		float m_flValue;
	};
	// The values are powers of 0.95: two thinks leave 0.95 * 0.95 = 0.9025 and ten leave about
	// 0.5987. Each row starts again from 1 on a new face.
	const Case cases[] = {{0, 1.0f}, {1, 0.95f}, {2, 0.9025f}, {10, 0.5987f}};
	for (const Case &c : cases)
	{
		CBaseFlex *pFace = Face();
		pFace->SetFlexWeight(BIPED_RIGHT_LID_RAISER, 1.0f);
		for (int i = 0; i < c.m_nThinks; ++i)
			Think(pFace, nullptr, 0.0f);
		EXPECT_NEAR(pFace->GetFlexWeight(BIPED_RIGHT_LID_RAISER), c.m_flValue, 0.001f) << c.m_nThinks;
	}
}

TEST_F(FlexSceneTest, AFireTriggerIsRefusedThroughTheSceneAndASpeechIsKept)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene(SPEAK_AND_TRIGGER);
	// The capture must stand before the events are added, because the refusal prints its message
	// during AddSceneEvent.
	testsupport::CSpewCapture spew;
	pFace->AddSceneEvent(pScene, Event(pScene, 0));
	pFace->AddSceneEvent(pScene, Event(pScene, 1));
	ASSERT_EQ(pFace->m_ActiveEvents.size(), 1u);
	EXPECT_EQ(pFace->m_ActiveEvents[0].m_pEvent->GetType(), SPEAK);
	EXPECT_NE(spew.Text().find("CBaseFlex::AddSceneEvent:  event failed"), std::string::npos);
	Think(pFace, pScene, 0.5f);
	EXPECT_TRUE(pFace->m_ActiveEvents[0].m_bStarted);
}

TEST_F(FlexSceneTest, MissingSceneEventOrActorAddsNothing)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene(SPEAK_AND_TRIGGER);
	// This event belongs to a scene but was given no actor, which is the third way for an add to
	// be ignored.
	CChoreoEvent loose(pScene, SPEAK, "loose", "guide.hello");
	pFace->AddSceneEvent(nullptr, Event(pScene));
	pFace->AddSceneEvent(pScene, nullptr);
	pFace->AddSceneEvent(pScene, &loose);
	EXPECT_TRUE(pFace->m_ActiveEvents.empty());
}

TEST_F(FlexSceneTest, AForegroundFlexAnimationReachesItsTrackValueInTheFirstThink)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene(FlexAnimationText("right_lid_raiser"));
	pFace->AddSceneEvent(pScene, Event(pScene));
	EXPECT_FLOAT_EQ(pFace->m_ActiveEvents[0].m_flWeight, 1.0f);
	Think(pFace, pScene, 1.0f);
	// The controller is compared with the track's own evaluation, not with a fixed 1. The lower
	// bound of 0.9 keeps a track that evaluates to 0 from passing.
	const float value = Event(pScene)->GetTrack(0)->GetSideIntensity(1.0f, 0);
	EXPECT_GT(value, 0.9f);
	EXPECT_NEAR(pFace->GetFlexWeight(BIPED_RIGHT_LID_RAISER), value, 1e-4f);
}

TEST_F(FlexSceneTest, ABackgroundFlexAnimationYieldsToAForegroundOneAndComesBack)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pBackground = ActorScene(FlexAnimationText("right_lid_raiser"));
	pBackground->SetBackground(true);
	ChoreoScene *pForeground = ActorScene(FlexAnimationText("left_lid_raiser"));
	pFace->AddSceneEvent(pBackground, Event(pBackground));
	ASSERT_FLOAT_EQ(pFace->m_ActiveEvents[0].m_flWeight, 1.0f);
	pFace->AddSceneEvent(pForeground, Event(pForeground));
	// Each think here takes 0.2 off the background weight while the foreground animation runs; the
	// last two entries show that it stops at 0.
	const float falling[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f};
	for (float expected : falling)
	{
		m_Globals.m_flCurTime += 0.1f;
		// Think is handed the foreground scene, so the background scene gets its time here.
		pBackground->SetTime(1.0f);
		Think(pFace, pForeground, 1.0f);
		EXPECT_NEAR(pFace->m_ActiveEvents[0].m_flWeight, expected, 1e-4f);
	}
	// Started while the foreground one runs, a background animation starts at 0.
	pFace->AddSceneEvent(pBackground, Event(pBackground));
	EXPECT_FLOAT_EQ(pFace->m_ActiveEvents.back().m_flWeight, 0.0f);
	// The background event has two running records at this point. One stop takes only the older,
	// so the record started at 0 is the one left to rise.
	pFace->RemoveSceneEvent(pBackground, Event(pBackground), false);
	pFace->RemoveSceneEvent(pForeground, Event(pForeground), false);
	ASSERT_EQ(pFace->m_ActiveEvents.size(), 1u);
	// With the foreground animation gone the weight comes back by 0.1 in each of these thinks,
	// half the step by which it fell.
	const float rising[] = {0.1f, 0.2f, 0.3f};
	for (float expected : rising)
	{
		m_Globals.m_flCurTime += 1.0f;
		Think(pFace, pBackground, 1.0f);
		EXPECT_NEAR(pFace->m_ActiveEvents[0].m_flWeight, expected, 1e-4f);
	}
}

// The track names "lid_raiser" without a side. After the first think it holds one controller index
// for each side and is marked as looked up, and each controller carries its own side's intensity.
TEST_F(FlexSceneTest, AComboTrackDrivesTheRightControllerOnSideZeroAndTheLeftOnSideOne)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene(FlexAnimationText("lid_raiser", true));
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 1.0f);
	CFlexAnimationTrack *pTrack = Event(pScene)->GetTrack(0);
	EXPECT_EQ(pTrack->GetFlexControllerIndex(0), BIPED_RIGHT_LID_RAISER);
	EXPECT_EQ(pTrack->GetFlexControllerIndex(1), BIPED_LEFT_LID_RAISER);
	EXPECT_TRUE(Event(pScene)->IsControllerLookupDone());
	EXPECT_NEAR(pFace->GetFlexWeight(BIPED_RIGHT_LID_RAISER), pTrack->GetSideIntensity(1.0f, 0), 1e-4f);
	EXPECT_NEAR(pFace->GetFlexWeight(BIPED_LEFT_LID_RAISER), pTrack->GetSideIntensity(1.0f, 1), 1e-4f);
}

TEST_F(FlexSceneTest, ExpressionsNeedAnEndTimeAndTakeTheModelsOverrideUnlessItIsOff)
{
	struct Case
	{
		const char *m_pszTime;
		const char *m_pszOverrides;
		float m_flRight;
		float m_flLeft;
	};
	// An end time of -1 leaves the face untouched. With overrides on, the model's own version of
	// "smile" sets -0.4 and 0.2; with them off, the general one sets 0.6 on the right only.
	const Case cases[] = {
		{"0 -1", "1", 0.0f, 0.0f},
		{"0 2", "1", -0.4f, 0.2f},
		{"0 2", "0", 0.6f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_pszTime << " overrides " << c.m_pszOverrides);
		scene_allowoverrides.SetValue(c.m_pszOverrides);
		CBaseFlex *pFace = Face();
		ChoreoScene *pScene = ActorScene(std::string("  event expression \"smile\" { time ") + c.m_pszTime +
										 " param \"test\" param2 \"smile\" }\n");
		pFace->AddSceneEvent(pScene, Event(pScene));
		Think(pFace, pScene, 0.5f);
		EXPECT_NEAR(pFace->GetFlexWeight(BIPED_RIGHT_LID_RAISER), c.m_flRight, 1e-4f);
		EXPECT_NEAR(pFace->GetFlexWeight(BIPED_LEFT_LID_RAISER), c.m_flLeft, 1e-4f);
	}
	// The variable is global and outlives the test, so it is set back for the tests that follow.
	// The loop uses EXPECT and not ASSERT, so a failed value still reaches this line.
	scene_allowoverrides.SetValue("1");
}

TEST_F(FlexSceneTest, RemovalFindsOnlyAcceptedEventsAndAFastKillDropsTheGestureLayerAtOnce)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene("  event gesture \"wave\" { time 0 2 param \"gesture_wave\" }\n"
									 "  event loop \"again\" { time 1 -1 param \"0\" loopcount \"1\" }\n");
	pFace->AddSceneEvent(pScene, Event(pScene, 0));
	Think(pFace, pScene, 0.5f);
	// The layer is assigned by the think, and its index must be saved now because the record that
	// holds it goes with the removal.
	const int layer = pFace->m_ActiveEvents[0].m_iLayer;
	ASSERT_GE(layer, 0);
	// The loop event was never added, so its removal must leave the gesture's record alone, and
	// its check reports it as done.
	pFace->RemoveSceneEvent(pScene, Event(pScene, 1), true);
	EXPECT_EQ(pFace->m_ActiveEvents.size(), 1u);
	EXPECT_TRUE(pFace->CheckSceneEvent(0.5f, pScene, Event(pScene, 1)));
	pFace->RemoveSceneEvent(pScene, Event(pScene, 0), true);
	EXPECT_TRUE(pFace->m_ActiveEvents.empty());
	EXPECT_FALSE(pFace->IsValidLayer(layer));
}

TEST_F(FlexSceneTest, RemovingAllWithoutASceneEmptiesTheListWithoutFadingLayers)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pScene = ActorScene("  event gesture \"wave\" { time 0 2 param \"gesture_wave\" }\n");
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 0.5f);
	const int layer = pFace->m_ActiveEvents[0].m_iLayer;
	// A null scene stands for all scenes. Even with the fast-kill flag set, the gesture's layer is
	// not marked for removal, unlike when its event is stopped singly.
	pFace->RemoveAllSceneEvents(nullptr, true);
	EXPECT_TRUE(pFace->m_ActiveEvents.empty());
	EXPECT_FALSE(pFace->GetLayerClamped(layer)->IsKillMe());
}

TEST_F(FlexSceneTest, PriorityOffsetsCountTheChannelsOfEarlierScenes)
{
	CBaseFlex *pFace = Face();
	ChoreoScene *pFirst =
		Scene("actor \"face\" { channel \"a\" { } channel \"b\" { } channel \"c\" { } }\n");
	ChoreoScene *pSecond = ActorScene("");
	pFace->AddActiveScene(pFirst);
	pFace->AddActiveScene(pSecond);
	// Adding a scene that is already active changes nothing: the list stays at two, and the offset
	// of pSecond stays at the three channels of pFirst instead of counting them again.
	pFace->AddActiveScene(pFirst);
	struct Case
	{
		ChoreoScene *m_pScene;
		int m_nOffset;
	};
	const Case cases[] = {{pFirst, 0}, {pSecond, 3}};
	for (const Case &c : cases)
		EXPECT_EQ(pFace->GetScenePriorityOffset(c.m_pScene), c.m_nOffset);
	EXPECT_EQ(pFace->m_ActiveChoreoScenes.size(), 2u);
	EXPECT_TRUE(pFace->m_bLayerPrioritiesDirty);
	pFace->RemoveActiveScene(pFirst);
	EXPECT_EQ(pFace->GetScenePriorityOffset(pSecond), 0);
}

TEST_F(FlexSceneTest, ResponsesAreAllowedOnlyWithinTheWindow)
{
	CBaseFlex *pFace = Face();
	struct Case
	{
		float m_flEndOffset;
		bool m_bEnd;
		bool m_bAllowed;
	};
	// A response of 2 s needs a window at least that long: 3 s and exactly 2 s pass, 1 s does not.
	// The row without an end stores 0, which allows none.
	const Case cases[] = {{0.0f, false, false}, {3.0f, true, true}, {1.0f, true, false}, {2.0f, true, true}};
	for (const Case &c : cases)
	{
		pFace->SetAllowResponsesEndTime(c.m_bEnd ? m_Globals.m_flCurTime + c.m_flEndOffset : 0.0f);
		EXPECT_EQ(pFace->AllowsResponsesFor(2.0f), c.m_bAllowed) << c.m_flEndOffset;
	}
}
} // namespace

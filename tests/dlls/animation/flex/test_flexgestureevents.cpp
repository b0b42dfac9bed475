// Gesture and sequence events on overlay layers: cycles from the scene time,
// loop tags, tags moved to the model's frames, posture weights, sequence
// cycles, and events without duration.
#include "flexscenefixture.h"

#include "support/testsupport.h"

#include <cmath>

namespace
{
using namespace flexscenetest;

// Builds one event for a channel's text. pszTime holds start and end together, such as "0 2", and
// extra goes in unchanged before the closing brace, which is how the tests add tag lists.
std::string GestureText(const char *pszSequence, const char *pszTime, const std::string &extra = "")
{
	return std::string("  event gesture \"g\" { time ") + pszTime + " param \"" + pszSequence + "\" " + extra + " }\n";
}

// The event runs from 0 to 2, so scene time 1 gives cycle 0.5. The cycle must not change after
// Advance, because it is derived from the scene clock, and that has not moved.
TEST_F(FlexSceneTest, AGestureHalfwayThroughItsTimeSitsAtHalfItsCycleAndDoesNotAdvanceByItself)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	ChoreoScene *pScene = ActorScene(GestureText("g_plain", "0 2"));
	pFace->AddSceneEvent(pScene, Event(pScene));
	// Adding a gesture just queues it. The layer index becomes valid in the first think, so tests
	// read it after that.
	ASSERT_EQ(pFace->m_ActiveEvents[0].m_iLayer, SCENE_LAYER_PENDING);
	Think(pFace, pScene, 1.0f);
	const int layer = pFace->m_ActiveEvents[0].m_iLayer;
	ASSERT_GE(layer, 0);
	EXPECT_NEAR(pFace->GetLayerCycle(layer), 0.5f, 1e-5f);
	EXPECT_FLOAT_EQ(pFace->GetLayerWeight(layer), 1.0f);
	Advance(pFace, 0.3f);
	EXPECT_NEAR(pFace->GetLayerCycle(layer), 0.5f, 1e-5f);
}

TEST_F(FlexSceneTest, TheModelsLoopStartTagAndTheDefaultEndTagBecomeLinear)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	// The model names "G" as its loop start and gives no loop end, so "end" is taken by default.
	// "loop" is named by neither and must keep its ordinary shape.
	const std::string tags = "absolutetags playback_time { \"G\" 0.2 \"loop\" 0.4 \"end\" 0.8 } "
							 "absolutetags shifted_time { \"G\" 0.2 \"loop\" 0.4 \"end\" 0.8 }";
	ChoreoScene *pScene = ActorScene(GestureText("g_tagged", "0 2", tags));
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 0.5f);
	struct Case
	{
		const char *m_pszTag;
		bool m_bLinear;
	};
	const Case cases[] = {{"G", true}, {"end", true}, {"loop", false}};
	for (const Case &c : cases)
	{
		// Both lists need the flag, since the playback tags and the shifted tags are separate
		// objects.
		for (int list : {PLAYBACK, SHIFTED})
		{
			ChoreoAbsoluteTag *pTag = Event(pScene)->FindAbsoluteTag(list, c.m_pszTag);
			ASSERT_NE(pTag, nullptr);
			EXPECT_EQ(pTag->IsLinear(), c.m_bLinear) << c.m_pszTag << " list " << list;
		}
	}
}

// The model puts "apex" at 0.5. A tag at 0.4 is 0.1 away and moves there, while one at 0.47 is
// 0.03 away and stays. The tolerance therefore lies between those two distances.
TEST_F(FlexSceneTest, AShiftedTagMovesToTheModelsFrameOnlyWhenFurtherThanTheTolerance)
{
	struct Case
	{
		const char *m_pszFraction;
		float m_flResult;
	};
	// 32 frames: the tag's frame 15 lies at 15 / 30.
	const Case cases[] = {{"0.4", 0.5f}, {"0.47", 0.47f}};
	for (const Case &c : cases)
	{
		CBaseFlex *pFace = Face(FLEXTEST);
		const std::string tags = std::string("absolutetags playback_time { \"apex\" ") + c.m_pszFraction +
								 " } absolutetags shifted_time { \"apex\" " + c.m_pszFraction + " }";
		ChoreoScene *pScene = ActorScene(GestureText("g_tagged", "0 2", tags));
		pFace->AddSceneEvent(pScene, Event(pScene));
		Think(pFace, pScene, 0.5f);
		EXPECT_NEAR(Event(pScene)->FindAbsoluteTag(SHIFTED, "apex")->GetFraction(), c.m_flResult, 1e-5f)
			<< c.m_pszFraction;
	}
}

TEST_F(FlexSceneTest, APostureStartedWhileMovingBlendsInSmoothlyOnceTheActorStands)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	// The speed is set before the first think, so the posture gets its layer with weight 0 and has
	// to blend in later.
	pFace->SetAbsVelocity(Vector(50.0f, 0.0f, 0.0f));
	ChoreoScene *pScene = ActorScene(GestureText("g_posture", "0 10"));
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 1.0f);
	const int layer = pFace->m_ActiveEvents[0].m_iLayer;
	ASSERT_GE(layer, 0);
	EXPECT_TRUE(pFace->m_ActiveEvents[0].m_bIsPosture);
	EXPECT_FLOAT_EQ(pFace->GetLayerWeight(layer), 0.0f);
	pFace->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	// Each think adds 0.2 to a linear amount x, and the weight is 3x² - 2x³. For x = 0.2 that is
	// 0.12 - 0.016 = 0.104, and for 0.4 it is 0.48 - 0.128 = 0.352. The sixth value checks that
	// the weight stays at 1. Scene time does not change, so the blend is driven by the thinks.
	const float weights[] = {0.104f, 0.352f, 0.648f, 0.896f, 1.0f, 1.0f};
	for (float expected : weights)
	{
		Think(pFace, pScene, 1.0f);
		EXPECT_NEAR(pFace->GetLayerWeight(layer), expected, 1e-4f);
	}
}

// An end time of -1 means the event has no end. Dividing by a missing duration could give NaN,
// which would spread into the pose, so both kinds of event are checked for it.
TEST_F(FlexSceneTest, GestureAndSequenceEventsWithoutDurationTakeCycleZero)
{
	for (const char *pszType : {"gesture", "sequence"})
	{
		// Sequences need an NPC that enters the scene schedule.
		CBaseFlex *pFace = std::string(pszType) == "gesture" ? Face(FLEXTEST) : Actor(FLEXTEST, "face");
		ChoreoScene *pScene =
			ActorScene(std::string("  event ") + pszType + " \"g\" { time 1 -1 param \"g_plain\" }\n");
		pFace->AddSceneEvent(pScene, Event(pScene));
		Think(pFace, pScene, 1.5f);
		Think(pFace, pScene, 1.6f);
		const int layer = pFace->m_ActiveEvents[0].m_iLayer;
		ASSERT_GE(layer, 0) << pszType;
		EXPECT_FALSE(std::isnan(pFace->GetLayerCycle(layer))) << pszType;
		// A sequence's cycle follows the time since its start, so it may have moved by the second
		// think. The exact 0 is required of the gesture alone.
		if (std::string(pszType) == "gesture")
		{
			EXPECT_EQ(pFace->GetLayerCycle(layer), 0.0f);
		}
	}
}

TEST_F(FlexSceneTest, ALoopTagNameTooLongForItsBufferIsCutWithAWarning)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	// The model's loop start name is 140 letters long, while the scene's tag has the 127 that
	// remain after the cut. The tag becoming linear shows that the shortened name is the one
	// searched for.
	const std::string cut(127, 'L');
	const std::string tags = "absolutetags playback_time { \"" + cut + "\" 0.3 } absolutetags shifted_time { \"" +
							 cut + "\" 0.3 }";
	ChoreoScene *pScene = ActorScene(GestureText("g_longtag", "0 2", tags));
	pFace->AddSceneEvent(pScene, Event(pScene));
	// Starts before the think, because the model's tag name is read there and not when the event
	// is added.
	testsupport::CSpewCapture spew;
	Think(pFace, pScene, 0.5f);
	EXPECT_NE(spew.Text().find("cut to 127 characters"), std::string::npos);
	ChoreoAbsoluteTag *pTag = Event(pScene)->FindAbsoluteTag(SHIFTED, cut.c_str());
	ASSERT_NE(pTag, nullptr);
	EXPECT_TRUE(pTag->IsLinear());
}

// The refusal happens in AddSceneEvent itself, so no think is run. Nothing is kept in the active
// list, unlike a sequence on an actor without AI, which stays there with no layer.
TEST_F(FlexSceneTest, UnknownGesturesAreRefusedAtStart)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	ChoreoScene *pScene = ActorScene(GestureText("no_such_gesture", "0 2"));
	testsupport::CSpewCapture spew;
	pFace->AddSceneEvent(pScene, Event(pScene));
	EXPECT_TRUE(pFace->m_ActiveEvents.empty());
	EXPECT_NE(spew.Text().find("unable to find gesture \"no_such_gesture\""), std::string::npos);
}

TEST_F(FlexSceneTest, ANonLoopingSequenceEventIsPlacedAtItsFractionOfDurationsSinceTheStart)
{
	CBaseFlex *pFace = Actor(FLEXTEST, "face");
	ChoreoScene *pScene = ActorScene("  event sequence \"s\" { time 0 10 param \"g_plain\" }\n");
	pFace->AddSceneEvent(pScene, Event(pScene));
	const float duration = pFace->SequenceDuration(pFace->FindSequence("g_plain"));
	// The cycle is measured against the sequence's own duration, not the event's 10 seconds. A
	// gesture differs: its cycle is a fraction of the event's time. Here a quarter of the duration
	// gives 0.25.
	Think(pFace, pScene, duration * 0.25f);
	const int layer = pFace->m_ActiveEvents[0].m_iLayer;
	ASSERT_GE(layer, 0);
	EXPECT_NEAR(pFace->GetLayerCycle(layer), 0.25f, 1e-4f);
	// No intensity on the first think.
	EXPECT_FLOAT_EQ(pFace->GetLayerWeight(layer), 0.0f);
	// The weight builds up over successive thinks, so this second one is needed before it can be
	// above 0.
	Think(pFace, pScene, duration * 0.5f);
	EXPECT_NEAR(pFace->GetLayerCycle(layer), 0.5f, 1e-4f);
	EXPECT_GT(pFace->GetLayerWeight(layer), 0.0f);
	// Past its duration the scene holds the sequence at its end.
	Think(pFace, pScene, duration * 1.25f);
	EXPECT_FLOAT_EQ(pFace->GetLayerCycle(layer), 1.0f);
}
} // namespace

namespace
{
// A plain flex entity cannot enter the scene schedule that a sequence needs. The event is accepted
// and stays active, but it is not started and takes no layer.
TEST_F(FlexSceneTest, ASequenceOnAnActorWithoutAIGetsNoLayer)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	ChoreoScene *pScene = ActorScene("  event sequence \"s\" { time 0 10 param \"g_plain\" }\n");
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 1.0f);
	ASSERT_EQ(pFace->m_ActiveEvents.size(), 1u);
	EXPECT_EQ(pFace->m_ActiveEvents[0].m_iLayer, SCENE_LAYER_NONE);
	EXPECT_FALSE(pFace->m_ActiveEvents[0].m_bStarted);
}
} // namespace

namespace
{
TEST_F(FlexSceneTest, ALayerOfALaterSceneRanksAboveTheEarlierScenesLayers)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	// Channel "a" has no events, yet it still counts and pushes "b" to index 1.
	ChoreoScene *pFirst = Scene("actor \"face\" { channel \"a\" { } channel \"b\" {\n" +
								GestureText("g_plain", "0 10") + " } }\n");
	ChoreoScene *pSecond = ActorScene(GestureText("g_tagged", "0 10"));
	pFace->AddActiveScene(pSecond);
	pFace->AddActiveScene(pFirst);
	// Entries in m_ActiveEvents follow the order of these calls, not the order in which the scenes
	// became active. Entry 0 therefore belongs to the first scene although the second was
	// activated before it.
	pFace->AddSceneEvent(pFirst, Event(pFirst));
	pFace->AddSceneEvent(pSecond, Event(pSecond));
	Think(pFace, pFirst, 1.0f);
	const int first = pFace->m_ActiveEvents[0].m_iLayer;
	const int second = pFace->m_ActiveEvents[1].m_iLayer;
	ASSERT_GE(first, 0);
	ASSERT_GE(second, 0);
	// The second scene started first: its channel ranks 0, the first scene's channel "b" 1 + 1.
	EXPECT_EQ(pFace->GetLayerClamped(first)->m_nPriority, 2);
	EXPECT_EQ(pFace->GetLayerClamped(second)->m_nPriority, 0);
	// Restarted, the second scene now follows the first's two channels.
	pFace->RemoveActiveScene(pSecond);
	pFace->AddActiveScene(pSecond);
	// The new ranks reach the layers in this think. The first scene's channels now count from 0,
	// so "b" ranks 1, and the second scene's channel comes after both at 2 + 0 = 2. The same think
	// has to clear the dirty flag.
	Think(pFace, pSecond, 1.1f);
	EXPECT_EQ(pFace->GetLayerClamped(first)->m_nPriority, 1);
	EXPECT_EQ(pFace->GetLayerClamped(second)->m_nPriority, 2);
	EXPECT_GT(pFace->GetLayerClamped(second)->m_nOrder, pFace->GetLayerClamped(first)->m_nOrder);
	EXPECT_FALSE(pFace->m_bLayerPrioritiesDirty);
}

// The model marks this sequence as looping, but the layer must not take that over. Its playback
// rate is 0 because the scene time sets the cycle; a layer that also advanced by itself would
// drift from the scene.
TEST_F(FlexSceneTest, AGestureMarkedLoopingPlaysOnceOnItsLayer)
{
	CBaseFlex *pFace = Face(FLEXTEST);
	ChoreoScene *pScene = ActorScene(GestureText("g_looping", "0 2"));
	pFace->AddSceneEvent(pScene, Event(pScene));
	Think(pFace, pScene, 0.5f);
	const CAnimationLayer *pLayer = pFace->GetLayerClamped(pFace->m_ActiveEvents[0].m_iLayer);
	EXPECT_FALSE(pLayer->m_bLooping);
	EXPECT_EQ(pLayer->m_flPlaybackRate, 0.0f);
}
} // namespace

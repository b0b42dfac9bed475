// The face-test actor ("cycler_actor"): its own face while no scene event
// runs (built-in expressions, controller lists, pair partners, numbered
// sentences, a look at the player) and the scenes' face while one does; and
// the NPC's activity names.
#include "dlls/animation/flex/flexfacefixture.h"

#include "dlls/ai/ai_expresser.h"
#include "dlls/ai/ai_flextalkactor.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/animation/flexconvars.h"
#include "game_shared/animation/activityregistry.h"
#include "ostrum1/convar/convar.h"

#include <climits>
#include <string>

namespace
{
using namespace flexscenetest;

// Stands in for the sentence list: T3 is the one sentence that exists, with index 7, and -1
// answers for any other name, which is what sends the actor's counter back to 0.
int FlextalkTestSentence(const char *pszName)
{
	return std::string(pszName) == "T3" ? 7 : -1;
}

class FlextalkActorTest : public FlexFaceTest
{
protected:
	CFlextalkActor *Talker(const char *pszModel = FLEXTEST)
	{
		return SpawnFace<CFlextalkActor>("cycler_actor", "talker", pszModel);
	}
	// Reads where the face is heading, not its present weight. A controller the model lacks gives
	// -1, which no expected target equals, so a missing name fails the comparison and never
	// indexes the array.
	static float Target(CFlextalkActor *pActor, const char *pszName)
	{
		const int index = pActor->FindFlexByName(pszName);
		return index < 0 ? -1.0f : pActor->m_flextarget[index];
	}
};

TEST_F(FlextalkActorTest, ABuiltInExpressionSetsItsRowAndTheWeightsMoveTowardIt)
{
	CFlextalkActor *pActor = Talker();
	flex_expression.SetValue("+2");
	pActor->ProcessSceneEvents();
	struct Case
	{
		const char *m_pszName;
		float m_flTarget;
	};
	const Case cases[] = {{"RIGHT_CHEEK_RAISER", 0.7f}, {"left_cheek_raiser", 0.7f}, {"jaw_clencher", 0.85f},
						  {"jaw_drop", 0.0f}, {"right_smile", 0.0f}};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(Target(pActor, c.m_pszName), c.m_flTarget) << c.m_pszName;
	const int cheek = pActor->FindFlexByName("right_cheek_raiser");
	// One pass moves the weight part of the way: for a target of 0.7 it lands between 0.175 and
	// 0.35, with 0.001 for rounding.
	EXPECT_GT(pActor->GetFlexWeight(cheek), 0.7f / 4.0f - 0.001f) << "a quarter to a half of the way";
	EXPECT_LT(pActor->GetFlexWeight(cheek), 0.7f / 2.0f + 0.001f);
	flex_expression.SetValue("+9");
	pActor->ProcessSceneEvents();
	EXPECT_FLOAT_EQ(Target(pActor, "jaw_clencher"), 0.85f) << "a number without an expression is ignored";
}

TEST_F(FlextalkActorTest, NamesRaiseTheirControllersAndAMinusRelaxesTheFace)
{
	CFlextalkActor *pActor = Talker();
	// A plus between names joins them in a list, each raised to 1; a leading plus with a number,
	// as in "+2", picks a built-in expression instead.
	flex_expression.SetValue("jaw_drop+wrinkler");
	pActor->ProcessSceneEvents();
	EXPECT_FLOAT_EQ(Target(pActor, "jaw_drop"), 1.0f);
	EXPECT_FLOAT_EQ(Target(pActor, "wrinkler"), 1.0f);
	flex_expression.SetValue("-");
	pActor->ProcessSceneEvents();
	EXPECT_FLOAT_EQ(Target(pActor, "jaw_drop"), 0.0f);
	flex_expression.SetValue("?");
	pActor->ProcessSceneEvents();
	EXPECT_STREQ(flex_expression.GetString(), "") << "the list prints once";
}

TEST_F(FlextalkActorTest, ATargetClearsItsTypeAndGivesItsPartnerANearValue)
{
	CFlextalkActor *pActor = Talker();
	const int right = pActor->FindFlexByName("right_smile");
	ASSERT_GE(right, 0);
	pActor->SetFlexTarget(right, 0.6f);
	EXPECT_FLOAT_EQ(pActor->m_flextarget[right], 0.6f);
	// Counts on the model listing left_smile straight after right_smile. The partner may land
	// anywhere from 0.4 to 0.8; the extra 0.0001 is for rounding.
	EXPECT_NEAR(pActor->m_flextarget[right + 1], 0.6f, 0.2001f) << "left_smile";
	EXPECT_EQ(pActor->FindFlexByName("no_such_controller"), -1);
}

TEST_F(FlextalkActorTest, TalkSpeaksTheNumberedSentenceAndLooksAtThePlayer)
{
	CFlextalkActor *pActor = Talker();
	SetSentenceLookup(FlextalkTestSentence);
	pActor->KeyValue("Sentence", "T");
	struct Case
	{
		int m_nNumber;
		int m_nNext;
	};
	// The last int (as a save may hold it) names no sentence and starts again.
	const Case cases[] = {{3, 4}, {5, 0}, {INT_MAX, 0}};
	// T3 exists, so the counter goes on to 4. T5 does not, so it returns to 0. INT_MAX must return
	// to 0 too, since adding one to it would overflow.
	for (const Case &c : cases)
	{
		pActor->m_sentence = c.m_nNumber;
		flex_talk.SetValue("-1");
		pActor->ProcessSceneEvents();
		EXPECT_EQ(pActor->m_sentence, c.m_nNext) << c.m_nNumber;
		EXPECT_EQ(pActor->m_istalking, 1);
		EXPECT_STREQ(flex_talk.GetString(), "0");
	}
	flex_talk.SetValue("-2");
	pActor->ProcessSceneEvents();
	EXPECT_STREQ(flex_talk.GetString(), "-2") << "-2 stays set";
}

TEST_F(FlextalkActorTest, WhileSceneEventsRunTheScenesMoveTheFace)
{
	// The same flex animation on the face-test actor and on a generic actor.
	CFlextalkActor *pActor = Talker();
	CGenericActor *pPlain = Actor(FLEXTEST, "plain");
	// Were the face test still at work, this would pull the jaw_drop target to 1; the 0 checked
	// below shows that it stood aside.
	flex_expression.SetValue("jaw_drop");
	// The curve is flat at 0.5 from 0 to 2 seconds, so the think at 1 second falls inside it and
	// small timing differences do not change the value.
	const std::string events =
		"  event flexanimation \"f\" { time 0 2 flexanimations samples_use_time { \"jaw_drop\" { 0 0.5 2 0.5 } } }\n";
	for (CBaseFlex *pFlex : {static_cast<CBaseFlex *>(pActor), static_cast<CBaseFlex *>(pPlain)})
	{
		ChoreoScene *pScene = ActorScene(events);
		pFlex->AddSceneEvent(pScene, Event(pScene), nullptr);
		ASSERT_EQ(pFlex->m_ActiveEvents.size(), 1u);
		Think(pFlex, pScene, 1.0f);
	}
	const int jaw = pActor->FindFlexByName("jaw_drop");
	EXPECT_FLOAT_EQ(Target(pActor, "jaw_drop"), 0.0f) << "no face test while the scene runs";
	EXPECT_GT(pActor->GetFlexWeight(jaw), 0.0f);
	EXPECT_FLOAT_EQ(pActor->GetFlexWeight(jaw), pPlain->GetFlexWeight(jaw)) << "the scene's value";
}

TEST_F(FlextalkActorTest, AModelWithFewerThanThreeControllersIsLeftAlone)
{
	CFlextalkActor *pActor = Talker(TICKER);
	flex_talk.SetValue("-1");
	pActor->ProcessSceneEvents();
	EXPECT_EQ(pActor->m_istalking, 0);
	EXPECT_STREQ(flex_talk.GetString(), "-1");
}

TEST_F(FlexSceneTest, TheNPCsActivityNamesAreTheRegisteredNames)
{
	struct Case
	{
		int m_nActivity;
		const char *m_pszName;
	};
	// An id without a name has none (null).
	const Case cases[] = {{ACT_IDLE, "ACT_IDLE"}, {ACT_RUN, "ACT_RUN"}, {-1, "ACT_INVALID"}, {99999, nullptr}};
	// EXPECT_STREQ takes null pointers and finds two nulls equal, so the nameless id can sit in
	// the same table.
	for (const Case &c : cases)
		EXPECT_STREQ(CAI_BaseNPC::GetActivityName(c.m_nActivity), c.m_pszName) << c.m_nActivity;
}
} // namespace

TEST_F(FlextalkActorTest, WaitingForSpeechWaitsOutTheLineOrTheSpeechBlock)
{
	CFlextalkActor *pActor = Talker();
	CAI_Expresser *pExpresser = pActor->GetExpresser();
	ASSERT_NE(pExpresser, nullptr);
	struct Case
	{
		float m_flArgument;
		bool m_bBlock;
	};
	// An argument of 0 waits for the actor's own line, 1 for the block on speech. Both end one
	// second on, so the check at 0.5 finds the task open and the one at 1.5 finds it done.
	for (const Case &c : {Case{0.0f, false}, Case{1.0f, true}})
	{
		const Task_t task{TASK_WAIT_FOR_SPEAK_FINISH, c.m_flArgument};
		if (c.m_bBlock)
			pExpresser->BlockSpeechUntil(m_Globals.m_flCurTime + 1.0f);
		else
			pExpresser->NoteSpeaking(1.0f);
		// The row before leaves its task complete; the state is cleared so that the next row
		// starts open.
		pActor->ResetScheduleState();
		pActor->StartTask(&task);
		EXPECT_FALSE(pActor->TaskIsComplete()) << c.m_flArgument;
		m_Globals.m_flCurTime += 0.5f;
		pActor->RunTask(&task);
		EXPECT_FALSE(pActor->TaskIsComplete()) << c.m_flArgument;
		m_Globals.m_flCurTime += 1.0f;
		pActor->RunTask(&task);
		EXPECT_TRUE(pActor->TaskIsComplete()) << c.m_flArgument;
	}
}

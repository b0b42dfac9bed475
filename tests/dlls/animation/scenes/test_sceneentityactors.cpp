// The placed scene and the state of its actors: a start held back while an
// NPC actor speaks ("busyactor"), and responses interjected into a playing
// scene through the actors' expressers within their response windows.
#include "sceneentityfixture.h"

#include "dlls/ai/ai_expresser.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/entities/response/criteriaset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace scenetest;

namespace
{
// Answers every query with one response and keeps the last query's criteria.
class CSceneActorResponses final : public IResponseSystem
{
public:
	// Each criterion is kept as "name=value" in the order of the set, so a test can ask for the
	// first one or look for a pair. The answer is copied out even if the query is refused; the
	// return value alone says whether it counts.
	bool FindBestResponse(const AI_CriteriaSet &criteria, AI_Response &response) override
	{
		m_Query.clear();
		for (int i = 0; i < criteria.GetCount(); ++i)
			m_Query.push_back(std::string(criteria.GetName(i)) + "=" + criteria.GetValue(i));
		response = m_Answer;
		return m_bAnswers;
	}
	std::vector<std::string> m_Query;
	AI_Response m_Answer;
	bool m_bAnswers = true;
};

// One object serves the whole process, because the actor class hands out its address. The fixture
// therefore resets it before each test.
CSceneActorResponses g_SceneActorResponses;

// A generic actor whose only difference is where its responses come from, so that its expresser
// asks the test's own system.
class CRespondingSceneActor : public CGenericActor
{
public:
	CLASS_ALIASES(CRespondingSceneActor, CGenericActor);
	IResponseSystem *GetResponseSystem() override { return &g_SceneActorResponses; }
};
ENTITY_FACTORY(test_responding_scene_actor, CRespondingSceneActor);

// One sentence is known and has the index 7, which is why the fixture looks for the sample "!7".
// Other names give -1.
int SceneActorTestSentence(const char *pszName)
{
	return strcmp(pszName, "GUIDE_ASIDE") == 0 ? 7 : -1;
}

class SceneActorTest : public SceneEntityTest
{
protected:
	void SetUp() override
	{
		SceneEntityTest::SetUp();
		// The query, the answer and the switch of an earlier test would otherwise still be set in
		// the global object.
		g_SceneActorResponses = CSceneActorResponses();
		g_SceneActorResponses.m_Answer.m_Type = RESPONSE_SENTENCE;
		g_SceneActorResponses.m_Answer.m_Name = "GUIDE_ASIDE";
		g_SceneActorResponses.m_Answer.m_nSoundLevel = 75;
		SetSentenceLookup(SceneActorTestSentence);
	}
	void TearDown() override
	{
		// The lookup is taken away before the base class tears down, so the test's function does
		// not stay installed for other tests.
		SetSentenceLookup(nullptr);
		SceneEntityTest::TearDown();
	}
	CRespondingSceneActor *Guide()
	{
		auto *pActor = static_cast<CRespondingSceneActor *>(Create("test_responding_scene_actor", "guide"));
		// The model is given before Spawn, so that it is already set when the actor spawns.
		pActor->KeyValue("model", BIPED);
		pActor->Spawn();
		return pActor;
	}
	// A scene of the guide's response window from 0 for the seconds given.
	void WriteWindowScene(float seconds)
	{
		// The window belongs to "!target1", which the tests set to the guide. It opens at 0, so a
		// run of 0.1 s is enough to be inside it.
		WriteScene("window", "actor \"!target1\"\n{\n channel \"talk\"\n {\n  event permitresponses \"open\"\n  {\n"
							 "   time 0 " + std::to_string(seconds) + "\n  }\n }\n}\n");
	}
	// A sentence counts if it was logged after the mark, came from this speaker and is the one
	// that the test lookup numbers 7. Other sounds of the scene or of another entity do not
	// disturb the count.
	static int SentencesOf(size_t mark, CBaseEntity *pSpeaker)
	{
		const std::vector<SoundLogEntry_t> sounds = SoundsSince(mark);
		return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [pSpeaker](const SoundLogEntry_t &sound) {
			return sound.m_Sample == "!7" && sound.m_nEntityIndex == pSpeaker->entindex() && sound.m_nChannel == 2;
		}));
	}
};
} // namespace

TEST_F(SceneActorTest, AnInterjectedResponseIsSpokenOnlyWithinTheActorsResponseWindow)
{
	struct Case
	{
		const char *m_pszWhat;
		float m_flWindow;
		bool m_bStart;
		bool m_bAnswers;
		int m_nSpoken;
	};
	// A sentence response lasts 999 s as far as the window is concerned.
	const Case cases[] = {
		{"window long enough", 1200.0f, true, true, 1},
		{"window too short", 2.0f, true, true, 0},
		{"scene not playing", 1200.0f, false, true, 0},
		{"no response", 1200.0f, true, false, 0},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CRespondingSceneActor *pGuide = Guide();
		WriteWindowScene(c.m_flWindow);
		// Each case writes a different window under the same file name. Without the flush, the
		// second case could get the 1200 s text of the first from the cache.
		SceneTextCache().Flush();
		CSceneEntity *pScene = PlacedScene("window", {{"target1", "guide"}});
		ASSERT_TRUE(pScene->HasScene());
		g_SceneActorResponses.m_bAnswers = c.m_bAnswers;
		if (c.m_bStart)
		{
			Fire(pScene, "Start");
			RunFor(0.1f);
		}
		const size_t mark = SoundMark();
		// Nothing runs between the input and the check, so the response has to be spoken while the
		// input is handled.
		Fire(pScene, "InterjectResponse", "TLK_ASIDE");
		EXPECT_EQ(SentencesOf(mark, pGuide), c.m_nSpoken);
		if (c.m_nSpoken > 0)
		{
			const auto &query = g_SceneActorResponses.m_Query;
			// The input's text becomes the concept and is the first criterion of the query. The
			// scene adds its own name, so a response can be chosen for one scene.
			EXPECT_EQ(query.front(), "concept=TLK_ASIDE");
			EXPECT_EQ(std::count(query.begin(), query.end(), "scene=intro"), 1) << "the scene's name as a modifier";
			EXPECT_TRUE(pGuide->GetExpresser()->IsSpeaking());
		}
		// UTIL_Remove marks an entity, and the tick that follows frees it. The next case then
		// creates its "guide" with no other of that name left.
		UTIL_Remove(pScene);
		UTIL_Remove(pGuide);
		Tick();
	}
}

// The guide speaks for one second, and each case looks at the scene at once, in the middle of the
// line and after its end.
TEST_F(SceneActorTest, ABusyActorHoldsTheStartUntilItStopsSpeaking)
{
	struct Case
	{
		const char *m_pszBusyActor;
		bool m_bGiveUp;
		bool m_bStartsAtOnce;
		bool m_bStartsLater;
	};
	// With "busyactor" at 1 the start waits for the line to end. With 0 it comes at once although
	// the guide speaks. The last row waits like the first, but the wait is called off and the
	// scene never starts.
	const Case cases[] = {
		{"1", false, false, true},
		{"0", false, true, true},
		{"1", true, false, false},
	};
	WriteWindowScene(5.0f);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "busyactor " << c.m_pszBusyActor << (c.m_bGiveUp ? " given up" : ""));
		CRespondingSceneActor *pGuide = Guide();
		CSceneEntity *pScene = PlacedScene("window", {{"target1", "guide"},
													  {"busyactor", c.m_pszBusyActor},
													  {"OnStart", "log,Start,,0,-1"}});
		// The count is not cleared between the cases, so each one compares against its own
		// starting value.
		const int startsBefore = CountEvents("log.Start");
		pGuide->NoteSpeaking(1.0f, 0.0f);
		Fire(pScene, "Start");
		EXPECT_EQ(pScene->IsPlayingBack(), c.m_bStartsAtOnce);
		EXPECT_EQ(pScene->m_bWaitingForActor, !c.m_bStartsAtOnce);
		// A second Start while the first one waits, or while the scene plays, must not lead to a
		// second OnStart. The count at the end of the case checks that.
		Fire(pScene, "Start");
		RunFor(0.5f);
		EXPECT_EQ(pScene->IsPlayingBack(), c.m_bStartsAtOnce) << "still speaking";
		if (c.m_bGiveUp)
			Fire(pScene, "StopWaitingForActor");
		// With the 0.5 s before, this makes 1.1 s, just past the end of the one-second line. A
		// start that was given up must not come back now that the actor is free.
		RunFor(0.6f);
		EXPECT_EQ(pScene->IsPlayingBack(), c.m_bStartsLater) << "the line is over";
		EXPECT_EQ(CountEvents("log.Start") - startsBefore, c.m_bStartsLater ? 1 : 0) << "OnStart once";
		UTIL_Remove(pScene);
		UTIL_Remove(pGuide);
		Tick();
	}
}

// The helper stands in the subscene's file and not in the parent's. Clearing the events of the
// parent's own actors would not reach it.
TEST_F(SceneActorTest, AnActorOfOnlyTheSubsceneKeepsNoEventOfItOnceTheSceneIsCanceledOrTheSubsceneEnds)
{
	struct Case
	{
		const char *m_pszEnd;
		bool m_bCancel;
	};
	const Case cases[] = {
		{"canceled within the subscene", true},
		{"the subscene event is over", false},
	};
	// The smile lasts 5 s, far longer than the second that the subscene gets. It therefore has to
	// be ended from outside and cannot have run out by itself.
	WriteScene("helpersub", "actor \"helper\"\n{\n channel \"face\"\n {\n  event expression \"smile\"\n  {\n"
							"   time 0 5\n   param \"test\"\n   param2 \"smile\"\n  }\n }\n}\n");
	// The leader's expression keeps the parent playing until 3.0 s, while the subscene event runs
	// from 0.5 to 1.5 s. The subscene can thus end well before its parent does.
	WriteScene("leadmain", "actor \"leader\"\n{\n channel \"face\"\n {\n  event expression \"smile\"\n  {\n"
						   "   time 0 3\n   param \"test\"\n   param2 \"smile\"\n  }\n }\n}\n"
						   "event subscene \"nested\"\n{\n time 0.5 1.5\n param \"scenes/helpersub.qcd\"\n}\n");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszEnd);
		CGenericActor *pLeader = Actor(BIPED, "leader");
		CGenericActor *pHelper = Actor(BIPED, "helper");
		CSceneEntity *pScene = PlacedScene("leadmain");
		Fire(pScene, "Start");
		// One second into the parent is half a second into the subscene, so the helper's
		// expression is running.
		RunFor(1.0f);
		ASSERT_EQ(pHelper->m_ActiveEvents.size(), 1u) << "the subscene's expression runs";
		// The second way out runs on to 2.0 s. That is past the subscene's end at 1.5 s and still
		// before the parent's at 3.0 s, so the end of the whole scene cannot be what clears the
		// event.
		if (c.m_bCancel)
			Fire(pScene, "Cancel");
		else
			RunFor(1.0f);
		EXPECT_TRUE(pHelper->m_ActiveEvents.empty());
		UTIL_RemoveImmediate(pScene);
		// The scene is already gone when the helper goes through its events. One left in its list
		// would refer to a scene that no longer exists.
		pHelper->ProcessSceneEvents();
		UTIL_RemoveImmediate(pHelper);
		UTIL_RemoveImmediate(pLeader);
	}
}

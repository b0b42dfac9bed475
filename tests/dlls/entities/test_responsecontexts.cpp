/*
 * Exercises an entity's named contexts, the criteria it gathers for a response query, and what it
 * plays for the response chosen. The early tests edit contexts on a plain test entity and read
 * them back by index, or flatten its criteria to "name=value" text and compare the whole ordered
 * list. The dispatch tests use an entity whose response system is one scripted global object: a
 * test sets the answer there, dispatches a concept, then reads the query that object kept and the
 * entries the engine's sound log gained. Global states and the sentence lookup are process-wide
 * too, so tests set and clear them around their own checks.
 */
#include "iotestfixture.h"
#include "soundscriptfixture.h"

#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/enginesoundserver.h"
#include "support/testsupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using iotest::Text;

// The criteria as "name=value" in order.
std::vector<std::string> Criteria(const AI_CriteriaSet &criteria)
{
	std::vector<std::string> list;
	// Index order is kept because callers compare the whole list or its first elements; a
	// criterion with an empty value still counts and reads as "map=".
	for (int i = 0; i < criteria.GetCount(); ++i)
		list.push_back(std::string(criteria.GetName(i)) + "=" + criteria.GetValue(i));
	return list;
}
} // namespace

TEST_F(IoTest, ContextInputsAddReplaceRemoveAndClear)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->AcceptInput("AddContext", nullptr, nullptr, Text("mood:angry,alert:1"), 0);
	ASSERT_EQ(pEntity->GetContextCount(), 2);
	// Adding a name that is already there replaces its value in place, so "mood" stays at index 0
	// and "alert" at index 1.
	pEntity->AcceptInput("AddContext", nullptr, nullptr, Text("mood:calm"), 0);
	EXPECT_STREQ(pEntity->GetContextName(0), "mood");
	EXPECT_STREQ(pEntity->GetContextValue(0), "calm");
	EXPECT_STREQ(pEntity->GetContextName(1), "alert");
	// An index past the last context gives an empty string, not null; with a null result this
	// comparison would fail.
	EXPECT_STREQ(pEntity->GetContextValue(5), "");

	// Names match whatever their case, and removing the first context moves "alert" down to index
	// 0.
	pEntity->AcceptInput("RemoveContext", nullptr, nullptr, Text("MOOD"), 0);
	ASSERT_EQ(pEntity->GetContextCount(), 1);
	EXPECT_STREQ(pEntity->GetContextName(0), "alert");
	pEntity->AcceptInput("ClearContext", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(pEntity->GetContextCount(), 0);
}

TEST_F(IoTest, ContextTextWithoutColonIsIgnored)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	testsupport::CSpewCapture capture;
	pEntity->AddContext("nocolon");
	EXPECT_EQ(pEntity->GetContextCount(), 0);
	EXPECT_NE(capture.Text().find("SplitContext:  warning, ignoring context 'nocolon', missing colon separator!"),
			  std::string::npos);
	// A pair without a colon is dropped alone: "a:1" before it in the same text is still added.
	pEntity->AddContext("a:1,b");
	ASSERT_EQ(pEntity->GetContextCount(), 1);
	EXPECT_STREQ(pEntity->GetContextName(0), "a");

	const std::string longName(300, 'n');
	pEntity->AddContext((longName + ":v").c_str());
	// A name is cut, not refused: of the 300 characters 127 remain, and the context is still added
	// at index 1.
	EXPECT_EQ(strlen(pEntity->GetContextName(1)), 127u);
}

TEST_F(IoTest, CriteriaOfAnEntity)
{
	// States left by earlier code would appear in the list compared below.
	GlobalEntity_Clear();
	// GetWorldEntity needs a world, and parsing this one-entity level creates it.
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" }");
	GetWorldEntity()->AddContext("weather:rain");
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->KeyValue("health", "25");
	pEntity->KeyValue("max_health", "100");
	pEntity->AddContext("mood:calm");

	AI_CriteriaSet criteria;
	// The expected order is the map, the entity's own data, the global states, its contexts, then
	// the world's contexts with "world" put before their names. The health fraction is 25 / 100,
	// written with three decimals as 0.250.
	pEntity->ModifyOrAppendCriteria(criteria);
	// The world's game rules mark the skill data as run, a global state.
	EXPECT_EQ(Criteria(criteria), (std::vector<std::string>{"map=", "classname=test_io_recorder", "name=e",
															 "health=25", "healthfrac=0.250", "skill.cfg=1",
															 "mood=calm", "worldweather=rain"}));

	// A maximum of zero must not be divided by: the fraction is then 0.000. The lookup in capitals
	// also shows that criteria are found whatever their case.
	pEntity->KeyValue("max_health", "0");
	AI_CriteriaSet other;
	pEntity->ModifyOrAppendCriteria(other);
	EXPECT_STREQ(other.GetValue(other.FindCriterionIndex("HEALTHFRAC")), "0.000");
}

TEST_F(IoTest, CriteriaHoldTheGlobalStatesBeforeTheContexts)
{
	GlobalEntity_Clear();
	// Each state becomes a criterion with its number as the value, GLOBAL_ON as 1 and GLOBAL_DEAD
	// as 2, in the order in which they were added.
	GlobalEntity_Add("gate_open", "", GLOBAL_ON);
	GlobalEntity_Add("alarm", "", GLOBAL_DEAD);
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->AddContext("mood:calm");

	AI_CriteriaSet criteria;
	pEntity->ModifyOrAppendCriteria(criteria);
	// Clearing before the comparison means the gathered criteria may not depend on the table any
	// more, and no state is left behind if the comparison fails.
	GlobalEntity_Clear();
	EXPECT_EQ(Criteria(criteria), (std::vector<std::string>{"map=", "classname=test_io_recorder", "name=e", "health=0",
															 "healthfrac=0.000", "gate_open=1", "alarm=2",
															 "mood=calm"}));
}

TEST_F(IoTest, ActivationAddsTheLevelsResponseContexts)
{
	CBaseEntity *pEntity = Create("test_io_recorder", "e");
	pEntity->KeyValue("ResponseContext", "mood:calm,weather:rain");
	EXPECT_EQ(pEntity->GetContextCount(), 0) << "the key alone adds nothing";
	// The key only stores the text; activation splits it into contexts, which is why the count is
	// checked on both sides of this call.
	pEntity->Activate();
	ASSERT_EQ(pEntity->GetContextCount(), 2);
	EXPECT_STREQ(pEntity->GetContextValue(pEntity->FindContextByName("weather")), "rain");
}

namespace
{
// A response system that keeps the last query and answers a set response.
class CScriptedResponseSystem final : public IResponseSystem
{
public:
	bool FindBestResponse(const AI_CriteriaSet &criteria, AI_Response &response) override
	{
		// Each call replaces the list, so a test that dispatches twice sees only the second query.
		m_Query = Criteria(criteria);
		// The flattened list has no weights, so the concept's weight is kept beside it.
		m_flConceptWeight = criteria.GetWeight(criteria.FindCriterionIndex("concept"));
		// The answer is filled in even when false is returned. The "no response" case relies on
		// this: a caller that ignored the result would play Test.Reply.
		response = m_Answer;
		return m_bAnswers;
	}
	std::vector<std::string> m_Query;
	float m_flConceptWeight = 0.0f;
	AI_Response m_Answer;
	// Starts as false, so a test that sets up no answer sees a dispatch that finds nothing.
	bool m_bAnswers = false;
};

// One object serves every responder entity, which lets a test reach it without the entity; SetUp
// assigns a fresh one so that no answer or query carries over.
CScriptedResponseSystem g_ScriptedResponses;

// Differs from the plain recorder only in the response system it offers, and is created under its
// own class name, test_io_responder.
class CRespondingRecorder : public CIoRecorder
{
public:
	CLASS_ALIASES(CRespondingRecorder, CIoRecorder);
	IResponseSystem *GetResponseSystem() override { return &g_ScriptedResponses; }
};
ENTITY_FACTORY(test_io_responder, CRespondingRecorder);

class ResponseDispatchTest : public IoTest
{
protected:
	void SetUp() override
	{
		IoTest::SetUp();
		g_ScriptedResponses = CScriptedResponseSystem();
		g_pEngineSound = &EngineSoundServer();
		EngineSoundServer().PrecacheSound("Test.Reply");
		// The log is not emptied here, so its length is noted and only entries from this point on
		// count as the test's own.
		m_nSoundsBefore = EngineSoundServer().Log().size();
	}
	void TearDown() override
	{
		// A scene response reads its file into the process-wide text cache.
		SceneTextCache().Shutdown();
		// Undoes the assignment made in SetUp, so code that runs after the test finds no sound
		// engine; the base class is torn down last.
		g_pEngineSound = nullptr;
		EngineServer().SetMaxClients(1);
		IoTest::TearDown();
	}
	// Each sound as its entry (or its sample when it has none) "@" its entity.
	std::vector<std::string> SoundsPlayed() const
	{
		std::vector<std::string> entries;
		const auto &log = EngineSoundServer().Log();
		// A scripted sound reads as "Test.Reply@" and the index, while a sentence has no entry and
		// shows its sample, as "!7@" and the index.
		for (size_t i = m_nSoundsBefore; i < log.size(); ++i)
			entries.push_back((log[i].m_Entry.empty() ? log[i].m_Sample : log[i].m_Entry) + "@" +
							  std::to_string(log[i].m_nEntityIndex));
		return entries;
	}

	// As a member it is built before SetUp runs and destroyed after TearDown, so the script entry
	// exists for the whole test.
	CScopedSoundScripts m_SoundScripts{"Test.Reply"};
	size_t m_nSoundsBefore = 0;
};
} // namespace

TEST_F(ResponseDispatchTest, TheQueryHoldsTheConceptTheEntityAndTheLocalPlayer)
{
	CBaseEntity *pEntity = Create("test_io_responder", "speaker");
	pEntity->AcceptInput("DispatchResponse", nullptr, nullptr, Text("TLK_HELLO"), 0);
	ASSERT_GE(g_ScriptedResponses.m_Query.size(), 2u);
	// The concept must come first, ahead of everything the entity appends; the first of those is
	// the map, at index 1.
	EXPECT_EQ(g_ScriptedResponses.m_Query[0], "concept=TLK_HELLO");
	EXPECT_EQ(g_ScriptedResponses.m_flConceptWeight, 5.0f);
	EXPECT_EQ(g_ScriptedResponses.m_Query[1], "map=");
	// Exactly one match: the entity's own criteria may not be appended twice.
	EXPECT_EQ(std::count(g_ScriptedResponses.m_Query.begin(), g_ScriptedResponses.m_Query.end(), "name=speaker"), 1);
	EXPECT_EQ(std::count_if(g_ScriptedResponses.m_Query.begin(), g_ScriptedResponses.m_Query.end(),
							[](const std::string &c) { return c.starts_with("playerhealth="); }),
			  0)
		<< "no local player";

	// The second half has one client slot and a player in slot 1, whose health must then turn up
	// in the query as "playerhealth=40".
	m_Globals.m_nMaxClients = 1;
	EngineServer().SetMaxClients(1);
	CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("test_util_player", 1));
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetHealth(40);
	pEntity->DispatchResponse("TLK_HELLO");
	EXPECT_EQ(std::count(g_ScriptedResponses.m_Query.begin(), g_ScriptedResponses.m_Query.end(), "playerhealth=40"),
			  1);
}

TEST_F(ResponseDispatchTest, SpokenAndSentenceResponsesArePlayed)
{
	CBaseEntity *pEntity = Create("test_io_responder", "speaker");
	const std::string index = std::to_string(pEntity->entindex());
	// The engine's table knows one sentence, "GUIDE_HELLO", at index 7.
	SetSentenceLookup([](const char *pszName) { return strcmp(pszName, "GUIDE_HELLO") == 0 ? 7 : -1; });
	struct Case
	{
		const char *m_pszWhat;
		bool m_bAnswers;
		ResponseType_t m_Type;
		const char *m_pszName;
		std::vector<std::string> m_Played;
	};
	// A spoken response plays its script entry by name, and a sentence plays "!" followed by its
	// table index, so 7 gives "!7". A sentence that is not found, a scene and the type none leave
	// no entry in the log.
	const Case cases[] = {
		{"no response", false, RESPONSE_SPEAK, "Test.Reply", {}},
		{"speak", true, RESPONSE_SPEAK, "Test.Reply", {"Test.Reply@" + index}},
		{"sentence", true, RESPONSE_SENTENCE, "GUIDE_HELLO", {"!7@" + index}},
		{"no such sentence", true, RESPONSE_SENTENCE, "GUIDE_BYE", {}},
		{"scene", true, RESPONSE_SCENE, "Test.Reply", {}},
		{"none", true, RESPONSE_NONE, "Test.Reply", {}},
	};
	for (const Case &c : cases)
	{
		// The mark moves forward for each case; otherwise the sounds of earlier cases would be
		// counted again.
		m_nSoundsBefore = EngineSoundServer().Log().size();
		g_ScriptedResponses.m_bAnswers = c.m_bAnswers;
		g_ScriptedResponses.m_Answer.m_Type = c.m_Type;
		g_ScriptedResponses.m_Answer.m_Name = c.m_pszName;
		g_ScriptedResponses.m_Answer.m_nSoundLevel = 85;
		pEntity->DispatchResponse("TLK_HELLO");
		EXPECT_EQ(SoundsPlayed(), c.m_Played) << c.m_pszWhat;
	}
	// The lookup is process-wide, so it is taken away before the next test.
	SetSentenceLookup(nullptr);
}

TEST_F(ResponseDispatchTest, ASentenceResponseSpeaksOnTheVoiceChannelAtItsLevel)
{
	CBaseEntity *pEntity = Create("test_io_responder", "speaker");
	SetSentenceLookup([](const char *pszName) { return strcmp(pszName, "GUIDE_HELLO") == 0 ? 7 : -1; });
	g_ScriptedResponses.m_bAnswers = true;
	g_ScriptedResponses.m_Answer.m_Type = RESPONSE_SENTENCE;
	g_ScriptedResponses.m_Answer.m_Name = "GUIDE_HELLO";
	g_ScriptedResponses.m_Answer.m_nSoundLevel = 85;
	pEntity->DispatchResponse("TLK_HELLO");
	// Reset before the ASSERT below, which leaves the test at once when it fails and would skip a
	// later reset.
	SetSentenceLookup(nullptr);
	ASSERT_EQ(SoundsPlayed().size(), 1u);
	// The last entry is known to be this test's, because exactly one was added since SetUp.
	const SoundLogEntry_t &sentence = EngineSoundServer().Log().back();
	EXPECT_EQ(sentence.m_nChannel, 2);
	// The level is the 85 set in the answer; the channel, pitch and volume are expected although
	// the test sets none of them.
	EXPECT_EQ(sentence.m_nSoundLevel, 85);
	EXPECT_EQ(sentence.m_nPitch, 100);
	EXPECT_FLOAT_EQ(sentence.m_flVolume, 1.0f);
}

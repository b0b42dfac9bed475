// Finding an actor's running scene events by scene and event: the check of an
// event answers for its oldest running record, a stop takes that record and
// leaves the others in their order, and removing a scene keeps the rest in
// order; on a few events and on twenty thousand running on one actor.
#include "flexscenefixture.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
using namespace flexscenetest;

// One running record: the scene's number in the test, the event's index in
// its scene, whether the move has arrived.
struct RunningRecord
{
	int m_nScene;
	int m_nEvent;
	bool m_bArrived;
};

// Events of the actor "face": a move-to at every index divisible by the
// period, speeches elsewhere.
std::string MixedEventsText(int count, int moveToPeriod)
{
	std::string text;
	for (int i = 0; i < count; ++i)
	{
		const bool bMoveTo = i % moveToPeriod == 0;
		text += std::string("  event ") + (bMoveTo ? "moveto" : "speak") + " \"e" + std::to_string(i) +
				"\" { time 0 10 param \"" + (bMoveTo ? "!self" : "guide.hello") + "\" }\n";
	}
	return text;
}

class FlexRunningEventsTest : public FlexSceneTest
{
protected:
	// The scenes of the test, numbered by their place in the list.
	int SceneNumber(const ChoreoScene *pScene) const
	{
		for (size_t i = 0; i < m_Running.size(); ++i)
		{
			if (m_Running[i] == pScene)
				return static_cast<int>(i);
		}
		return -1;
	}
	ChoreoScene *AddRunningScene(const std::string &events)
	{
		ChoreoScene *pScene = ActorScene(events);
		for (int i = 0; i < pScene->GetEventCount(); ++i)
			m_EventIndex[Event(pScene, i)] = i;
		m_Running.push_back(pScene);
		return pScene;
	}
	// The actor's running records in their order.
	std::vector<RunningRecord> Records(CBaseFlex *pActor)
	{
		std::vector<RunningRecord> records;
		for (size_t i = 0; i < pActor->m_ActiveEvents.size(); ++i)
		{
			const ActorSceneEvent &info = pActor->m_ActiveEvents[i];
			records.push_back({SceneNumber(info.m_pScene), m_EventIndex.at(info.m_pEvent), info.m_bHasArrived});
		}
		return records;
	}

	std::vector<ChoreoScene *> m_Running;
	std::unordered_map<const CChoreoEvent *, int> m_EventIndex;
};

std::vector<int> EventOrder(const std::vector<RunningRecord> &records)
{
	std::vector<int> order;
	for (const RunningRecord &record : records)
		order.push_back(record.m_nEvent);
	return order;
}

bool SameRecords(const std::vector<RunningRecord> &a, const std::vector<RunningRecord> &b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
	{
		if (a[i].m_nScene != b[i].m_nScene || a[i].m_nEvent != b[i].m_nEvent || a[i].m_bArrived != b[i].m_bArrived)
			return false;
	}
	return true;
}

// What each event's check answers over the records: the oldest record of the
// event decides (a move-to is done once arrived, a speech at once); an event
// without a record is done.
std::vector<bool> ExpectedAnswers(const std::vector<RunningRecord> &records, int scene, int count, int moveToPeriod)
{
	std::vector<bool> answers(static_cast<size_t>(count), true);
	std::vector<bool> seen(static_cast<size_t>(count), false);
	for (const RunningRecord &record : records)
	{
		if (record.m_nScene != scene || seen[static_cast<size_t>(record.m_nEvent)])
			continue;
		seen[static_cast<size_t>(record.m_nEvent)] = true;
		answers[static_cast<size_t>(record.m_nEvent)] = record.m_nEvent % moveToPeriod != 0 || record.m_bArrived;
	}
	return answers;
}

// The records after stopping each listed event of the scene once: its oldest record goes.
std::vector<RunningRecord> AfterStops(const std::vector<RunningRecord> &records, int scene,
									  const std::vector<int> &stopped, int count)
{
	std::vector<bool> pending(static_cast<size_t>(count), false);
	for (int event : stopped)
		pending[static_cast<size_t>(event)] = true;
	std::vector<RunningRecord> kept;
	for (const RunningRecord &record : records)
	{
		if (record.m_nScene == scene && pending[static_cast<size_t>(record.m_nEvent)])
		{
			pending[static_cast<size_t>(record.m_nEvent)] = false;
			continue;
		}
		kept.push_back(record);
	}
	return kept;
}

std::vector<bool> Answers(CBaseFlex *pActor, ChoreoScene *pScene)
{
	std::vector<bool> answers;
	for (int i = 0; i < pScene->GetEventCount(); ++i)
		answers.push_back(pActor->CheckSceneEvent(1.0f, pScene, pScene->GetEvent(i)));
	return answers;
}

TEST_F(FlexRunningEventsTest, AChecksAnswerComesFromTheOldestRecordAndAStopTakesIt)
{
	CGenericActor *pActor = Actor(BIPED, "face");
	// Move-tos at 0 and 2, speeches at 1 and 3; event 3 never runs.
	ChoreoScene *pScene = AddRunningScene(MixedEventsText(4, 2));
	for (int event : {2, 0, 1, 0})
		pActor->AddSceneEvent(pScene, Event(pScene, event), pActor);
	pActor->m_ActiveEvents[1].m_bHasArrived = true;
	struct Step
	{
		int m_nStopped;
		std::vector<int> m_Order;
		std::vector<bool> m_Answers;
	};
	const Step steps[] = {
		{-1, {2, 0, 1, 0}, {true, true, false, true}},
		{0, {2, 1, 0}, {false, true, false, true}},
		{3, {2, 1, 0}, {false, true, false, true}},
		{2, {1, 0}, {false, true, true, true}},
		{0, {1}, {true, true, true, true}},
		{1, {}, {true, true, true, true}},
	};
	for (const Step &step : steps)
	{
		SCOPED_TRACE(testing::Message() << "stopped " << step.m_nStopped);
		if (step.m_nStopped >= 0)
			pActor->RemoveSceneEvent(pScene, Event(pScene, step.m_nStopped), false);
		EXPECT_EQ(EventOrder(Records(pActor)), step.m_Order);
		EXPECT_EQ(Answers(pActor, pScene), step.m_Answers);
	}
}

TEST_F(FlexRunningEventsTest, RemovingOneSceneKeepsTheOtherScenesRecordsInOrder)
{
	CGenericActor *pActor = Actor(BIPED, "face");
	ChoreoScene *pFirst = AddRunningScene(MixedEventsText(3, 2));
	ChoreoScene *pSecond = AddRunningScene(MixedEventsText(3, 2));
	const std::pair<ChoreoScene *, int> added[] = {{pFirst, 1}, {pSecond, 2}, {pFirst, 0}, {pSecond, 0},
												   {pSecond, 1}, {pFirst, 2}, {pSecond, 0}};
	for (const auto &[pScene, event] : added)
		pActor->AddSceneEvent(pScene, Event(pScene, event), pActor);
	pActor->RemoveSceneEvent(pSecond, Event(pSecond, 0), false);
	pActor->RemoveAllSceneEvents(pFirst, false);
	EXPECT_EQ(EventOrder(Records(pActor)), (std::vector<int>{2, 1, 0}));
	EXPECT_EQ(Answers(pActor, pFirst), (std::vector<bool>{true, true, true}));
	EXPECT_EQ(Answers(pActor, pSecond), (std::vector<bool>{false, true, false}));
}

TEST_F(FlexRunningEventsTest, TwentyThousandRunningEventsAnswerAndStopAsTheirOldestRecordsSay)
{
	constexpr int EVENTS = 20000;
	constexpr int OTHER_EVENTS = 2000;
	constexpr int MOVETO_PERIOD = 3;
	// A step coprime with the count starts the events in a scattered order.
	constexpr int START_STRIDE = 7919;
	CGenericActor *pActor = Actor(BIPED, "face");
	ChoreoScene *pScene = AddRunningScene(MixedEventsText(EVENTS, MOVETO_PERIOD));
	ChoreoScene *pOther = AddRunningScene(MixedEventsText(OTHER_EVENTS, MOVETO_PERIOD));
	std::vector<RunningRecord> expected;
	auto start = [&](ChoreoScene *pStarted, int event) {
		pActor->AddSceneEvent(pStarted, Event(pStarted, event), pActor);
		expected.push_back({SceneNumber(pStarted), event, false});
	};
	for (int k = 0; k < EVENTS; ++k)
	{
		start(pScene, static_cast<int>((static_cast<long long>(k) * START_STRIDE) % EVENTS));
		if (k % 10 == 0)
			start(pOther, k / 10);
	}
	// Some events run twice: their second records come last.
	for (int event = 3; event < EVENTS; event += 7)
		start(pScene, event);
	ASSERT_EQ(pActor->m_ActiveEvents.size(), expected.size());
	for (size_t i = 1; i < expected.size(); i += 4)
	{
		pActor->m_ActiveEvents[i].m_bHasArrived = true;
		expected[i].m_bArrived = true;
	}
	const int first = SceneNumber(pScene);
	EXPECT_TRUE(SameRecords(Records(pActor), expected));
	EXPECT_EQ(Answers(pActor, pScene), ExpectedAnswers(expected, first, EVENTS, MOVETO_PERIOD));

	// Every odd event stops, from the last one down.
	std::vector<int> stopped;
	for (int event = EVENTS - 1; event >= 0; event -= 2)
		stopped.push_back(event);
	for (int event : stopped)
		pActor->RemoveSceneEvent(pScene, Event(pScene, event), false);
	expected = AfterStops(expected, first, stopped, EVENTS);
	EXPECT_TRUE(SameRecords(Records(pActor), expected));
	EXPECT_EQ(Answers(pActor, pScene), ExpectedAnswers(expected, first, EVENTS, MOVETO_PERIOD));

	// A think runs every record once more, in the same order.
	Think(pActor, pScene, 1.0f);
	EXPECT_TRUE(SameRecords(Records(pActor), expected));
	for (size_t i = 0; i < pActor->m_ActiveEvents.size(); ++i)
		ASSERT_TRUE(pActor->m_ActiveEvents[i].m_bStarted) << i;

	pActor->RemoveAllSceneEvents(pOther, false);
	std::erase_if(expected, [&](const RunningRecord &record) { return record.m_nScene != first; });
	EXPECT_TRUE(SameRecords(Records(pActor), expected));
	EXPECT_EQ(Answers(pActor, pScene), ExpectedAnswers(expected, first, EVENTS, MOVETO_PERIOD));
	EXPECT_EQ(Answers(pActor, pOther), std::vector<bool>(OTHER_EVENTS, true));
}
} // namespace

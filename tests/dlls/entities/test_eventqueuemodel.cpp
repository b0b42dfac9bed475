// The event queue against a plain sorted list (each new event goes after every
// event that fires no later, found by walking from the head) over random
// additions, cancels, services, paused steps and save/restore: the same events
// delivered in the same order, the same pending events and the same saved bytes.
#include "iotestfixture.h"
#include "scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/savedfield.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
// One log for all recorders. It is static and outlives a test, so SetUp clears it.
std::vector<std::string> &ModelReceived()
{
	static std::vector<std::string> s_Received;
	return s_Received;
}

// Notes the value of every "Record" or "Remember" input it receives.
class CQueueModelRecorder : public CLogicalEntity
{
	CLASS_ALIASES(CQueueModelRecorder, CLogicalEntity);
	DATADESC_DECLARE();

public:
	// Two input names share this handler so that cancelling by input name has something to tell
	// apart; the value alone identifies the event.
	void InputNote(inputparams_t &params) { ModelReceived().push_back(params.value.String()); }
};
DATADESC_BEGIN(CQueueModelRecorder)
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Record", InputNote),
	DATADESC_INPUT_HANDLER(FIELD_INPUT, "Remember", InputNote),
DATADESC_END(CQueueModelRecorder)
ENTITY_FACTORY(test_queue_model_recorder, CQueueModelRecorder);

using SavedBytes = std::vector<uint8_t>;

// InstallTable names the recorders by index, so it has to change along with this number.
constexpr int MODEL_RECORDERS = 4;
constexpr float MODEL_TICK = 0.015f;

// Applies each random operation to the real queue and to m_Model, a plain vector kept in firing
// order. What the recorders receive lands in ModelReceived, what the model says they should
// receive in m_Expected, and ExpectSameAsTheModel compares both logs and the events still pending.
class EventQueueModelTest : public IoTest
{
protected:
	void SetUp() override
	{
		IoTest::SetUp();
		SetDeveloperLevel(0);
		ModelReceived().clear();
		for (int i = 0; i < MODEL_RECORDERS; ++i)
			m_Recorders.push_back(Create("test_queue_model_recorder", ("r" + std::to_string(i)).c_str()));
	}

	// Gives 0 to count - 1, so count must be at least 1.
	int Roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_Random); }
	CBaseEntity *AnyRecorder() { return m_Recorders[static_cast<size_t>(Roll(MODEL_RECORDERS))]; }
	CBaseEntity *AnyRecorderOrNone() { return Roll(4) == 0 ? nullptr : AnyRecorder(); }

	// Whole ticks mostly, so many events share a time; sometimes any time, or one already past.
	float AnyDelay()
	{
		// Seven in ten delays are 0 to 20 whole ticks, up to 0.3 s; the rest fall anywhere from
		// 0.05 s in the past to 0.3 s ahead.
		if (Roll(10) < 7)
			return static_cast<float>(Roll(21)) * MODEL_TICK;
		return std::uniform_real_distribution<float>(-0.05f, 0.3f)(m_Random);
	}

	// The reference insertion: after every event that fires no later, from the head.
	void ModelInsert(const EventQueuePrioritizedEvent_t &event)
	{
		// The comparison is strict, so events with equal times keep the order they were added in:
		// a new event at 2 goes into 1, 2, 2, 3 just before the 3.
		auto later = std::find_if(m_Model.begin(), m_Model.end(), [&](const EventQueuePrioritizedEvent_t &queued) {
			return queued.m_flFireTime > event.m_flFireTime;
		});
		m_Model.insert(later, event);
	}

	void ModelAdd(const char *pszTarget, CBaseEntity *pEntTarget, const char *pszInput, const variant_t &value,
				  float flDelay, CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID)
	{
		EventQueuePrioritizedEvent_t event;
		// The fire time is compared exactly with the queue's later, so it has to be the same float
		// sum of current time and delay.
		event.m_flFireTime = m_Globals.m_flCurTime + flDelay;
		event.m_iTarget = AllocPooledString(pszTarget);
		event.m_pEntTarget = pEntTarget;
		event.m_iTargetInput = AllocPooledString(pszInput);
		event.m_pActivator = pActivator;
		event.m_pCaller = pCaller;
		event.m_VariantValue = value;
		event.m_iOutputID = outputID;
		ModelInsert(event);
	}

	void AddRandomEvent()
	{
		// The running number makes each value unique, so the logs show which event arrived and not
		// just how many.
		const std::string value = "e" + std::to_string(m_nNextValue++);
		const char *pszInput = Roll(2) == 0 ? "Record" : "Remember";
		const float flDelay = AnyDelay();
		CBaseEntity *pActivator = AnyRecorderOrNone();
		CBaseEntity *pCaller = AnyRecorderOrNone();
		const int outputID = Roll(1000);
		if (Roll(2) == 0)
		{
			// About one named target in ten matches no entity; such an event must leave the queue
			// without reaching a recorder.
			const std::string target = Roll(10) == 0 ? "nobody" : "r" + std::to_string(Roll(MODEL_RECORDERS));
			g_InputEventQueue.AddEvent(target.c_str(), pszInput, iotest::Text(value.c_str()), flDelay, pActivator,
									   pCaller, outputID);
			ModelAdd(target.c_str(), nullptr, pszInput, iotest::Text(value.c_str()), flDelay, pActivator, pCaller,
					 outputID);
		}
		else
		{
			CBaseEntity *pTarget = AnyRecorder();
			g_InputEventQueue.AddEventEntityValue(pTarget, pszInput, iotest::Text(value.c_str()), flDelay, pActivator,
												  pCaller, outputID);
			ModelAdd(nullptr, pTarget, pszInput, iotest::Text(value.c_str()), flDelay, pActivator, pCaller, outputID);
		}
	}

	// Delivers the model's due events, at most `limit` of them; how many it delivered.
	int ModelService(int limit)
	{
		int delivered = 0;
		// The list is sorted, so the first event that is not yet due ends the loop.
		while (delivered < limit && !m_Model.empty() && m_Model.front().m_flFireTime <= m_Globals.m_flCurTime)
		{
			const EventQueuePrioritizedEvent_t &event = m_Model.front();
			const std::string target = STRING(event.m_iTarget);
			// An event for "nobody" adds nothing to the expected log, but it is still erased and
			// counted below, so it uses up a step while paused.
			const bool bNamedRecorder = !target.empty() && target != "nobody";
			if (event.m_pEntTarget.Get() || bNamedRecorder)
				m_Expected.push_back(event.m_VariantValue.String());
			m_Model.erase(m_Model.begin());
			++delivered;
		}
		return delivered;
	}

	void Service()
	{
		m_Globals.m_flCurTime += MODEL_TICK;
		g_InputEventQueue.ServiceEvents();
		// No limit is needed here: the test adds fewer than 4,000 events in total, below the 8,192
		// the queue delivers in a frame.
		ModelService(INT32_MAX);
	}

	void ServicePaused()
	{
		// Zero steps is a valid draw: the paused queue must then deliver nothing even when events
		// are due.
		const int steps = Roll(5);
		g_InputEventQueue.SetPaused(true);
		g_InputEventQueue.SetStepCount(steps);
		m_Globals.m_flCurTime += MODEL_TICK;
		g_InputEventQueue.ServiceEvents();
		g_InputEventQueue.SetPaused(false);
		const int delivered = ModelService(steps);
		// Steps that found no due event are left over: with 4 steps and 1 due event, 3 remain. The
		// next paused service overwrites them.
		EXPECT_EQ(g_InputEventQueue.GetStepCount(), steps - delivered);
	}

	void Cancel()
	{
		CBaseEntity *pEntity = AnyRecorder();
		if (Roll(2) == 0)
		{
			g_InputEventQueue.CancelFromCaller(pEntity);
			std::erase_if(m_Model, [&](const EventQueuePrioritizedEvent_t &e) { return e.m_pCaller.Get() == pEntity; });
			return;
		}
		// The prefixes differ in their third letter, so each matches one of the two inputs. The
		// cancel applies to events bound directly to the entity; those that reach it by name stay,
		// as the model's null m_pEntTarget shows.
		const char *pszPrefix = Roll(2) == 0 ? "Rem" : "Rec";
		g_InputEventQueue.CancelInputOn(pEntity, pszPrefix);
		std::erase_if(m_Model, [&](const EventQueuePrioritizedEvent_t &e) {
			return e.m_pEntTarget.Get() == pEntity && std::string(STRING(e.m_iTargetInput)).starts_with(pszPrefix);
		});
	}

	static SavedBytes Written(CScopedSaveData &record)
	{
		// Rewind gives the number of bytes written, which bounds the copy. SaveAndRestore calls
		// this on both records before it reads them back.
		const int used = record.Rewind();
		return SavedBytes(record->m_pBaseData, record->m_pBaseData + used);
	}

	void InstallTable(CScopedSaveData &record)
	{
		// Both records get the same entities in the same order, so references to them can be
		// written alike and the bytes compared.
		record.SetEntityTable({m_Recorders[0], m_Recorders[1], m_Recorders[2], m_Recorders[3]});
	}

	static const fielddesc_t *CountEntry()
	{
		// Describes a lone int at offset 0, since the callers pass the address of a local count.
		// The field name and type have to match the queue's own count field, or the bytes differ.
		static const fielddesc_t s_Entry = DataDescSavedField(FIELD_INTEGER, "m_iListCount", 0);
		return &s_Entry;
	}

	// Writes the model's events in the queue's saved form: the event count, then each event.
	void ModelSave(CScopedSaveData &record)
	{
		CSave save(record.Get());
		int count = static_cast<int>(m_Model.size());
		save.WriteFields("EventQueue", &count, nullptr, CountEntry(), 1);
		// SaveEvent is the queue's own function, so comparing the bytes checks the count, the
		// order and the framing, not how a single event is written.
		for (const EventQueuePrioritizedEvent_t &event : m_Model)
			CEventQueue::SaveEvent(save, event);
	}

	// Reads the model's events back (their times as the save stores them) and
	// re-queues each one as the load does.
	void ModelRestore(CScopedSaveData &record)
	{
		CRestore restore(record.Get());
		int count = 0;
		ASSERT_TRUE(restore.ReadFields("EventQueue", &count, nullptr, CountEntry(), 1));
		ASSERT_EQ(count, static_cast<int>(m_Model.size()));
		m_Model.clear();
		for (int i = 0; i < count; ++i)
		{
			EventQueuePrioritizedEvent_t event;
			ASSERT_TRUE(CEventQueue::RestoreEvent(restore, event));
			// The delay is taken from the stored time and ModelAdd adds the current time again. In
			// floats that sum can differ slightly from the stored time, and the exact comparison
			// needs the same rounding as the queue's load.
			const float flDelay = event.m_flFireTime - m_Globals.m_flCurTime;
			CBaseEntity *pTarget = event.m_pEntTarget.Get();
			ModelAdd(pTarget ? nullptr : STRING(event.m_iTarget), pTarget, STRING(event.m_iTargetInput),
					 event.m_VariantValue, flDelay, event.m_pActivator.Get(), event.m_pCaller.Get(),
					 event.m_iOutputID);
		}
	}

	// Saves the queue and the model, compares the bytes, and loads both back.
	void SaveAndRestore()
	{
		CScopedSaveData record(BUFFER_SIZE);
		InstallTable(record);
		{
			CSave save(record.Get());
			g_InputEventQueue.Save(save);
			ASSERT_TRUE(save.WriteSucceeded());
		}
		CScopedSaveData modelRecord(BUFFER_SIZE);
		InstallTable(modelRecord);
		ModelSave(modelRecord);
		// Compared before either record is loaded, because loading replaces the model's events and
		// the queue's.
		ASSERT_EQ(Written(record), Written(modelRecord));

		CRestore restore(record.Get());
		// The queue still holds its old events at this point; if they stayed beside the loaded
		// ones, the count in ExpectSameAsTheModel would not match.
		g_InputEventQueue.Restore(restore);
		ASSERT_TRUE(restore.IsValid());
		ModelRestore(modelRecord);
	}

	void ExpectSameAsTheModel()
	{
		ASSERT_EQ(ModelReceived(), m_Expected);
		ASSERT_EQ(g_InputEventQueue.Count(), static_cast<int>(m_Model.size()));
		const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent();
		for (const EventQueuePrioritizedEvent_t &expected : m_Model)
		{
			ASSERT_NE(pEvent, nullptr);
			// Exact equality on purpose: a time off by one rounding step could change the order of
			// later events.
			ASSERT_EQ(pEvent->m_flFireTime, expected.m_flFireTime);
			ASSERT_STREQ(pEvent->m_VariantValue.String(), expected.m_VariantValue.String());
			pEvent = pEvent->m_pNext;
		}
		ASSERT_EQ(pEvent, nullptr);
	}

	void ApplyRandomOperation()
	{
		// Out of 40: 20 add, 3 cancel, 10 service, 3 service while paused and 4 save and restore.
		const int roll = Roll(40);
		if (roll < 20)
			AddRandomEvent();
		else if (roll < 23)
			Cancel();
		else if (roll < 33)
			Service();
		else if (roll < 36)
			ServicePaused();
		else
			SaveAndRestore();
	}

	static constexpr int BUFFER_SIZE = 1 << 20;
	// The fixed seed repeats the same operations from run to run, so a reported operation number
	// can be reached again with the same standard library.
	std::mt19937 m_Random{1214};
	std::vector<CBaseEntity *> m_Recorders;
	std::vector<EventQueuePrioritizedEvent_t> m_Model;
	std::vector<std::string> m_Expected;
	int m_nNextValue = 0;
};
} // namespace

TEST_F(EventQueueModelTest, RandomOperationsMatchASortedList)
{
	for (int i = 0; i < 4000; ++i)
	{
		ApplyRandomOperation();
		ExpectSameAsTheModel();
		// A failed assertion returns only from the helper it stands in, so the loop has to ask for
		// it and stop.
		if (HasFatalFailure())
			FAIL() << "after operation " << i;
	}
	// Guards against a run that agrees because hardly anything was delivered.
	EXPECT_GT(m_Expected.size(), 500u);
}

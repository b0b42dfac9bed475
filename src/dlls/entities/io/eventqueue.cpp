/*
 * Keeps inputs waiting in a doubly linked list sorted by fire time and hands them to entities when
 * that time comes. The add calls all end in QueueEvent, which turns the delay into an absolute
 * time, and InsertEvent finds the place through a map from each fire time to its last event.
 * ServiceEvents unlinks due events from the front and lets DeliverEvent resolve the receivers and
 * call AcceptInput, whose handlers may queue, cancel or clear in the middle of a pass. List, map
 * and pending count must agree, so they change together in InsertEvent and UnlinkEvent. Saved
 * games carry the queue through a proxy entity whose Save and Restore call the queue's own.
 */
#include "dlls/entities/io/eventqueue.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/frame/textstatsfile.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savedfield.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/containers/mempool.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <vector>

CEventQueue g_InputEventQueue;

namespace
{
CMemoryPool &EventPool()
{
	// Built at the first call, so it is ready whichever static object asks for it first.
	static CMemoryPool s_Pool(sizeof(EventQueuePrioritizedEvent_t), 128, PoolGrowEqual,
							  "EventQueuePrioritizedEvent_t pool");
	return s_Pool;
}

// Events delivered in one pass at most: connections that fire each other without
// delay would otherwise keep one pass going for ever.
constexpr int MAX_EVENTS_PER_PASS = 8192;

// The input name begins with the prefix (case matters); a null name is empty.
bool InputBeginsWith(string_t input, const char *pszPrefix)
{
	// The comparison stops at the prefix's length: "Kill" matches "KillHierarchy", and an empty
	// prefix matches every input.
	return strncmp(STRING(input), pszPrefix, strlen(pszPrefix)) == 0;
}

// The saved fields of a pending event.
const fielddesc_t s_EventEntries[] = {
	DataDescSavedField(FIELD_TIME, "m_flFireTime", offsetof(EventQueuePrioritizedEvent_t, m_flFireTime)),
	DataDescSavedField(FIELD_STRING, "m_iTarget", offsetof(EventQueuePrioritizedEvent_t, m_iTarget)),
	DataDescSavedField(FIELD_STRING, "m_iTargetInput", offsetof(EventQueuePrioritizedEvent_t, m_iTargetInput)),
	DataDescSavedField(FIELD_EHANDLE, "m_pActivator", offsetof(EventQueuePrioritizedEvent_t, m_pActivator)),
	DataDescSavedField(FIELD_EHANDLE, "m_pCaller", offsetof(EventQueuePrioritizedEvent_t, m_pCaller)),
	DataDescSavedField(FIELD_EHANDLE, "m_pEntTarget", offsetof(EventQueuePrioritizedEvent_t, m_pEntTarget)),
	DataDescSavedField(FIELD_INTEGER, "m_iOutputID", offsetof(EventQueuePrioritizedEvent_t, m_iOutputID)),
	DataDescCustom("m_VariantValue", offsetof(EventQueuePrioritizedEvent_t, m_VariantValue), FIELDFLAG_SAVE, nullptr,
				   VariantSaveDataOps()),
};
constexpr int EVENT_ENTRY_COUNT = static_cast<int>(std::size(s_EventEntries));

// Carries the event queue in the entity save block.
class CEventQueueSaveLoadProxy : public CLogicalEntity
{
public:
	CLASS_ALIASES(CEventQueueSaveLoadProxy, CLogicalEntity);

	int Save(ISave &save) override
	{
		if (!BaseClass::Save(save))
			return 0;
		// The queue's records follow the proxy's own fields. Restore reads in the same order, so
		// the two methods must change together.
		g_InputEventQueue.Save(save);
		return 1;
	}
	int Restore(IRestore &restore) override
	{
		if (!BaseClass::Restore(restore))
			return 0;
		g_InputEventQueue.Restore(restore);
		return 1;
	}
};
} // namespace

ENTITY_FACTORY(event_queue_saveload_proxy, CEventQueueSaveLoadProxy);

bool IsEventQueueSaveProxy(const CBaseEntity *pEntity)
{
	// Asks for the C++ type, not the class name; a null entity gives false.
	return dynamic_cast<const CEventQueueSaveLoadProxy *>(pEntity) != nullptr;
}

void *EventQueuePrioritizedEvent_t::operator new(size_t size)
{
	// The pool's blocks have the size of this struct, so a larger derived type would need a pool
	// of its own.
	return EventPool().Alloc(size);
}

void EventQueuePrioritizedEvent_t::operator delete(void *pMemory)
{
	EventPool().Free(pMemory);
}

CEventQueue::CEventQueue()
{
	// The pool is finished first, so it outlives the queue at library unload.
	EventPool();
}

CEventQueue::~CEventQueue()
{
	Clear();
}

void CEventQueue::QueueEvent(string_t target, CBaseEntity *pEntTarget, string_t input, const variant_t &value,
							 float flDelay, CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID)
{
	// Tested before anything is allocated, so a dropped event leaves the queue as it was.
	if (!HasRoom())
	{
		WarnDropped(pCaller, STRING(input));
		return;
	}
	// The list holds absolute times: a delay of 2.5 queued at time 10 is stored as 12.5. A
	// negative delay gives a time already past, which sorts ahead of the events due now.
	float flFireTime = CurrentTime() + flDelay;
	if (std::isnan(flFireTime))
	{
		// A time that compares with none would stop the queue at its place.
		Warning("Event queue: input %s has no valid delay; it fires at once\n", STRING(input));
		flFireTime = CurrentTime();
	}
	auto *pEvent = new EventQueuePrioritizedEvent_t;
	pEvent->m_flFireTime = flFireTime;
	pEvent->m_iTarget = target;
	pEvent->m_pEntTarget = pEntTarget;
	pEvent->m_iTargetInput = input;
	pEvent->m_pActivator = pActivator;
	pEvent->m_pCaller = pCaller;
	pEvent->m_VariantValue = value;
	pEvent->m_iOutputID = outputID;
	// Both halves matter. During a delivery at time 10, a delay of 0 gives 10 and marks a link of
	// the chain, while a delay of 0.5 gives 10.5 and does not. Outside a delivery nothing is
	// marked.
	pEvent->m_bChained = m_pDelivering && flFireTime <= CurrentTime();
	InsertEvent(pEvent);
}

void CEventQueue::WarnDropped(const CBaseEntity *pEntity, const char *pszOutput)
{
	// ServiceEvents advances the pass number, so equal numbers mean that this pass has already had
	// its warning.
	if (m_nWarnedPass == m_nPasses)
		return;
	m_nWarnedPass = m_nPasses;
	Warning("Event queue: %d events pending; dropped the newest, from %s of %s (%s) (outputs firing each other "
			"without delay?); later drops this frame are not reported\n",
			MAX_PENDING_EVENTS, pszOutput && *pszOutput ? pszOutput : "<unknown>",
			pEntity ? pEntity->GetDebugName() : "<NULL>", pEntity ? pEntity->GetClassname() : "<NULL>");
}

void CEventQueue::AddEvent(const char *pszTarget, const char *pszInput, variant_t value, float flDelay,
						   CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID)
{
	QueueEvent(AllocPooledString(pszTarget), nullptr, AllocPooledString(pszInput), value, flDelay, pActivator, pCaller,
			   outputID);
}

void CEventQueue::AddEvent(string_t target, string_t input, variant_t value, float flDelay, CBaseEntity *pActivator,
						   CBaseEntity *pCaller, int outputID)
{
	QueueEvent(target, nullptr, input, value, flDelay, pActivator, pCaller, outputID);
}

void CEventQueue::AddEventEntityValue(CBaseEntity *pTarget, const char *pszInput, variant_t value, float flDelay,
									  CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID)
{
	// With no target name, TakeReceivers skips the name and class searches and the handle alone
	// decides. CancelInputOn and IsInputPending compare this handle too, so they find events
	// queued here but not those queued by name.
	QueueEvent(STRING_NONE, pTarget, AllocPooledString(pszInput), value, flDelay, pActivator, pCaller, outputID);
}

void CEventQueue::AddEventEntity(CBaseEntity *pTarget, const char *pszInput, float flDelay, CBaseEntity *pActivator,
								 CBaseEntity *pCaller, int outputID)
{
	AddEventEntityValue(pTarget, pszInput, variant_t(), flDelay, pActivator, pCaller, outputID);
}

// The fire time must not be NaN, which the map cannot order; QueueEvent has replaced it by now.
void CEventQueue::InsertEvent(EventQueuePrioritizedEvent_t *pEvent)
{
	// After the last event that fires no later, so equal times keep their order.
	const float flTime = pEvent->m_flFireTime;
	// Finds the first time later than the new one; the entry before it names the event to follow.
	// With events at 1, 2, 2 and 5, a new event at 2 finds 5, steps back to the entry for 2 and
	// goes behind the second of them. When no entry comes before, the new event goes first, right
	// behind m_Head.
	auto later = m_LastOfTime.upper_bound(flTime);
	EventQueuePrioritizedEvent_t *pPrev = later == m_LastOfTime.begin() ? &m_Head : std::prev(later)->second;
	pEvent->m_pPrev = pPrev;
	pEvent->m_pNext = pPrev->m_pNext;
	if (pEvent->m_pNext)
		pEvent->m_pNext->m_pPrev = pEvent;
	pPrev->m_pNext = pEvent;
	// An equal time already has an entry, which now names the new event as its last; otherwise the
	// time gets an entry of its own. m_Head is ruled out first because its unused time of 0 could
	// equal a real one.
	if (pPrev != &m_Head && pPrev->m_flFireTime == flTime)
		std::prev(later)->second = pEvent;
	else
		m_LastOfTime.emplace_hint(later, flTime, pEvent);
	++m_nPending;
}

void CEventQueue::UnlinkEvent(EventQueuePrioritizedEvent_t *pEvent)
{
	// The map needs a change just when this event is the last of its time. With A and B both at 2,
	// removing B makes A the last, while removing A leaves the entry on B. Once no event of that
	// time is left, the entry goes too. This must come before the unlinking, since it reads the
	// event's m_pPrev.
	auto last = m_LastOfTime.find(pEvent->m_flFireTime);
	if (last != m_LastOfTime.end() && last->second == pEvent)
	{
		EventQueuePrioritizedEvent_t *pPrev = pEvent->m_pPrev;
		if (pPrev != &m_Head && pPrev->m_flFireTime == pEvent->m_flFireTime)
			last->second = pPrev;
		else
			m_LastOfTime.erase(last);
	}
	// A linked event has a predecessor in every case, as the first one points back to m_Head; the
	// successor may be null.
	pEvent->m_pPrev->m_pNext = pEvent->m_pNext;
	if (pEvent->m_pNext)
		pEvent->m_pNext->m_pPrev = pEvent->m_pPrev;
	pEvent->m_pNext = pEvent->m_pPrev = nullptr;
	--m_nPending;
}

// The event must be in the list. Its m_pNext is gone afterwards, so a loop has to read it before
// the call.
void CEventQueue::RemoveEvent(EventQueuePrioritizedEvent_t *pEvent)
{
	UnlinkEvent(pEvent);
	delete pEvent;
}

void CEventQueue::TakeReceivers(const EventQueuePrioritizedEvent_t &event, std::vector<EHANDLE> &receivers)
{
	const char *pszTarget = event.m_iTarget != STRING_NONE ? STRING(event.m_iTarget) : nullptr;
	if (pszTarget)
	{
		// A null start begins the search, and each entity found is where the next search goes on.
		const auto next = [&](CBaseEntity *pStart) {
			return gEntList.FindEntityByName(pStart, pszTarget, event.m_pActivator.Get(), event.m_pCaller.Get());
		};
		for (CBaseEntity *pTarget = next(nullptr); pTarget; pTarget = next(pTarget))
			receivers.emplace_back(pTarget);
	}
	if (CBaseEntity *pTarget = event.m_pEntTarget.Get())
	{
		receivers.emplace_back(pTarget);
		return;
	}
	// The class name is tried when no name matched and no explicit target was given. A handle that
	// was set still counts as valid after its entity is gone, so such an event does not spread to
	// a whole class.
	if (!receivers.empty() || event.m_pEntTarget.IsValid() || !pszTarget)
		return;
	for (CBaseEntity *pTarget = gEntList.FindEntityByClassname(nullptr, pszTarget); pTarget;
		 pTarget = gEntList.FindEntityByClassname(pTarget, pszTarget))
		receivers.emplace_back(pTarget);
}

void CEventQueue::DeliverEvent(const EventQueuePrioritizedEvent_t &event)
{
	// Every receiver is taken before the first one hears the event: an entity
	// a receiver creates, a copy of itself by a maker for one, waits for the
	// next event instead of hearing this one, so no delivery feeds itself.
	std::vector<EHANDLE> receivers;
	TakeReceivers(event, receivers);
	if (receivers.empty())
	{
		// An explicit target that is gone drops the event without a word.
		if (event.m_pEntTarget.IsValid())
			return;
		const CBaseEntity *pCaller = event.m_pCaller.Get();
		DevMsg(2, "unhandled input: (%s) -> (%s), from (%s,%s); target entity not found\n",
			   STRING(event.m_iTargetInput), STRING(event.m_iTarget), pCaller ? pCaller->GetClassname() : "",
			   pCaller ? STRING(pCaller->GetEntityName()) : "");
		return;
	}
	// Activator and caller are looked up for each receiver: an input may delete
	// either of them at once (a maker clears the props a new NPC stands in), and
	// the later receivers then get none rather than the freed entity. So is each
	// receiver: an earlier one's input may have removed it.
	for (const EHANDLE &hTarget : receivers)
	{
		if (CBaseEntity *pTarget = hTarget.Get())
			pTarget->AcceptInput(STRING(event.m_iTargetInput), event.m_pActivator.Get(), event.m_pCaller.Get(),
								 event.m_VariantValue, event.m_iOutputID);
	}
}

namespace
{
// Events the queues delivered since the library started, written to the statistics file.
CTextStatCounter g_InputsFired(&ServerTextStats(), "inputs_fired");
} // namespace

void CEventQueue::ServiceEvents()
{
	// Counted before the pause check, so the reports made once a pass start afresh even while the
	// queue is paused.
	++m_nPasses;
	if (m_bPaused && m_nStepCount <= 0)
		return;

	int delivered = 0;
	// The front is read anew each time because a handler may have changed the list. An event it
	// queues without delay goes behind those already due at that time and is still delivered in
	// this pass, up to the limit.
	while (m_Head.m_pNext && m_Head.m_pNext->m_flFireTime <= CurrentTime())
	{
		// The counter is compared before it grows: 8192 events are delivered, and the warning
		// comes when one more is due.
		if (delivered++ == MAX_EVENTS_PER_PASS)
		{
			Warning("Event queue: more than %d events due in one frame (a loop of outputs without delay?); the "
					"rest wait for the next frame\n",
					MAX_EVENTS_PER_PASS);
			break;
		}
		CScopedCacheLock lock;
		// Unlinked before delivery, so a handler that cancels or clears never frees it.
		EventQueuePrioritizedEvent_t *pEvent = m_Head.m_pNext;
		UnlinkEvent(pEvent);
		g_InputsFired.Add(1);
		// Kept and put back, so a handler that services the queue itself does not make the outer
		// event lose its place as the one being delivered.
		const EventQueuePrioritizedEvent_t *pOuter = m_pDelivering;
		m_pDelivering = pEvent;
		DeliverEvent(*pEvent);
		m_pDelivering = pOuter;
		delete pEvent;

		// The pause is read after each delivery, since a handler may have set it. With a step
		// count of 3, the count falls to 2, 1 and 0 over three events and the pass ends. A queue
		// that is not paused leaves the count alone.
		if (m_bPaused && (m_nStepCount <= 0 || --m_nStepCount == 0))
			break;
	}
}

void CEventQueue::CancelFromCaller(CBaseEntity *pCaller)
{
	EventQueuePrioritizedEvent_t *pEvent = m_Head.m_pNext;
	while (pEvent)
	{
		EventQueuePrioritizedEvent_t *pNext = pEvent->m_pNext;
		// Without the null test, a null caller would match every event whose caller is missing or
		// already removed.
		if (pCaller && pEvent->m_pCaller.Get() == pCaller)
			RemoveEvent(pEvent);
		pEvent = pNext;
	}
}

void CEventQueue::CancelInputOn(CBaseEntity *pTarget, const char *pszInputPrefix)
{
	// Events queued by name hold no target entity, so a null target would match them all.
	if (!pTarget)
		return;
	EventQueuePrioritizedEvent_t *pEvent = m_Head.m_pNext;
	while (pEvent)
	{
		EventQueuePrioritizedEvent_t *pNext = pEvent->m_pNext;
		if (pEvent->m_pEntTarget.Get() == pTarget && InputBeginsWith(pEvent->m_iTargetInput, pszInputPrefix))
			RemoveEvent(pEvent);
		pEvent = pNext;
	}
}

bool CEventQueue::IsInputPending(CBaseEntity *pTarget, const char *pszInputPrefix) const
{
	if (!pTarget)
		return false;
	for (const EventQueuePrioritizedEvent_t *pEvent = m_Head.m_pNext; pEvent; pEvent = pEvent->m_pNext)
	{
		// A null prefix accepts any input. The event being delivered is already unlinked, so a
		// handler asking about its own input does not find the one it is answering.
		if (pEvent->m_pEntTarget.Get() == pTarget &&
			(!pszInputPrefix || InputBeginsWith(pEvent->m_iTargetInput, pszInputPrefix)))
			return true;
	}
	return false;
}

void CEventQueue::Init()
{
	// The proxy's Save and Restore are what bring the queue into the entity save. The search keeps
	// a repeated Init from adding a second proxy, which would write the queue twice.
	if (!gEntList.FindEntityByClassname(nullptr, "event_queue_saveload_proxy"))
		CreateEntityByName("event_queue_saveload_proxy");
	Clear();
}

void CEventQueue::Clear()
{
	while (m_Head.m_pNext)
		RemoveEvent(m_Head.m_pNext);
	// No pass has the number -1, so the next drop warns even if this pass has warned before.
	m_nWarnedPass = -1;
}

void CEventQueue::Save(ISave &save)
{
	// The count goes first because Restore needs it to know how many records to read.
	m_iListCount = Count();
	save.WriteFields("EventQueue", &m_iListCount, nullptr, QueueEntry(), 1);
	for (const EventQueuePrioritizedEvent_t *pEvent = m_Head.m_pNext; pEvent; pEvent = pEvent->m_pNext)
		SaveEvent(save, *pEvent);
}

// Writing and reading share s_EventEntries, so a field added to that table reaches both sides.
void CEventQueue::SaveEvent(ISave &save, const EventQueuePrioritizedEvent_t &event)
{
	save.WriteFields("PEvent", &event, nullptr, s_EventEntries, EVENT_ENTRY_COUNT);
}

bool CEventQueue::RestoreEvent(IRestore &restore, EventQueuePrioritizedEvent_t &event)
{
	return restore.ReadFields("PEvent", &event, nullptr, s_EventEntries, EVENT_ENTRY_COUNT) != 0;
}

void CEventQueue::Restore(IRestore &restore)
{
	// Emptied before the first read, so a save without the record leaves an empty queue and not
	// the old one.
	Clear();
	if (!restore.ReadFields("EventQueue", &m_iListCount, nullptr, QueueEntry(), 1))
		return;
	for (int i = 0; i < m_iListCount; ++i)
	{
		EventQueuePrioritizedEvent_t saved;
		// A record that cannot be read ends the restore; the events before it stay queued.
		if (!RestoreEvent(restore, saved))
			return;
		// QueueEvent adds the current time again, so a saved time of 12.5 read at time 10 becomes
		// a delay of 2.5 and then 12.5. Going through the add calls also rebuilds links, map and
		// count, and since equal times queue behind each other, the saved order holds.
		const float flDelay = saved.m_flFireTime - CurrentTime();
		CBaseEntity *pActivator = saved.m_pActivator.Get();
		CBaseEntity *pCaller = saved.m_pCaller.Get();
		if (CBaseEntity *pTarget = saved.m_pEntTarget.Get())
			AddEventEntityValue(pTarget, STRING(saved.m_iTargetInput), saved.m_VariantValue, flDelay, pActivator,
								pCaller, saved.m_iOutputID);
		else
			AddEvent(STRING(saved.m_iTarget), STRING(saved.m_iTargetInput), saved.m_VariantValue, flDelay,
					 pActivator, pCaller, saved.m_iOutputID);
	}
}

void ServiceEventQueue()
{
	PROFILE_SCOPE("ServiceEventQueue()");
	g_InputEventQueue.ServiceEvents();
}

const fielddesc_t *CEventQueue::QueueEntry()
{
	// The offset is 0 because callers pass the address of m_iListCount itself, not that of the
	// queue. The entry is static, so the returned pointer stays good.
	static const fielddesc_t s_Entry =
		DataDescSavedField(FIELD_INTEGER, "m_iListCount", 0);
	return &s_Entry;
}

// CEventQueue: inputs to be delivered later. Fired outputs, game code and
// console commands queue events; once per server frame the queue delivers every
// event whose time has come, in time order, by target name (then, failing that,
// by class name) or to one entity. One queue serves the whole server library.
#pragma once

#include "dlls/entities/io/variant.h"
#include "interfaces/string_t.h"

#include <map>
#include <vector>

class CBaseEntity;
class IRestore;
class ISave;

struct EventQueuePrioritizedEvent_t
{
	static void *operator new(size_t size);
	static void operator delete(void *pMemory);

	float m_flFireTime = 0.0f;
	string_t m_iTarget;
	string_t m_iTargetInput;
	EHANDLE m_pActivator;
	EHANDLE m_pCaller;
	int m_iOutputID = 0;
	EHANDLE m_pEntTarget;
	variant_t m_VariantValue;
	// Queued without delay by an input the queue was delivering: a link of a
	// chain of inputs that all fire in one pass. Not saved: a loaded game's
	// events start no chain.
	bool m_bChained = false;
	EventQueuePrioritizedEvent_t *m_pNext = nullptr;
	EventQueuePrioritizedEvent_t *m_pPrev = nullptr;
};

class CEventQueue
{
public:
	// Events pending at most: past it the newest event is dropped, so outputs
	// that fire each other without delay cannot grow the queue without end.
	static constexpr int MAX_PENDING_EVENTS = 65536;

	CEventQueue();
	~CEventQueue();
	CEventQueue(const CEventQueue &) = delete;
	CEventQueue &operator=(const CEventQueue &) = delete;

	// Queues by target name; fires at the current time plus the delay.
	void AddEvent(const char *pszTarget, const char *pszInput, variant_t value, float flDelay,
				  CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID = 0);
	// The same with target and input already pooled, as output connections hold them.
	void AddEvent(string_t target, string_t input, variant_t value, float flDelay, CBaseEntity *pActivator,
				  CBaseEntity *pCaller, int outputID = 0);
	// Queues for one entity.
	void AddEventEntityValue(CBaseEntity *pTarget, const char *pszInput, variant_t value, float flDelay,
							 CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID = 0);
	void AddEventEntity(CBaseEntity *pTarget, const char *pszInput, float flDelay, CBaseEntity *pActivator,
						CBaseEntity *pCaller, int outputID = 0);

	// Delivers every due event.
	void ServiceEvents();

	void CancelFromCaller(CBaseEntity *pCaller);
	// Removes the entity's events whose input begins with the text (case matters).
	void CancelInputOn(CBaseEntity *pTarget, const char *pszInputPrefix);
	bool IsInputPending(CBaseEntity *pTarget, const char *pszInputPrefix = nullptr) const;

	// Makes sure the save proxy entity exists, then frees every event.
	void Init();
	void Clear();

	// While paused only a step count of events is delivered ("ent_pause", "ent_step").
	void SetPaused(bool bPaused) { m_bPaused = bPaused; }
	bool IsPaused() const { return m_bPaused; }
	void SetStepCount(int count) { m_nStepCount = count; }
	int GetStepCount() const { return m_nStepCount; }

	int Count() const { return m_nPending; }
	bool HasRoom() const { return m_nPending < MAX_PENDING_EVENTS; }
	// Reports a dropped event of the entity's output (or input) once per pass
	// of the queue: the first drop of a pass warns, the later ones are silent.
	void WarnDropped(const CBaseEntity *pEntity, const char *pszOutput);
	// Whether the event being delivered is a link of a chain of inputs queued
	// without delay by earlier deliveries (see m_bChained).
	bool IsDeliveringChainedEvent() const { return m_pDelivering && m_pDelivering->m_bChained; }
	// The number of passes of ServiceEvents so far, for reports made once a pass.
	int PassCount() const { return m_nPasses; }
	// The first pending event (null when none); events follow through m_pNext.
	const EventQueuePrioritizedEvent_t *GetFirstEvent() const { return m_Head.m_pNext; }

	// The record "EventQueue" (the event count), then each pending event, first
	// to last, as a record "PEvent".
	void Save(ISave &save);
	// Writes one event's record "PEvent", as Save does for each.
	static void SaveEvent(ISave &save, const EventQueuePrioritizedEvent_t &event);
	// Reads one record "PEvent" into the event; false when there is none.
	static bool RestoreEvent(IRestore &restore, EventQueuePrioritizedEvent_t &event);
	// Replaces the queue; each event keeps the time it had left at the save.
	void Restore(IRestore &restore);

private:
	// The queue's one saved field, m_iListCount, read and written at its own address.
	static const fielddesc_t *QueueEntry();
	void QueueEvent(string_t target, CBaseEntity *pEntTarget, string_t input, const variant_t &value,
					float flDelay, CBaseEntity *pActivator, CBaseEntity *pCaller, int outputID);
	void InsertEvent(EventQueuePrioritizedEvent_t *pEvent);
	void UnlinkEvent(EventQueuePrioritizedEvent_t *pEvent);
	void RemoveEvent(EventQueuePrioritizedEvent_t *pEvent);
	// The entities the event goes to, in the order they hear it: those of its
	// target name in list order, then its explicit target; failing both, those
	// whose class name is its target name.
	static void TakeReceivers(const EventQueuePrioritizedEvent_t &event, std::vector<EHANDLE> &receivers);
	void DeliverEvent(const EventQueuePrioritizedEvent_t &event);

	EventQueuePrioritizedEvent_t m_Head;
	// For each fire time in the list, its last event: a new event goes after the
	// last one of the latest time not after its own, found in logarithmic time.
	std::map<float, EventQueuePrioritizedEvent_t *> m_LastOfTime;
	int m_nPending = 0;
	// The event being delivered; null between deliveries.
	const EventQueuePrioritizedEvent_t *m_pDelivering = nullptr;
	// Passes of ServiceEvents, and the pass of the last drop warning.
	int m_nPasses = 0;
	int m_nWarnedPass = -1;
	int m_iListCount = 0;
	bool m_bPaused = false;
	int m_nStepCount = 1;
};

extern CEventQueue g_InputEventQueue;

// Whether the entity is the one that carries the queue in the entity save block.
bool IsEventQueueSaveProxy(const CBaseEntity *pEntity);

// Services the queue once; the game frame calls it every tick.
void ServiceEventQueue();

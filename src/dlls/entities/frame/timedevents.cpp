/*
 * Fires callbacks at set times from a binary heap of pointers, the earliest event at the front.
 * Registers compute their next time and hand themselves to the manager; FireEvents takes out what
 * is due, puts repeating events back and calls them. The heap does not own the registers, so each
 * removes itself on destruction.
 */
#include "dlls/entities/frame/timedevents.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/globalvars.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float MIN_UPDATE_INTERVAL = 1e-6f;

// Whole intervals: a late registration catches up to the first due time after
// now in one step, and always lands after now however fine the interval.
void AdvanceByIntervals(float &nextTime, float interval, float now)
{
	// With the next time at 1.0, an interval of 0.5 and now at 2.2, floor(2.4) + 1 gives 3 steps
	// and a new time of 2.5; the missed times are not fired one by one.
	double steps = std::floor((static_cast<double>(now) - nextTime) / interval) + 1.0;
	nextTime = static_cast<float>(nextTime + steps * interval);
	// Rounding to float can swallow a tiny interval and leave the time at now, which would make
	// the event due again at once in FireEvents.
	if (nextTime <= now)
		nextTime = std::nextafter(now, std::numeric_limits<float>::infinity());
}

bool IsLater(const CTimedEventRegister *a, const CTimedEventRegister *b)
{
	return a->GetNextEventTime() > b->GetNextEventTime();
}
} // namespace

CTimedEventRegister::~CTimedEventRegister()
{
	if (m_pManager)
		m_pManager->RemoveEvent(this);
}

void CTimedEventRegister::Init(CTimedEventMgr *pManager, IEventRegisterCallback *pCallback)
{
	if (m_pManager && m_bRegistered)
		m_pManager->RemoveEvent(this);
	m_pManager = pManager;
	m_pCallback = pCallback;
}

void CTimedEventRegister::SetUpdateInterval(float seconds)
{
	m_flUpdateInterval = seconds;
	m_flNextEventTime = CurrentTime() + seconds;
	if (m_pManager)
		m_pManager->RegisterForNextEvent(this);
}

void CTimedEventRegister::StopUpdates()
{
	if (m_pManager && m_bRegistered)
		m_pManager->RemoveEvent(this);
}

CTimedEventMgr &ServerTimedEvents()
{
	static CTimedEventMgr s_Manager;
	return s_Manager;
}

void CTimedEventMgr::RegisterForNextEvent(CTimedEventRegister *pEvent)
{
	// Taken out first so that a register is in the heap once at most. The lookup is a linear
	// search, so it works although the event time has already changed.
	if (pEvent->m_bRegistered)
		RemoveEvent(pEvent);
	m_Queue.push_back(pEvent);
	MoveUp(m_Queue.size() - 1);
	pEvent->m_bRegistered = true;
}

void CTimedEventMgr::MoveUp(size_t i)
{
	// Up while not later than the parent: an equal entry moves above its parent.
	while (i > 0)
	{
		// The same as (i - 1) / 2: entries 3 and 4 both have parent 1.
		size_t parent = (i + 1) / 2 - 1;
		if (IsLater(m_Queue[i], m_Queue[parent]))
			break;
		std::swap(m_Queue[i], m_Queue[parent]);
		i = parent;
	}
}

void CTimedEventMgr::RemoveEvent(CTimedEventRegister *pEvent)
{
	if (!pEvent->m_bRegistered)
		return;
	auto it = std::find(m_Queue.begin(), m_Queue.end(), pEvent);
	if (it != m_Queue.end())
		RemoveAt(static_cast<size_t>(it - m_Queue.begin()));
	pEvent->m_bRegistered = false;
}

void CTimedEventMgr::RemoveAt(size_t position)
{
	m_Queue[position] = m_Queue.back();
	m_Queue.pop_back();
	// The removed entry was the last one, so nothing moved and the heap is still in order.
	if (position == m_Queue.size())
		return;
	// The entry moved in from the end may belong above its new place as well as below.
	if (position > 0 && IsLater(m_Queue[(position + 1) / 2 - 1], m_Queue[position]))
	{
		MoveUp(position);
		return;
	}
	size_t i = position;
	for (;;)
	{
		// Sinks the entry by swapping it with the earlier of its children until neither is earlier
		// than it.
		size_t left = 2 * i + 1;
		size_t right = left + 1;
		size_t earliest = i;
		if (left < m_Queue.size() && IsLater(m_Queue[earliest], m_Queue[left]))
			earliest = left;
		if (right < m_Queue.size() && IsLater(m_Queue[earliest], m_Queue[right]))
			earliest = right;
		if (earliest == i)
			break;
		std::swap(m_Queue[i], m_Queue[earliest]);
		i = earliest;
	}
}

void CTimedEventMgr::FireEvents()
{
	PROFILE_SCOPE("CTimedEventMgr::FireEvents");
	float now = CurrentTime();
	while (!m_Queue.empty() && now >= m_Queue.front()->m_flNextEventTime)
	{
		CTimedEventRegister *pEvent = m_Queue.front();
		RemoveAt(0);
		// RemoveAt leaves the flag alone, and a stale one would make later calls search for an
		// entry that is gone.
		pEvent->m_bRegistered = false;
		// An interval of 1e-6 or less makes the event fire once and stay out of the heap.
		if (pEvent->m_flUpdateInterval > MIN_UPDATE_INTERVAL && pEvent->m_pManager)
		{
			AdvanceByIntervals(pEvent->m_flNextEventTime, pEvent->m_flUpdateInterval, now);
			pEvent->m_pManager->RegisterForNextEvent(pEvent);
		}
		// Called last, after the event is queued again, so the callback can stop or retime its own
		// register, and the loop does not touch the register afterwards.
		if (pEvent->m_pCallback)
			pEvent->m_pCallback->FireEvent();
	}
}

// Timed events: objects called back at or after a chosen server time, optionally
// again at a fixed interval. The game frame fires the due ones once per tick.
#pragma once

#include <cstddef>
#include <vector>

class CTimedEventMgr;

class IEventRegisterCallback
{
public:
	virtual void FireEvent() = 0;

protected:
	~IEventRegisterCallback() = default;
};

// One registration, owned by the object that wants the callback.
class CTimedEventRegister
{
public:
	CTimedEventRegister() = default;
	~CTimedEventRegister();
	CTimedEventRegister(const CTimedEventRegister &) = delete;
	CTimedEventRegister &operator=(const CTimedEventRegister &) = delete;

	void Init(CTimedEventMgr *pManager, IEventRegisterCallback *pCallback);
	// Due in that many seconds, and again every interval after (above 1e-6).
	void SetUpdateInterval(float seconds);
	void StopUpdates();
	bool IsRegistered() const { return m_bRegistered; }
	float GetNextEventTime() const { return m_flNextEventTime; }

private:
	friend class CTimedEventMgr;

	CTimedEventMgr *m_pManager = nullptr;
	bool m_bRegistered = false;
	float m_flNextEventTime = 0.0f;
	float m_flUpdateInterval = 0.0f;
	IEventRegisterCallback *m_pCallback = nullptr;
};

// A heap of registrations, the earliest due first.
class CTimedEventMgr
{
public:
	void RegisterForNextEvent(CTimedEventRegister *pEvent);
	void RemoveEvent(CTimedEventRegister *pEvent);
	void FireEvents();
	int QueuedCount() const { return static_cast<int>(m_Queue.size()); }

private:
	void MoveUp(size_t position);
	void RemoveAt(size_t position);

	std::vector<CTimedEventRegister *> m_Queue;
};

// The server's one timed-event manager.
CTimedEventMgr &ServerTimedEvents();

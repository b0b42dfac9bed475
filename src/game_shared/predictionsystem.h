// IPredictionSystem: the base of every system that sends events a player's
// client may already have predicted (effects, temporary entities). All of them
// lie on one list, so the player whose predicted events are being generated can
// be named on every system at once.
#pragma once

class CBaseEntity;

class IPredictionSystem
{
public:
	IPredictionSystem();
	virtual ~IPredictionSystem();
	IPredictionSystem(const IPredictionSystem &) = delete;
	IPredictionSystem &operator=(const IPredictionSystem &) = delete;

	// The player whose own client predicts the events sent now; null while
	// filtering is disabled or nobody is named.
	CBaseEntity *GetSuppressHost() const;
	bool IsFilteringDisabled() const { return m_nDisableFilterCount > 0; }
	void DisableFilter() { ++m_nDisableFilterCount; }
	void EnableFilter() { --m_nDisableFilterCount; }

	// Names the suppressed host on every system of the list; null clears it.
	static void SetSuppressedHost(CBaseEntity *pHost);

#ifdef CLIENT_DLL
	// The client's suppression: set on every system while its prediction runs
	// a command again, so that the command's sounds and effects play once; a
	// pushed suppression holds it as well.
	static void SuppressEvents(bool bSuppress);
	bool IsSuppressingEvents() const { return m_bSuppressEvents || m_nSuppressPushCount > 0; }
	void PushSuppressEvents() { ++m_nSuppressPushCount; }
	void PopSuppressEvents() { --m_nSuppressPushCount; }

private:
	bool m_bSuppressEvents = false;
	int m_nSuppressPushCount = 0;
#endif

private:
	IPredictionSystem *m_pNextSystem = nullptr;
	CBaseEntity *m_pSuppressHost = nullptr;
	int m_nDisableFilterCount = 0;

	static IPredictionSystem *s_pSystems;
};

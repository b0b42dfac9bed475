// Entity outputs as level text configures them: each output keeps its
// connections (target, input, parameter, delay, times) in the order given.
// Firing them through the event queue comes with the input/output system.
#pragma once

#include "interfaces/string_t.h"

#include <vector>

class ISaveRestoreOps;

struct EventConnection_t
{
	string_t m_iTarget;
	string_t m_iTargetInput;
	string_t m_iParameter;
	float m_flDelay = 0.0f;
	// -1: fires every time.
	int m_nTimesToFire = -1;
};

class CBaseEntityOutput
{
public:
	// Adds one connection from "target,input,parameter,delay,times"; missing or
	// empty fields keep their defaults (input "Use", fires every time).
	void AddConnectionFromText(const char *pszText);
	int NumberOfElements() const { return static_cast<int>(m_Connections.size()); }
	const EventConnection_t &Connection(int i) const { return m_Connections[i]; }

private:
	std::vector<EventConnection_t> m_Connections;
};

// An output that carries no value ("OnUser1" and the like).
class COutputNoValue : public CBaseEntityOutput
{
};

// The custom-member operations of output members.
ISaveRestoreOps *EventsSaveDataOps();

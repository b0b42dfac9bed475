// ClassTableRegistration: the record through which the engine finds one
// networked server class and its send table. The server library links every
// record into one list, sorted by class name, and hands the engine its head.
#pragma once

class SendPropTable;

class ClassTableRegistration
{
public:
	// Fills the record and links it into the library's list; run once per class
	// during library load. Defined by the library that owns the list.
	void Register(const char *pszNetworkName, SendPropTable *pTable);

	const char *m_pNetworkName;
	SendPropTable *m_pTable;
	ClassTableRegistration *m_pNext;
	int m_ClassID;				 // the engine's
	int m_InstanceBaselineIndex; // 0xFFFF at registration, then the engine's
};

// ClientClassRegistration: the client library's record of one network class:
// how to make its client object, its network name (the server class's name)
// and its receive table. The records form a list the engine takes from the
// client interface's GetAllClasses.
#pragma once

class IClientNetworkable;
struct RecvPropTable;

// Makes the client entity for the networked entity of that index and serial.
using CreateClientClassFn = IClientNetworkable *(*)(int entityIndex, int serialNumber);
// A temporary-entity event class's single instance.
using CreateClientEventFn = IClientNetworkable *(*)();

struct ClientClassRegistration
{
	CreateClientClassFn m_pCreateFn = nullptr;
	CreateClientEventFn m_pCreateEventFn = nullptr;
	const char *m_pNetworkName = nullptr;
	RecvPropTable *m_pRecvTable = nullptr;
	ClientClassRegistration *m_pNext = nullptr;
	int m_ClassID = 0; // the engine's
};

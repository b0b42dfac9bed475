// The client library's list of network classes, which the engine takes from the
// client interface's GetAllClasses, and the macros that give a networked client
// entity class its record: CLIENT_NETCLASS_DECLARE() in the class,
// CLIENT_NETCLASS_REGISTER(C_Class, DT_Table, CServerClass) beside its receive table.
#pragma once

#include "interfaces/clientclass.h"

class IClientNetworkable;

// Fills the record and prepends it to the list; run once per class during library
// load, so the list holds the classes in the reverse of their registration.
void RegisterClientClass(ClientClassRegistration &record, const char *pszNetworkName, RecvPropTable *pTable,
						 CreateClientClassFn createFn, CreateClientEventFn createEventFn);
// The head of the list, null before the first registration.
ClientClassRegistration *ClientClassListHead();

// A networked entity's create function: the object (from its class's
// allocation, zero-filled), constructed and initialised as the entity of that
// index and serial; nothing when the allocation fails.
template <class Entity> IClientNetworkable *CreateClientClassEntity(int entityIndex, int serialNumber)
{
	Entity *pEntity = new Entity;
	if (!pEntity)
		return nullptr;
	pEntity->Init(entityIndex, serialNumber);
	return pEntity;
}

// In a networked client entity class.
#define CLIENT_NETCLASS_DECLARE()                          \
public:                                                \
	ClientClassRegistration *GetClientClass() override; \
	static ClientClassRegistration *GetClientClassStatic()

// networkName is the server class's name, which the engine pairs the class by.
#define CLIENT_NETCLASS_REGISTER(className, tableName, networkName)                                   \
	extern RecvPropTable tableName;                                                                \
	constinit static ClientClassRegistration s_ClientClass_##className{};                          \
	[[maybe_unused]] static const int s_nClientClassRegistered_##className = [] {                  \
		RegisterClientClass(s_ClientClass_##className, #networkName, &tableName,                   \
							CreateClientClassEntity<className>, nullptr);                          \
		return 1;                                                                                  \
	}();                                                                                           \
	ClientClassRegistration *className::GetClientClassStatic()                                     \
	{                                                                                              \
		return &s_ClientClass_##className;                                                         \
	}                                                                                              \
	ClientClassRegistration *className::GetClientClass()                                           \
	{                                                                                              \
		return &s_ClientClass_##className;                                                         \
	}

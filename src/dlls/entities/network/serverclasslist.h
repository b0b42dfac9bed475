// The server library's list of network class records, and the macros that give
// a networked entity class its record: SERVER_NETCLASS_DECLARE in the class,
// SERVER_NETCLASS_REGISTER(CClass, DT_Table) beside the class's send table.
#pragma once

#include "interfaces/serverclass.h"

// The head of the list, null before the first registration.
ClassTableRegistration *ServerClassListHead();

// In a class derived from a networked class.
#define SERVER_NETCLASS_DECLARE()                            \
public:                                                  \
	ClassTableRegistration *GetServerClass() override;   \
	static ClassTableRegistration *GetServerClassStatic()

#define SERVER_NETCLASS_REGISTER(className, tableName)                                      \
	extern SendPropTable tableName;                                                      \
	constinit static ClassTableRegistration s_ServerClass_##className{};                 \
	[[maybe_unused]] static const int s_nServerClassRegistered_##className = [] {        \
		s_ServerClass_##className.Register(#className, &tableName);                      \
		return 1;                                                                        \
	}();                                                                                 \
	ClassTableRegistration *className::GetServerClassStatic()                            \
	{                                                                                    \
		return &s_ServerClass_##className;                                               \
	}                                                                                    \
	ClassTableRegistration *className::GetServerClass()                                  \
	{                                                                                    \
		return &s_ServerClass_##className;                                               \
	}

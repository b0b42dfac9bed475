// The server library's list of network class records, and the macros that give
// a networked entity class its record: SERVER_NETCLASS_DECLARE in the class,
// SERVER_NETCLASS_REGISTER(CClass, DT_Table) beside the class's send table. The
// record joins the list on the first call of the class's GetServerClassStatic,
// which its file's initialiser makes while the library loads.
#pragma once

#include "interfaces/serverclass.h"

// The head of the list, null before the first registration.
ClassTableRegistration *ServerClassListHead();

// In a class derived from a networked class.
#define SERVER_NETCLASS_DECLARE()                            \
public:                                                  \
	ClassTableRegistration *GetServerClass() override;   \
	static ClassTableRegistration *GetServerClassStatic()

#define SERVER_NETCLASS_REGISTER(className, tableName)                                           \
	extern SendPropTable tableName;                                                           \
	constinit static ClassTableRegistration s_ServerClass_##className{};                      \
	ClassTableRegistration *className::GetServerClassStatic()                                 \
	{                                                                                         \
		[[maybe_unused]] static const bool s_bRegistered =                                    \
			(s_ServerClass_##className.Register(#className, &tableName), true);               \
		return &s_ServerClass_##className;                                                    \
	}                                                                                         \
	ClassTableRegistration *className::GetServerClass()                                       \
	{                                                                                         \
		return &s_ServerClass_##className;                                                    \
	}                                                                                         \
	[[maybe_unused]] static ClassTableRegistration *const s_pServerClassRegistered_##className = \
		className::GetServerClassStatic();

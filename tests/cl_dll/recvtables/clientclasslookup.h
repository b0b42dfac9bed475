// A client class of the library's list by its server class's network name,
// for tests of the client's networked classes; null when none pairs with it.
#pragma once

#include "cl_dll/clientframework/recvtables/clientclasslist.h"

#include <cstring>

inline const ClientClassRegistration *FindClientClass(const char *pszNetworkName)
{
	for (const ClientClassRegistration *pClass = ClientClassListHead(); pClass; pClass = pClass->m_pNext)
	{
		if (std::strcmp(pClass->m_pNetworkName, pszNetworkName) == 0)
			return pClass;
	}
	return nullptr;
}

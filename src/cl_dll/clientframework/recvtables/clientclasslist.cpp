#include "cl_dll/clientframework/recvtables/clientclasslist.h"

namespace
{
// Zero before any initialiser runs, so classes of every module may register in any order.
constinit ClientClassRegistration *s_pClientClassHead = nullptr;
} // namespace

void RegisterClientClass(ClientClassRegistration &record, const char *pszNetworkName, RecvPropTable *pTable,
						 CreateClientClassFn createFn, CreateClientEventFn createEventFn)
{
	record.m_pCreateFn = createFn;
	record.m_pCreateEventFn = createEventFn;
	record.m_pNetworkName = pszNetworkName;
	record.m_pRecvTable = pTable;
	record.m_ClassID = 0;
	record.m_pNext = s_pClientClassHead;
	s_pClientClassHead = &record;
}

ClientClassRegistration *ClientClassListHead()
{
	return s_pClientClassHead;
}

/*
 * Numbers the server's classes and pairs the values they send with the client properties that
 * receive them. The constructor walks the server's list once, builds a layout and an encoding plan
 * for each class that has a table and, when client classes are given, lets PairClass fill the
 * bindings. A binding has the same index as its layout entry and stays default when no partner is
 * found. Report and ReportUnreceived log the reasons and drop repeats through Remember, and totals
 * are printed once the walk is done.
 */
#include "engine/net/netclasses.h"

#include "engine/net/networkname.h"
#include "interfaces/clientclass.h"
#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <strings.h>

namespace
{
// Names are compared with case, unlike table names in SameTableName, and the first match wins.
const RecvPropDesc *FindRecvProp(const RecvPropTable &table, const char *pszName)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		if (strcmp(NetworkNameOf(table.m_pProps[i].m_pName), pszName) == 0)
			return &table.m_pProps[i];
	}
	return nullptr;
}

// An array that does not name its element uses the property just before it: for an array at index
// 4 that is index 3, and at index 0 there is none. The array must lie in the table's own m_pProps,
// or the pointer difference means nothing.
const RecvPropDesc *ArrayElementOf(const RecvPropTable &table, const RecvPropDesc &array)
{
	if (array.m_pArrayElementProp)
		return array.m_pArrayElementProp;
	ptrdiff_t index = &array - table.m_pProps;
	return index > 0 ? &table.m_pProps[index - 1] : nullptr;
}

bool SameTableName(const SendPropTable *pSend, const RecvPropTable *pRecv)
{
	return pSend && pRecv && strcasecmp(NetworkNameOf(pSend->m_pszName), NetworkNameOf(pRecv->m_pNetTableName)) == 0;
}

// The receive kind a send kind pairs with: the kinds are numbered alike.
bool SameKind(SendPropKind sendKind, RecvPropKind recvKind)
{
	return static_cast<int>(sendKind) == static_cast<int>(recvKind);
}
} // namespace

// Without client classes nothing is paired, and the bindings keep their default state.
CNetClassTable::CNetClassTable(const ClassTableRegistration *pServerClasses) : CNetClassTable(pServerClasses, nullptr)
{
}

CNetClassTable::CNetClassTable(const ClassTableRegistration *pServerClasses,
							   const ClientClassRegistration *pClientClasses)
{
	for (const ClassTableRegistration *pClass = pServerClasses; pClass; pClass = pClass->m_pNext)
	{
		// A class without a table gets no ID, so FindClassID answers -1 for it and the IDs of the
		// others stay consecutive.
		if (!pClass->m_pTable)
			continue;
		NetClass netClass;
		netClass.m_pServerClass = pClass;
		netClass.m_pLayout = std::make_unique<CSendTableLayout>(*pClass->m_pTable);
		// The plan refers to the layout, which sits on the heap so that its address holds when
		// netClass is moved into m_Classes and when that vector grows.
		netClass.m_pPlan = std::make_unique<CEncodingPlan>(*netClass.m_pLayout);
		netClass.m_Bindings.resize(netClass.m_pLayout->Entries().size());
		if (pClientClasses)
			PairClass(netClass, pClientClasses);
		// Must come before the push_back: the current size is the index that the class is about to
		// take.
		m_ClassIDs.emplace(pClass, static_cast<int>(m_Classes.size()));
		m_Classes.push_back(std::move(netClass));
	}
	// Wide enough for the class count itself, one past the last ID: 5 classes take 3 bits, 8 take
	// 4. With no classes the width is still 1.
	m_nClassIDBits = std::max(1, static_cast<int>(std::bit_width(m_Classes.size())));
	if (m_nMissingClientClasses > 0)
		Msg("net: server classes without a client class: %d (developer 1 lists them)\n", m_nMissingClientClasses);
	if (m_nUnreceivedValues > 0)
		Msg("net: sent values without a receive property: %d (developer 1 lists them)\n", m_nUnreceivedValues);
}

int CNetClassTable::FindClassID(const ClassTableRegistration *pServerClass) const
{
	auto it = m_ClassIDs.find(pServerClass);
	return it == m_ClassIDs.end() ? -1 : it->second;
}

bool CNetClassTable::Remember(const std::string &message)
{
	if (!m_ReportedMismatches.insert(message).second)
		return false;
	m_Mismatches.push_back(message);
	return true;
}

void CNetClassTable::Report(const std::string &message)
{
	if (Remember(message))
		Warning("%s\n", message.c_str());
}

void CNetClassTable::ReportUnreceived(const std::string &message)
{
	// A repeated message returns here, so m_nUnreceivedValues counts distinct messages.
	if (!Remember(message))
		return;
	DevMsg("%s\n", message.c_str());
	++m_nUnreceivedValues;
}

void CNetClassTable::PairClass(NetClass &netClass, const ClientClassRegistration *pClientClasses)
{
	const char *pszName = NetworkNameOf(netClass.m_pServerClass->m_pNetworkName);
	const ClientClassRegistration *pClient = pClientClasses;
	while (pClient && strcmp(NetworkNameOf(pClient->m_pNetworkName), pszName) != 0)
		pClient = pClient->m_pNext;
	if (!pClient)
	{
		// Many server classes have no client class yet: counted, and listed at "developer 1".
		const std::string message = std::string("net: no client class for server class ") + pszName;
		DevMsg("%s\n", message.c_str());
		m_Mismatches.push_back(message);
		++m_nMissingClientClasses;
		return;
	}
	const SendPropTable *pSendTable = netClass.m_pServerClass->m_pTable;
	if (!SameTableName(pSendTable, pClient->m_pRecvTable))
	{
		Report(std::string("net: class ") + pszName + ": send table " + NetworkNameOf(pSendTable->m_pszName) +
			   " meets receive table " + (pClient->m_pRecvTable ? NetworkNameOf(pClient->m_pRecvTable->m_pNetTableName) : "(none)"));
		return;
	}
	// Set once the outer tables agree, and kept even if single entries below fail to pair.
	netClass.m_pClientClass = pClient;

	const std::vector<SendLayoutEntry> &entries = netClass.m_pLayout->Entries();
	for (size_t i = 0; i < entries.size(); ++i)
	{
		const SendLayoutEntry &entry = entries[i];
		RecvBinding binding;
		const RecvPropTable *pTable = pClient->m_pRecvTable;
		std::string where = std::string("net: ") + pszName + ": ";
		bool bPaired = true;
		// The owners run from the outermost table inwards, and pTable descends with them. For
		// owners {A, B}, m_Tables ends up with the receive properties of A and B, and the value is
		// then looked up in B's table.
		for (const SendProp *pOwner : entry.m_Owners)
		{
			const RecvPropDesc *pNested = FindRecvProp(*pTable, NetworkNameOf(pOwner->m_pName));
			if (!pNested || pNested->m_RecvKind != RECVPROP_DATATABLE || !SameTableName(pOwner->m_pChildTable, pNested->m_pChildTable))
			{
				ReportUnreceived(where + "nested table " + NetworkNameOf(pOwner->m_pName) + " (" + NetworkNameOf(pOwner->m_pChildTable ? pOwner->m_pChildTable->m_pszName : nullptr) +
					   ") has no receive table of that name; its values are skipped");
				// The flag carries the failure out of the inner loop, where a continue would only
				// move on to the next owner.
				bPaired = false;
				break;
			}
			binding.m_Tables.push_back(pNested);
			pTable = pNested->m_pChildTable;
		}
		if (!bPaired)
			continue;
		const RecvPropDesc *pProp = FindRecvProp(*pTable, NetworkNameOf(entry.m_pProp->m_pName));
		if (!pProp)
		{
			ReportUnreceived(where + "property " + entry.m_Path + " has no receive property; skipped");
			continue;
		}
		const RecvPropDesc *pElement = pProp->m_RecvKind == RECVPROP_ARRAY ? ArrayElementOf(*pTable, *pProp) : nullptr;
		// For arrays the elements must agree too: an array of integers does not pair with an array
		// of floats, nor with one whose element cannot be found.
		bool bSameKind = SameKind(entry.m_pProp->m_PropKind, pProp->m_RecvKind) &&
						 (entry.m_pProp->m_PropKind != SENDPROP_ARRAY ||
						  (pElement && SameKind(entry.m_pValueProp->m_PropKind, pElement->m_RecvKind)));
		if (!bSameKind)
		{
			Report(where + "property " + entry.m_Path + " is sent as another kind than it is received; skipped");
			continue;
		}
		binding.m_pProp = pProp;
		binding.m_pElement = pElement;
		// Stored only after every check has passed, so a half-filled binding never reaches
		// m_Bindings.
		netClass.m_Bindings[i] = std::move(binding);
	}
}

#include "dlls/entities/network/serverclasslist.h"

#include "dlls/entities/util/asciicase.h"

namespace
{
// Constant-initialised, so registrations from any file's initialisers find it ready.
constinit ClassTableRegistration *g_pServerClassHead = nullptr;

constexpr int BASELINE_INDEX_UNSET = 0xFFFF;

int CompareWithoutCase(const char *pszA, const char *pszB)
{
	for (;; ++pszA, ++pszB)
	{
		int a = AsciiToLower(*pszA);
		int b = AsciiToLower(*pszB);
		if (a != b || a == 0)
			return a - b;
	}
}
} // namespace

void ClassTableRegistration::Register(const char *pszNetworkName, SendPropTable *pTable)
{
	m_pNetworkName = pszNetworkName;
	m_pTable = pTable;
	m_InstanceBaselineIndex = BASELINE_INDEX_UNSET;

	// Behind every record whose name sorts before or equal to this one, so equal
	// names keep their registration order.
	ClassTableRegistration *pPrevious = nullptr;
	for (ClassTableRegistration *pRecord = g_pServerClassHead;
		 pRecord && CompareWithoutCase(pRecord->m_pNetworkName, pszNetworkName) <= 0; pRecord = pRecord->m_pNext)
		pPrevious = pRecord;
	ClassTableRegistration **ppLink = pPrevious ? &pPrevious->m_pNext : &g_pServerClassHead;
	m_pNext = *ppLink;
	*ppLink = this;
}

ClassTableRegistration *ServerClassListHead()
{
	return g_pServerClassHead;
}

/*
 * Keeps the named client effects in a linked list that each record joins from its own constructor,
 * and walks that list to run one by name.
 */
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"

#include "ostrum0/dbg.h"

namespace
{
// Zero before any initialiser runs, so effects of every file may register in any order.
constinit CClientEffectRecord *s_pClientEffectRecords = nullptr;

char LowerAscii(char c)
{
	return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EffectNamesMatch(const char *pszA, const char *pszB)
{
	for (; *pszA && *pszB; ++pszA, ++pszB)
	{
		if (LowerAscii(*pszA) != LowerAscii(*pszB))
			return false;
	}
	// Equal only if both strings ended together: "Blood" against "BloodSpray" stops at the
	// terminator and 'S', which differ.
	return *pszA == *pszB;
}
} // namespace

CClientEffectRecord::CClientEffectRecord(const char *pszName, ClientEffectCallback handler)
	: m_pszName(pszName), m_pHandler(handler), m_pNext(s_pClientEffectRecords)
{
	s_pClientEffectRecords = this;
}

void DispatchEffectByName(const char *pszName, const CEffectData &data)
{
	if (!pszName)
		return;
	for (CClientEffectRecord *pRecord = s_pClientEffectRecords; pRecord; pRecord = pRecord->m_pNext)
	{
		if (pRecord->m_pszName && EffectNamesMatch(pRecord->m_pszName, pszName))
		{
			if (pRecord->m_pHandler)
				pRecord->m_pHandler(data);
			// The first match ends the search even without a handler, so an older record of that
			// name is not tried and no message is printed.
			return;
		}
	}
	DevMsg("DispatchEffect: effect '%s' not found on client\n", pszName);
}

#include "engine/services/gameeventkeys.h"

#include <algorithm>
#include <cstring>

KeyValues *CEventKeys::Find(const char *pszPath, bool bCreate)
{
	KeyValues *pNode = m_pEvent;
	const char *pPath = pszPath ? pszPath : "";
	while (pPath[0])
	{
		const char *pSlash = strchr(pPath, '/');
		// Cut as the event's own lookup cuts a path's components.
		constexpr size_t MAX_COMPONENT = KeyValues::MAX_PATH_COMPONENT;
		char component[MAX_COMPONENT + 1];
		if (pSlash)
		{
			size_t nLength = std::min(static_cast<size_t>(pSlash - pPath), MAX_COMPONENT);
			memcpy(component, pPath, nLength);
			component[nLength] = '\0';
		}
		HKeySymbol symbol = KeyValuesSystem()->GetSymbolForString(pSlash ? component : pPath, bCreate);
		Level &level = LevelOf(pNode);
		auto found = level.m_BySymbol.find(symbol);
		if (symbol == INVALID_KEY_SYMBOL || found == level.m_BySymbol.end())
			return FindPastChildren(pNode, level, pPath, bCreate);
		pNode = found->second;
		pPath = pSlash ? pSlash + 1 : "";
	}
	return pNode;
}

CEventKeys::Level &CEventKeys::LevelOf(KeyValues *pNode)
{
	auto [entry, bNew] = m_Levels.try_emplace(pNode);
	Level &level = entry->second;
	if (bNew)
	{
		for (KeyValues *pKey = pNode->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
		{
			level.m_BySymbol.try_emplace(pKey->GetSymbol(), pKey);
			level.m_pLast = pKey;
		}
	}
	return level;
}

// The rest of a path whose next component names none of the node's children: the
// node's own FindKey asks its chain and makes the missing keys, run with the
// children cut after the first (which it would pass by) so that it does not walk
// them all, and a key it makes is moved from there to the end of the list.
KeyValues *CEventKeys::FindPastChildren(KeyValues *pNode, Level &level, const char *pszPath, bool bCreate)
{
	KeyValues *pFirst = pNode->GetFirstSubKey();
	KeyValues *pRest = pFirst ? pFirst->GetNextKey() : nullptr;
	if (pFirst)
		pFirst->SetNextPeer(nullptr);
	KeyValues *pFound = pNode->FindKey(pszPath, bCreate);
	KeyValues *pMade = pFirst ? pFirst->GetNextKey() : pNode->GetFirstSubKey();
	if (pFirst)
		pFirst->SetNextPeer(pRest ? pRest : pMade);
	if (pMade)
	{
		if (pRest)
			level.m_pLast->SetNextPeer(pMade);
		level.m_BySymbol.try_emplace(pMade->GetSymbol(), pMade);
		level.m_pLast = pMade;
	}
	return pFound;
}

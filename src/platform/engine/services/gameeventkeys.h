// CEventKeys: the keys of one game event found by name in time that grows with
// the number of keys, as the event's own getters and setters find them.
#pragma once

#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/keyvaluessystem.h"

#include <unordered_map>

// The keys of one event found by name as the event's own getters and setters
// find them (KeyValues::FindKey): the first child of the name, a level down for
// each "/"-separated component, a key the event lacks asked of its chain, a
// missing one made at the end of the list. The children of each level are put
// in a table once, so that reaching every key of an event costs the number of
// its keys rather than its square. The table holds while the event's keys are
// added only through it.
class CEventKeys
{
public:
	explicit CEventKeys(KeyValues *pEvent) : m_pEvent(pEvent) {}

	int GetInt(const char *pszKey, int nDefault)
	{
		KeyValues *pKey = Find(pszKey, false);
		return pKey ? pKey->GetInt(nullptr, nDefault) : nDefault;
	}
	float GetFloat(const char *pszKey, float flDefault)
	{
		KeyValues *pKey = Find(pszKey, false);
		return pKey ? pKey->GetFloat(nullptr, flDefault) : flDefault;
	}
	const char *GetString(const char *pszKey, const char *pszDefault)
	{
		KeyValues *pKey = Find(pszKey, false);
		return pKey ? pKey->GetString(nullptr, pszDefault) : pszDefault;
	}
	void SetInt(const char *pszKey, int nValue)
	{
		if (KeyValues *pKey = Find(pszKey, true))
			pKey->SetInt(nullptr, nValue);
	}
	void SetFloat(const char *pszKey, float flValue)
	{
		if (KeyValues *pKey = Find(pszKey, true))
			pKey->SetFloat(nullptr, flValue);
	}
	void SetString(const char *pszKey, const char *pszValue)
	{
		if (KeyValues *pKey = Find(pszKey, true))
			pKey->SetString(nullptr, pszValue);
	}

private:
	struct Level
	{
		// The first child of each name.
		std::unordered_map<HKeySymbol, KeyValues *> m_BySymbol;
		KeyValues *m_pLast = nullptr;
	};

	KeyValues *Find(const char *pszPath, bool bCreate);
	Level &LevelOf(KeyValues *pNode);
	KeyValues *FindPastChildren(KeyValues *pNode, Level &level, const char *pszPath, bool bCreate);

	KeyValues *m_pEvent;
	std::unordered_map<KeyValues *, Level> m_Levels;
};

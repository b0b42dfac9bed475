// CClientEffectRecord: one named client effect, a static object registered at
// load under its name with the function that builds the effect from an effect
// record. The registry is a list, newest first; names compare without regard
// to ASCII case, and of two equal names the later registered wins.
#pragma once

class CEffectData;

using ClientEffectCallback = void (*)(const CEffectData &data);

class CClientEffectRecord
{
public:
	CClientEffectRecord(const char *pszName, ClientEffectCallback handler);
	CClientEffectRecord(const CClientEffectRecord &) = delete;
	CClientEffectRecord &operator=(const CClientEffectRecord &) = delete;

	const char *m_pszName;
	ClientEffectCallback m_pHandler;
	CClientEffectRecord *m_pNext;
};

// Runs the first registered effect of that name with the record; an unknown
// name prints "DispatchEffect: effect '%s' not found on client".
void DispatchEffectByName(const char *pszName, const CEffectData &data);

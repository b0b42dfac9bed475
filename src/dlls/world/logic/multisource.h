// CMultiSource ("multisource"): a master that is open when every entity that
// targets it has used it an odd number of times (and its global state, when it
// names one, is on). It is closed until it has listed its members, 0.1 s after spawn.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CMultiSource : public CLogicalEntity
{
public:
	CLASS_ALIASES(CMultiSource, CLogicalEntity);
	DATADESC_DECLARE();

	static constexpr int MAX_MEMBERS = 32;

	bool KeyValue(const char *pszKeyName, const char *pszValue) override;
	void Spawn() override;
	// A count beyond the member list (only a damaged save gives one) is cut to it.
	void OnRestore() override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	bool IsTriggered(CBaseEntity *pActivator) override;
	int ObjectCaps() override { return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_GATEKEEPER; }
	void Register();

	EHANDLE m_rgEntities[MAX_MEMBERS];
	int m_rgTriggered[MAX_MEMBERS] = {};
	int m_iTotal = 0;
	string_t m_globalstate;
	COutputNoValue m_OnTrigger;

private:
	void AddMember(CBaseEntity *pMember);
};

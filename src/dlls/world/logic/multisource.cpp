/*
 * Acts as a lock with one on/off switch for each member entity. Register, run once by a think
 * shortly after spawn, collects the members; from then on Use flips the caller's switch and fires
 * m_OnTrigger if IsTriggered finds the lock open. The two arrays run in parallel, so an index into
 * m_rgEntities picks the same member's state in m_rgTriggered, and m_iTotal bounds both.
 */
#include "dlls/world/logic/multisource.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// Set from spawn until the member list is built: the master stays closed.
constexpr int SF_MULTISOURCE_REGISTERING = 0x1;
constexpr float MULTISOURCE_REGISTER_DELAY = 0.1f;
} // namespace

ENTITY_FACTORY(multisource, CMultiSource);

DATADESC_BEGIN(CMultiSource)
	DATADESC_ARRAY(m_rgEntities, FIELD_EHANDLE, CMultiSource::MAX_MEMBERS),
	DATADESC_ARRAY(m_rgTriggered, FIELD_INTEGER, CMultiSource::MAX_MEMBERS),
	DATADESC_MEMBER(m_iTotal, FIELD_INTEGER),
	DATADESC_KEY(m_globalstate, FIELD_STRING, "globalstate"),
	DATADESC_OUTPUT(m_OnTrigger, "OnTrigger"),
	DATADESC_FUNCTION(Register),
DATADESC_END(CMultiSource)

bool CMultiSource::KeyValue(const char *pszKeyName, const char *pszValue)
{
	static const char *const s_IgnoredKeys[] = {"style", "height", "killtarget", "value1", "value2", "value3"};
	for (const char *pszIgnored : s_IgnoredKeys)
	{
		// Claiming these keys keeps them from reaching the base class; their values are not used.
		if (Q_stricmp(pszKeyName, pszIgnored) == 0)
			return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CMultiSource::Spawn()
{
	SetThink(&CMultiSource::Register);
	SetNextThink(CurrentTime() + MULTISOURCE_REGISTER_DELAY);
	AddSpawnFlags(SF_MULTISOURCE_REGISTERING);
}

void CMultiSource::OnRestore()
{
	BaseClass::OnRestore();
	m_iTotal = std::clamp(m_iTotal, 0, MAX_MEMBERS);
}

void CMultiSource::AddMember(CBaseEntity *pMember)
{
	// Members past the 32nd are left out: they do not hold the master closed, and their Use ends
	// in the non-member warning.
	if (m_iTotal < MAX_MEMBERS)
		m_rgEntities[m_iTotal++] = pMember;
}

void CMultiSource::Register()
{
	m_iTotal = 0;
	SetThink(nullptr);
	const char *pszName = STRING(GetEntityName());
	if (HasText(GetEntityName()))
	{
		for (CBaseEntity *pTarget = gEntList.FindEntityByTarget(nullptr, pszName); pTarget;
			 pTarget = gEntList.FindEntityByTarget(pTarget, pszName))
			AddMember(pTarget);
		// A multi_manager is asked through HasTarget whether it targets this name, and is added
		// next to the entities found by their target.
		for (CBaseEntity *pManager = gEntList.FindEntityByClassname(nullptr, "multi_manager"); pManager;
			 pManager = gEntList.FindEntityByClassname(pManager, "multi_manager"))
		{
			if (pManager->HasTarget(GetEntityName()))
				AddMember(pManager);
		}
	}
	RemoveSpawnFlags(SF_MULTISOURCE_REGISTERING);
}

void CMultiSource::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t, float)
{
	int member = 0;
	while (member < m_iTotal && m_rgEntities[member].Get() != pCaller)
		++member;
	// The null check is needed even after the search, since a member handle whose entity is gone
	// yields null and would match a null caller. Before Register has run m_iTotal is 0, so every
	// caller ends up here.
	if (!pCaller || member == m_iTotal)
	{
		Warning("MultiSrc: Used by non member %s.\n",
				pCaller && pCaller->edict() ? pCaller->GetClassname() : "<logical entity>");
		return;
	}
	// The use mode is ignored and each use flips the state. With two members, the first use gives
	// 1,0 and stays closed, the other member's gives 1,1 and fires, and a repeat by the first
	// gives 0,1 and closes it again.
	m_rgTriggered[member] ^= 1;
	if (IsTriggered(pActivator))
	{
		DevMsg(2, "Multisource %s enabled (%d inputs)\n", STRING(GetEntityName()), m_iTotal);
		m_OnTrigger.FireOutput(pActivator, this);
	}
}

bool CMultiSource::IsTriggered(CBaseEntity *)
{
	if (HasSpawnFlags(SF_MULTISOURCE_REGISTERING))
		return false;
	// With no members the loop finds nothing closed, so the global state alone decides.
	for (int i = 0; i < m_iTotal; ++i)
	{
		if (m_rgTriggered[i] == 0)
			return false;
	}
	return m_globalstate == STRING_NONE ||
		   GlobalEntity_GetState(GlobalEntity_GetIndex(STRING(m_globalstate))) == GLOBAL_ON;
}

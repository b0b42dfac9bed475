// The smallest entity classes: the marker that removes itself at spawn, the

#include "dlls/entities/util/engineservices.h"
// spawn-point and landmark markers, the invisible box that blocks movement, and
// the use of every entity of a name.
#include "dlls/entities/simple/simpleentities.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/masters.h"
#include "dlls/entities/util/util.h"
#include "interfaces/globalvars.h"
#include "ostrum0/dbg.h"

// Removes itself at spawn: gone after the level's first delete-list clean-up.
class CNullEntity : public CBaseEntity
{
public:
	CLASS_ALIASES(CNullEntity, CBaseEntity);
	void Spawn() override { UTIL_Remove(this); }
};
ENTITY_FACTORY(info_null, CNullEntity);

// A spawn point that can be tied to a master.
class CBaseDMStart : public CPointEntity
{
	CLASS_ALIASES(CBaseDMStart, CPointEntity);
	DATADESC_DECLARE();

public:
	bool IsTriggered(CBaseEntity *pActivator) override;

	string_t m_Master;
};
ENTITY_FACTORY(info_player_deathmatch, CBaseDMStart);

DATADESC_BEGIN(CBaseDMStart)
	DATADESC_KEY(m_Master, FIELD_STRING, "master"),
DATADESC_END(CBaseDMStart)

bool CBaseDMStart::IsTriggered(CBaseEntity *pActivator)
{
	return UTIL_IsMasterTriggered(m_Master, pActivator);
}

ENTITY_FACTORY(info_player_start, CPointEntity);
ENTITY_FACTORY(info_landmark, CPointEntity);

void CEntityBlocker::Spawn()
{
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
}
ENTITY_FACTORY(entity_blocker, CEntityBlocker);

CEntityBlocker *CEntityBlocker::Create(const Vector &origin, const Vector &mins, const Vector &maxs,
									   CBaseEntity *pOwner, bool staticPhysics)
{
	auto *pBlocker =
		static_cast<CEntityBlocker *>(CBaseEntity::Create("entity_blocker", origin, QAngle(0, 0, 0), pOwner));
	if (!pBlocker)
		return nullptr;
	pBlocker->SetSize(mins, maxs);
	if (staticPhysics)
		pBlocker->PhysicsInitStatic();
	return pBlocker;
}

void FireTargets(const char *pszTargetName, CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType,
				 float value)
{
	if (!pszTargetName || !*pszTargetName)
		return;
	DevMsg(2, "Firing: (%s)\n", pszTargetName);
	for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, pszTargetName, pActivator); pTarget;
		 pTarget = gEntList.FindEntityByName(pTarget, pszTargetName, pActivator))
	{
		if (pTarget->IsMarkedForDeletion())
			continue;
		DevMsg(2, "[%03d] Found: %s, firing (%s)\n", CurrentTick() % 1000,
			   pTarget->GetDebugName(), pszTargetName);
		pTarget->Use(pActivator, pCaller, useType, value);
	}
}

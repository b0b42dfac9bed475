// CFuncQPhysicsClip ("func_clip_qphysics"): an invisible brush that only
// physics objects collide with; a filter entity, when named, decides which.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CFuncQPhysicsClip : public CBaseEntity
{
public:
	CLASS_ALIASES(CFuncQPhysicsClip, CBaseEntity);
	DATADESC_DECLARE();

	void Spawn() override;
	void Activate() override;
	bool CreatePhysics() override;
	bool ForcePhysicsCollide(CBaseEntity *pOther) override;
	// The filter's answer, or without one whether the entity is a moveable physics object.
	bool EntityPassesFilter(CBaseEntity *pOther);

	string_t m_iFilterName = STRING_NONE;
	EHANDLE m_hFilter;
};

// CFuncQPhysicsClip ("func_clip_qphysics"): an invisible brush that only
// physics objects collide with; a filter entity, when named, decides which.
#pragma once

#include "dlls/entities/base/baseentity.h"

class IEntityFactory;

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

// The factory of "func_clip_qphysics": the first call installs it in the entity
// factory dictionary (while the library loads, this file's initialiser or the
// server's load-time run), later calls hand it back.
IEntityFactory *FuncQPhysicsClipFactory();

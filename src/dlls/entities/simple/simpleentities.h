// Helpers of the simple entity classes.
#pragma once

#include "dlls/entities/base/baseentity.h"

// Blocks box traces (walking and moving things) but lets line traces through.
class CEntityBlocker : public CBaseEntity
{
public:
	CLASS_ALIASES(CEntityBlocker, CBaseEntity);
	void Spawn() override;
	bool TestCollision(const raydesc_t &, unsigned int, traceresult_t &) override { return false; }
	// Creates and spawns one with the given box; with staticPhysics it also
	// blocks physics objects.
	static CEntityBlocker *Create(const Vector &origin, const Vector &mins, const Vector &maxs, CBaseEntity *pOwner,
								  bool staticPhysics);
};

// Uses every entity of the name (procedural names resolved for the activator),
// in list order, skipping those whose removal is pending; nothing for no name.
void FireTargets(const char *pszTargetName, CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType,
				 float value);

/*
 * Both makers return null whatever they are given, so no ragdoll comes out of them.
 */
#include "game_shared/physics/propdata/ragdollpieces.h"

CBaseEntity *CreateRagdollFromModelName(CBaseAnimating *, const char *, const Vector &, const QAngle &, int)
{
	return nullptr;
}

CBaseEntity *CreateRagdollPropAttached(CBaseAnimating *, const Vector &, int, int, CBaseEntity *, int, const Vector &)
{
	return nullptr;
}

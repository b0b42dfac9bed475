/*
 * Fills the matrix from an entity's placement, falling back to identity so that it holds a valid
 * transform even without an entity.
 */
#include "dlls/entities/util/entitymatrix.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"

void EntityMatrix::InitFromEntity(CBaseEntity *pEntity, int attachment)
{
	if (!pEntity)
	{
		SetIdentityMatrix3x4(*this);
		return;
	}
	Vector origin = pEntity->GetAbsOrigin();
	QAngle angles = pEntity->GetAbsAngles();
	// The attachment overwrites the absolute placement read above, which stands when the
	// attachment is 0 or the entity is not animated.
	if (CBaseAnimating *pAnimating = pEntity->GetBaseAnimating(); attachment && pAnimating)
		pAnimating->GetAttachment(attachment, origin, angles);
	AnglesOriginToMatrix3x4(angles, origin, *this);
}

void EntityMatrix::InitFromEntityLocal(CBaseEntity *pEntity)
{
	if (!pEntity || !pEntity->edict())
	{
		SetIdentityMatrix3x4(*this);
		return;
	}
	AnglesOriginToMatrix3x4(pEntity->GetLocalAngles(), pEntity->GetLocalOrigin(), *this);
}

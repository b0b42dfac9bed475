/*
 * Looks up a trail's attachment point through its parent's base entity, leaving origin and angles
 * untouched when it returns false.
 */
#include "cl_dll/clienteffects/entities/trailattachment.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

bool GetTrailAttachment(C_BaseEntity *pParent, int nAttachment, Vector &origin, QAngle &angles)
{
	C_BaseEntity *pBase = pParent ? pParent->GetBaseEntity() : nullptr;
	if (!pBase || nAttachment <= 0)
		return false;
	pBase->GetAttachment(nAttachment, origin, angles);
	return true;
}

/*
 * Resolves an attachment name on the followed entity, giving 0 when either pointer is null.
 */
#include "dlls/effects/particles/trailattachment.h"

#include "dlls/entities/animation/baseanimating.h"

int TrailAttachmentIndex(CBaseEntity *pEntity, const char *pszAttachment)
{
	if (!pEntity || !pszAttachment)
		return 0;
	CBaseAnimating *pAnimating = pEntity->GetBaseAnimating();
	return pAnimating ? pAnimating->FindAttachment(pszAttachment) : 0;
}

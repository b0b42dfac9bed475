/*
 * Turns a parented map anchor into a plain list entry at spawn, so that no entity has to stay.
 */
#include "dlls/physics/constraints/constraintanchor.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/constraints/anchorlist.h"

ENTITY_FACTORY(info_constraint_anchor, CConstraintAnchor);

DATADESC_BEGIN(CConstraintAnchor)
	DATADESC_KEY(m_massScale, FIELD_FLOAT, "massScale"),
DATADESC_END(CConstraintAnchor)

void CConstraintAnchor::Spawn()
{
	CBaseEntity *pParent = GetMoveParent();
	// Without a parent the anchor stays as an entity and is not listed.
	if (!pParent)
		return;
	ConstraintAnchorList().AddToList(GetEntityName(), pParent, GetLocalOrigin(), m_massScale);
	UTIL_Remove(this);
}

// CConstraintAnchor ("info_constraint_anchor"): a named point on a parented
// entity that constraints attach to, with a mass scale for that end. At spawn
// an anchor with a parent leaves its entry in the anchor list and removes itself.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CConstraintAnchor : public CPointEntity
{
public:
	CLASS_ALIASES(CConstraintAnchor, CPointEntity);
	DATADESC_DECLARE();

	void Spawn() override;

	float m_massScale = 1.0f;
};

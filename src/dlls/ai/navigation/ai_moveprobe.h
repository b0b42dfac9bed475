// CAI_MoveProbe: answers where an NPC's hull may stand.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;

class CAI_MoveProbe : public CAI_Component
{
public:
	CLASS_ALIASES_ROOT(CAI_MoveProbe);
	DATADESC_DECLARE();

	explicit CAI_MoveProbe(CAI_BaseNPC *pOuter) : CAI_Component(pOuter) {}

	// The floor below the position: the hull swept from start offset above it
	// to end offset (negative: below); the end point when nothing is hit.
	void FloorPoint(const Vector &position, unsigned int mask, float startOffset, float endOffset,
					Vector *pResult) const;
	// Whether the hull fits at the position with floor under it.
	bool CheckStandPosition(const Vector &position, unsigned int mask) const;
};

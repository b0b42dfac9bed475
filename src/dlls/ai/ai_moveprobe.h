// CAI_MoveProbe: answers where an NPC's hull may stand.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;

class CAI_MoveProbe
{
public:
	explicit CAI_MoveProbe(CAI_BaseNPC *pOuter) : m_pOuter(pOuter) {}

	// The floor below the position: the hull swept from start offset above it
	// to end offset (negative: below); the end point when nothing is hit.
	void FloorPoint(const Vector &position, unsigned int mask, float startOffset, float endOffset,
					Vector *pResult) const;
	// Whether the hull fits at the position with floor under it.
	bool CheckStandPosition(const Vector &position, unsigned int mask) const;

private:
	CAI_BaseNPC *m_pOuter;
};

// CAI_MoveProbe: answers where an NPC's hull may stand.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;
class CBaseEntity;

// Pending (R): move test outcomes and record, the leg distance (move probe Part's names)
enum MoveProbeOutcome_t
{
	PROBE_OK = 0,
	PROBE_BLOCKED_ENTITY = -1,
	PROBE_BLOCKED_WORLD = -2,
	PROBE_BLOCKED_NPC = -3,
	PROBE_ILLEGAL = -4,
};

struct MoveProbeResult
{
	int outcome = PROBE_OK;
	Vector endPoint{0.0f, 0.0f, 0.0f};
	Vector hitNormal{0.0f, 0.0f, 0.0f};
	CBaseEntity *blocker = nullptr;
	float totalDistance = 0.0f;
	float remainingDistance = 0.0f;
	Vector jumpVelocity{0.0f, 0.0f, 0.0f};
	float riseTotal = 0.0f;
};

// Ground legs are measured flat, the others in three dimensions.
float MoveDistance(int navType, const Vector &a, const Vector &b);
// End pending (R)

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
	// Pending (R): the move test of one leg (move probe Part's name)
	bool ProbeMove(int navType, const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
				   float standCheckPercent, int flags, MoveProbeResult *pResult) const;
	// End pending (R)
};

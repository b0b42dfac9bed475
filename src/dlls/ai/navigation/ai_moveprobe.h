// CAI_MoveProbe: answers where an NPC's hull may stand.
#pragma once

#include "dlls/ai/ai_component.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;
class CBaseEntity;

// Pending (B): the probe's result record and the ground walk and jump tests the
// node graph builder runs between node positions.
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
	Vector endPoint = Vector(0, 0, 0);
	Vector hitNormal = Vector(0, 0, 0);
	CBaseEntity *blocker = nullptr;
	float totalDistance = 0.0f;
	float remainingDistance = 0.0f;
	Vector jumpVelocity = Vector(0, 0, 0);
	float riseTotal = 0.0f;
};
// End pending (B)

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

	// Pending (B): the stepping walk between two floor points and the jump test.
	bool WalkGroundSteps(const Vector &startFloor, const Vector &endFloor, unsigned int mask, float standCheckPercent,
						 int walkFlags, MoveProbeResult *pResult);
	bool ProbeJumpMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
					   MoveProbeResult *pResult);
	// End pending (B)
};

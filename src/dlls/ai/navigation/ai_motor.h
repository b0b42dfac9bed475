// CAI_Motor: turns an NPC. It keeps the yaw the NPC should face and the
// speed of the turn, the direction of its walk, and a facing target that
// outranks the walking direction for a short while. It is saved with the NPC.
// As a component it passes movement reports on to the local navigator.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "game_shared/datadesc/datadesc.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

class CAI_BaseNPC;
class CAI_MoveProbe;
class CBaseEntity;

class CAI_Motor : public CAI_Component, public CAI_ProxyMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_Motor);
	DATADESC_DECLARE();

	explicit CAI_Motor(CAI_BaseNPC *pOuter) : CAI_Component(pOuter) {}

	// Takes the sink its reports go to (the local navigator's) and caches the
	// outer's move probe.
	void Init(IAI_MovementSink *pUpstream);
	CAI_MoveProbe *GetMoveProbe() const { return m_pMoveProbe; }

	// A speed of -1 restores the NPC's own yaw speed (degrees per second).
	void SetIdealYawAndSpeed(float yaw, float speed = -1.0f);
	float GetIdealYaw() const { return m_flIdealYaw; }
	float GetYawSpeed() const;
	// The walking direction; the NPC faces it while no facing target holds.
	void SetMoveYaw(float yaw);
	// Faces the entity for the duration (seconds).
	void AddFacingTarget(CBaseEntity *pTarget, float importance, float duration, float ramp);
	CBaseEntity *GetFacingTarget() const;
	// One think's turn toward the ideal yaw.
	void UpdateYaw(float interval);
	// Pending (G): SetIdealYawToTarget, StoppingDistance
	// The ideal yaw toward the position; a yaw speed of -1 keeps the current one.
	void SetIdealYawToTarget(const Vector &position, float yawSpeed = -1.0f);
	// The distance needed to stop from the current speed, at least the minimum.
	virtual float StoppingDistance(float minimum = 0.0f);
	// End pending (G)

private:
	CAI_MoveProbe *m_pMoveProbe = nullptr;
	float m_flIdealYaw = 0.0f;
	float m_flYawSpeed = -1.0f;
	EHANDLE m_hFacingTarget;
	float m_flFacingEndTime = 0.0f;
};

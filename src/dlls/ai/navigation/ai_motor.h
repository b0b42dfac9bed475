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

	// Pending (L): the move interval, velocity and distances the local navigator reads
	// Distance covered in the rest of the move interval at the mean of the
	// current and the ideal ground speed.
	float IntervalDistance() const;
	// The distance needed to stop from the current speed, at least the minimum.
	virtual float StoppingDistance(float minimum = 0.0f);
	// How far ahead obstacle probes look.
	virtual float ProbeLookAhead();
	void SetMoveInterval(float interval) { m_flMoveInterval = interval; }
	float GetMoveInterval() const { return m_flMoveInterval; }
	void SetMoveVel(const Vector &velocity) { m_vecVelocity = velocity; }
	const Vector &GetCurVel() const { return m_vecVelocity; }
	float GetCurSpeed() const { return m_vecVelocity.Length(); }
	// End pending (L)

private:
	CAI_MoveProbe *m_pMoveProbe = nullptr;
	float m_flIdealYaw = 0.0f;
	float m_flYawSpeed = -1.0f;
	EHANDLE m_hFacingTarget;
	float m_flFacingEndTime = 0.0f;
	// Pending (L): the motor's per-think movement state
	float m_flMoveInterval = 0.0f;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	// End pending (L)
};

// CAI_Motor: carries out one think's worth of an NPC's planned move (a ground
// step through the move probe's walk, a fly step, a climb or a jump) and turns
// the NPC toward its ideal yaw at its yaw speed. It keeps the NPC's queue of
// facing targets. Movement events it raises go to the sink it is bound to (the
// local navigator's). It is saved with the NPC.
#pragma once

#include "game_shared/animation/activity.h"
#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "dlls/ai/navigation/ai_facingtarget.h"
#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "dlls/ai/navigation/ai_motormoveresult.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CAI_BaseNPC;
class CAI_MoveProbe;
class CBaseEntity;

class CAI_Motor : public CAI_Component, public CAI_ProxyMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_Motor);
	DATADESC_DECLARE();

	explicit CAI_Motor(CAI_BaseNPC *pOuter);
	~CAI_Motor() override;

	// Binds the sink its events go to (the local navigator's) and takes the
	// outer's move probe.
	void Init(IAI_MovementSink *pMovementServices);
	CAI_MoveProbe *GetMoveProbe() const { return m_pMoveProbe; }

	// Climbing: BeginClimb sets the climb activity and flight mode;
	// MoveClimbStep answers 1 arrived, 0 still climbing, or PROBE_ILLEGAL.
	virtual void BeginClimb(const Vector &destination, const Vector &direction, float distance, float yaw);
	virtual int MoveClimbStep(const Vector &destination, const Vector &direction, float distance, float yaw);
	virtual void EndClimb();
	// Jumping: JumpStep answers a probe outcome; EndJump true once landed.
	virtual void BeginJump(const Vector &velocity);
	virtual int JumpStep();
	virtual bool EndJump();

	virtual void BeginMove() {}
	// Stops the motor and forgets the local navigator's steering memory.
	virtual void EndMove();
	virtual void PauseMove() {}
	// A yaw speed for the activity; -1 for none.
	virtual float YawSpeedOverride(Activity) { return -1.0f; }

	// Facing targets: an entity at a given position, a fixed position, an
	// entity's eyes. A new target replaces a matching one already queued.
	virtual void QueueFacingEntityAt(CBaseEntity *pEntity, const Vector &position, float importance, float duration,
									 float ramp);
	virtual void QueueFacingPosition(const Vector &position, float importance, float duration, float ramp);
	virtual void QueueFacingEntity(CBaseEntity *pEntity, float importance, float duration, float ramp);
	// The weighted facing direction of all live targets and its weight (0 for none).
	virtual float BlendedFacingDirection(Vector &direction);

	// One think's turn toward the ideal yaw; -1 turns at m_YawSpeed.
	virtual void UpdateYaw(int yawSpeed = -1);
	// The yaw speed from the sink (the NPC's maximum when it has none).
	virtual void ResetYawSpeed();
	virtual void IdleStepGesture() {}
	virtual bool TurnGesture(float) { return false; }
	// The distance needed to stop from the current speed, at least the minimum.
	virtual float StoppingDistance(float minimum = 0.0f);
	// How far ahead obstacle probes look.
	virtual float ProbeLookAhead();
	// Facing and the "move_yaw" pose during a ground or fly move.
	virtual void MoveFacing(const LocalMoveGoal &goal);
	virtual MotorMoveResult ExecuteGroundMove(const LocalMoveGoal &goal, MoveProbeResult *pResult);
	virtual MotorMoveResult ExecuteFlyMove(const LocalMoveGoal &goal, MoveProbeResult *pResult);

	// Executes the step by its navigation type; a step that ended short raises
	// OnMoveExecuteFailed. Answers a probe outcome (PROBE_OK on success).
	int ExecuteMove(const LocalMoveGoal &goal);
	// Walks the ground toward the destination; yaw -1 keeps the NPC's yaw.
	MotorMoveResult MoveGroundStep(const Vector &destination, CBaseEntity *pMoveTarget, float yaw,
								   bool bPartialAllowed, bool bClipped, MoveProbeResult *pResult);

	// Distance covered in the rest of the move interval at the mean of the
	// current and the ideal ground speed.
	float IntervalDistance() const;
	// The ideal ground speed at the NPC's playback rate.
	float GroundSpeedScaled() const;
	float GetPlaybackRate() const;
	// The distance needed to change from one speed to another at an acceleration.
	static float SpeedChangeDistance(float fromSpeed, float toSpeed, float acceleration);

	// Ideal yaw and yaw speed: a yaw speed of -1 takes the sink's, -2 keeps the
	// current one; the NPC then turns toward the yaw.
	void SetIdealYawAndSpeed(float yaw, float yawSpeed = -1.0f);
	void SetIdealYawToTarget(const Vector &position, float yawSpeed = -1.0f);
	// The yaw toward the position with a random offset in [-range/2, range/2].
	void SetIdealYawToTargetRandomized(const Vector &position, float range);
	void SetIdealYaw(float yaw) { m_IdealYaw = yaw; }
	float GetIdealYaw() const { return m_IdealYaw; }
	void SetYawSpeed(float yawSpeed) { m_YawSpeed = yawSpeed; }
	float GetYawSpeed() const { return m_YawSpeed; }
	// The signed turn left to the ideal yaw.
	float DeltaIdealYaw() const;

	// Seconds of movement still to spend in this think.
	void SetMoveInterval(float interval) { m_flMoveInterval = interval; }
	float GetMoveInterval() const { return m_flMoveInterval; }
	void SetMoveVel(const Vector &velocity) { m_vecVelocity = velocity; }
	const Vector &GetCurVel() const { return m_vecVelocity; }
	float GetCurSpeed() const { return m_vecVelocity.Length(); }

	const std::vector<FacingTarget> &GetFacingQueue() const { return m_facingQueue; }
	int GetDismountSequence() const { return m_nDismountSequence; }

private:
	// Removes the targets whose time has run out.
	void DropExpiredFacingTargets();
	void AppendFacingTarget(FacingTarget target, float importance, float duration, float ramp);

	CAI_MoveProbe *m_pMoveProbe = nullptr;
	float m_flMoveInterval = 0.0f;
	float m_IdealYaw = 0.0f;
	float m_YawSpeed = 0.0f;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	Vector m_vecAngularVelocity{0.0f, 0.0f, 0.0f};
	int m_nDismountSequence = -1;
	Vector m_vecDismount{0.0f, 0.0f, 0.0f};
	std::vector<FacingTarget> m_facingQueue;
};

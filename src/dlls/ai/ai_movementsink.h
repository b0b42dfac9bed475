// The movement sink: the nine events through which the motor, the local
// navigator and the navigator report to the one above them, ending at the NPC.
// CAI_DefMovementSink answers each neutrally; CAI_ProxyMovementSink passes each
// on to a target sink, neutral while it has none. An event answers whether it
// was handled; a handler may change the probe outcome it is given (0 = go on
// moving, 1 = the route changed, negative = a probe failure).
#pragma once

#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "dlls/ai/navigation/ai_motormoveresult.h"

class IAI_MovementSink
{
public:
	virtual ~IAI_MovementSink() = default;

	// Degrees per tenth of a second to turn at; -1 for none.
	virtual float QueryYawSpeed() = 0;
	// The local navigator's verdict on the direct move, before anything else is tried.
	virtual bool OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) = 0;
	// The direct move is blocked and steering is about to be tried.
	virtual bool OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome) = 0;
	virtual bool OnSteerFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) = 0;
	virtual bool OnLocalNavigationFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) = 0;
	// The clear distance is shorter than the motor needs to stop.
	virtual bool OnStopDistanceShort(LocalMoveGoal &goal, float clearDistance, int *pOutcome) = 0;
	virtual bool OnMoveBlocked(int *pOutcome) = 0;
	// A ground step had no distance left to cover.
	virtual bool OnMoveStalled(const LocalMoveGoal &goal) = 0;
	// The motor's step ended short of what was asked.
	virtual bool OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result,
									 MotorMoveResult motorResult, int *pOutcome) = 0;
};

class CAI_DefMovementSink : public IAI_MovementSink
{
public:
	float QueryYawSpeed() override { return -1.0f; }
	bool OnBaseMoveComputed(LocalMoveGoal &, float, int *) override { return false; }
	bool OnObstructionBeforeSteer(LocalMoveGoal &, float, int *) override { return false; }
	bool OnSteerFailed(LocalMoveGoal &, float, int *) override { return false; }
	bool OnLocalNavigationFailed(LocalMoveGoal &, float, int *) override { return false; }
	bool OnStopDistanceShort(LocalMoveGoal &, float, int *) override { return false; }
	bool OnMoveBlocked(int *) override { return false; }
	bool OnMoveStalled(const LocalMoveGoal &) override { return false; }
	bool OnMoveExecuteFailed(const LocalMoveGoal &, const MoveProbeResult &, MotorMoveResult, int *) override
	{
		return false;
	}
};

class CAI_ProxyMovementSink : public IAI_MovementSink
{
public:
	void SetMovementSinkTarget(IAI_MovementSink *pTarget) { m_pTarget = pTarget; }
	IAI_MovementSink *GetMovementSinkTarget() const { return m_pTarget; }

	float QueryYawSpeed() override { return m_pTarget ? m_pTarget->QueryYawSpeed() : -1.0f; }
	bool OnBaseMoveComputed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnBaseMoveComputed(goal, clearDistance, pOutcome);
	}
	bool OnObstructionBeforeSteer(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnObstructionBeforeSteer(goal, clearDistance, pOutcome);
	}
	bool OnSteerFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnSteerFailed(goal, clearDistance, pOutcome);
	}
	bool OnLocalNavigationFailed(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnLocalNavigationFailed(goal, clearDistance, pOutcome);
	}
	bool OnStopDistanceShort(LocalMoveGoal &goal, float clearDistance, int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnStopDistanceShort(goal, clearDistance, pOutcome);
	}
	bool OnMoveBlocked(int *pOutcome) override { return m_pTarget && m_pTarget->OnMoveBlocked(pOutcome); }
	bool OnMoveStalled(const LocalMoveGoal &goal) override { return m_pTarget && m_pTarget->OnMoveStalled(goal); }
	bool OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result, MotorMoveResult motorResult,
							 int *pOutcome) override
	{
		return m_pTarget && m_pTarget->OnMoveExecuteFailed(goal, result, motorResult, pOutcome);
	}

private:
	IAI_MovementSink *m_pTarget = nullptr;
};

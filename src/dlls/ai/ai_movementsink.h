// The movement sink: the nine calls through which the motor, the local
// navigator and the navigator report to the one above them, ending at the NPC.
// CAI_DefMovementSink answers each call neutrally; CAI_ProxyMovementSink
// passes each call on to a target sink, neutral while it has none.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

// One local move being tried: where it goes and what stands in its way.
struct AILocalMoveGoal_t
{
	Vector m_vecTarget{0.0f, 0.0f, 0.0f};
	Vector m_vecDir{0.0f, 0.0f, 0.0f};
	float m_flMaxDist = 0.0f;
	// The entity that blocks the move, when one does.
	EHANDLE m_hObstruction;
};

// How a local move ended; a sink that resolves an obstruction sets the result.
enum AIMoveResult_t : int
{
	AIMR_BLOCKED_NPC = -3,
	AIMR_BLOCKED_ENTITY = -2,
	AIMR_BLOCKED_WORLD = -1,
	AIMR_ILLEGAL = 0,
	AIMR_OK = 1,
	AIMR_CHANGE_TYPE = 2,
};

class IAI_MovementSink
{
public:
	virtual ~IAI_MovementSink() = default;

	// The yaw speed to turn at; -1 leaves the motor's own.
	virtual float CalcYawSpeed() = 0;
	// An obstruction met before steering round it; true when resolved.
	virtual bool OnObstructionBeforeSteer(AILocalMoveGoal_t *pMoveGoal, float distClear, AIMoveResult_t *pResult) = 0;
	// An obstruction that steering did not clear; true when resolved.
	virtual bool OnObstructionAfterSteer(AILocalMoveGoal_t *pMoveGoal, float distClear, AIMoveResult_t *pResult) = 0;
	virtual bool OnFailedSteer(AILocalMoveGoal_t *pMoveGoal, float distClear, AIMoveResult_t *pResult) = 0;
	virtual bool OnFailedLocalNavigation(AILocalMoveGoal_t *pMoveGoal, float distClear, AIMoveResult_t *pResult) = 0;
	virtual bool OnInsufficientStopDist(AILocalMoveGoal_t *pMoveGoal, float distClear, AIMoveResult_t *pResult) = 0;
	virtual bool OnMoveBlocked(AIMoveResult_t *pResult) = 0;
	virtual bool OnMoveStalled(const AILocalMoveGoal_t &moveGoal) = 0;
	virtual bool OnMoveExecuteFailed(const AILocalMoveGoal_t &moveGoal, AIMoveResult_t *pResult) = 0;
	virtual bool OnMoveCompleted(const AILocalMoveGoal_t &moveGoal) = 0;
};

class CAI_DefMovementSink : public IAI_MovementSink
{
public:
	float CalcYawSpeed() override { return -1.0f; }
	bool OnObstructionBeforeSteer(AILocalMoveGoal_t *, float, AIMoveResult_t *) override { return false; }
	bool OnObstructionAfterSteer(AILocalMoveGoal_t *, float, AIMoveResult_t *) override { return false; }
	bool OnFailedSteer(AILocalMoveGoal_t *, float, AIMoveResult_t *) override { return false; }
	bool OnFailedLocalNavigation(AILocalMoveGoal_t *, float, AIMoveResult_t *) override { return false; }
	bool OnInsufficientStopDist(AILocalMoveGoal_t *, float, AIMoveResult_t *) override { return false; }
	bool OnMoveBlocked(AIMoveResult_t *) override { return false; }
	bool OnMoveStalled(const AILocalMoveGoal_t &) override { return false; }
	bool OnMoveExecuteFailed(const AILocalMoveGoal_t &, AIMoveResult_t *) override { return false; }
	bool OnMoveCompleted(const AILocalMoveGoal_t &) override { return false; }
};

class CAI_ProxyMovementSink : public IAI_MovementSink
{
public:
	void SetMovementSinkTarget(IAI_MovementSink *pTarget) { m_pTarget = pTarget; }
	IAI_MovementSink *GetMovementSinkTarget() const { return m_pTarget; }

	float CalcYawSpeed() override { return m_pTarget ? m_pTarget->CalcYawSpeed() : -1.0f; }
	bool OnObstructionBeforeSteer(AILocalMoveGoal_t *pGoal, float distClear, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnObstructionBeforeSteer(pGoal, distClear, pResult);
	}
	bool OnObstructionAfterSteer(AILocalMoveGoal_t *pGoal, float distClear, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnObstructionAfterSteer(pGoal, distClear, pResult);
	}
	bool OnFailedSteer(AILocalMoveGoal_t *pGoal, float distClear, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnFailedSteer(pGoal, distClear, pResult);
	}
	bool OnFailedLocalNavigation(AILocalMoveGoal_t *pGoal, float distClear, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnFailedLocalNavigation(pGoal, distClear, pResult);
	}
	bool OnInsufficientStopDist(AILocalMoveGoal_t *pGoal, float distClear, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnInsufficientStopDist(pGoal, distClear, pResult);
	}
	bool OnMoveBlocked(AIMoveResult_t *pResult) override { return m_pTarget && m_pTarget->OnMoveBlocked(pResult); }
	bool OnMoveStalled(const AILocalMoveGoal_t &goal) override { return m_pTarget && m_pTarget->OnMoveStalled(goal); }
	bool OnMoveExecuteFailed(const AILocalMoveGoal_t &goal, AIMoveResult_t *pResult) override
	{
		return m_pTarget && m_pTarget->OnMoveExecuteFailed(goal, pResult);
	}
	bool OnMoveCompleted(const AILocalMoveGoal_t &goal) override
	{
		return m_pTarget && m_pTarget->OnMoveCompleted(goal);
	}

private:
	IAI_MovementSink *m_pTarget = nullptr;
};

// CAI_LocalNavigator: between the navigator and the motor. Each think it probes
// the direct move of the navigator's LocalMoveGoal, tells how far the way ahead
// is clear, offers an obstruction to the movement sinks above it and otherwise
// steers round it with its plane solver or shortens the move.
#pragma once

#include "dlls/ai/ai_component.h"
#include "dlls/ai/ai_movementsink.h"
#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum1/mathlib/vector.h"

#include <cmath>
#include <memory>

class CAI_MoveProbe;
class CAI_Network;
class ConVar;
class ObstaclePlaneSolver;

// Shows the direct probes' verdicts as the NPC's debug text and draws the probes.
extern ConVar ai_debug_directnavprobe;
// Turns steering off.
extern ConVar ai_no_steer;

// Small helpers shared by the movement code.
// Whether every component of a and b differs by at most tolerance.
inline bool VectorsAreEqual(const Vector &a, const Vector &b, float tolerance)
{
	return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
		   std::fabs(a.z - b.z) <= tolerance;
}
inline float DotProduct2D(const Vector &a, const Vector &b) { return a.x * b.x + a.y * b.y; }

class CAI_LocalNavigator : public CAI_Component, public CAI_ProxyMovementSink
{
public:
	CLASS_ALIASES_ROOT(CAI_LocalNavigator);
	DATADESC_DECLARE();

	explicit CAI_LocalNavigator(CAI_BaseNPC *pOuter = nullptr);
	~CAI_LocalNavigator() override;

	// Takes the sink its reports go to (the navigator's) and the outer's move probe.
	void Init(IAI_MovementSink *pUpstream);
	void SetNetwork(CAI_Network *pNetwork) { m_pNetwork = pNetwork; }
	CAI_Network *GetNetwork() const { return m_pNetwork; }
	CAI_MoveProbe *GetMoveProbe() const { return m_pMoveProbe; }
	ObstaclePlaneSolver *GetPlaneSolver() const { return m_pPlaneSolver.get(); }

	// Forgets the trusted clear probe and the plane solver's last solution; called
	// when the route changes and when the motor ends a move.
	void ResetSteering();

	// This think's verdict on the goal (a probe outcome: 0 to move on, negative
	// for a failure). May steer (goal.dir and goal.facing), shorten
	// (goal.maxDistance) and turn the facing toward the NPC's yaw. With
	// bOnlyNearCheckAllowed a recently clear way is only probed for this think's
	// travel.
	int MoveCalc(LocalMoveGoal &goal, bool bOnlyNearCheckAllowed = false);

	// Queues a round obstacle (no entity) of the kind (a steering suggestion kind)
	// for the next solve.
	void AddObstacle(const Vector &position, float radius, int kind);
	bool HaveObstacles() const;

	// The steps of MoveCalc.
	// Whether the way is clear; *pClearDistance how far, *pOutcome the probe outcome.
	bool CheckObstruction(LocalMoveGoal &goal, bool bNearOnly, float *pClearDistance, int *pOutcome);
	int MoveCalcRaw(LocalMoveGoal &goal, bool bNearOnly);
	// Whether the plane solver gave a direction (goal.dir and goal.facing may change).
	bool Steer(LocalMoveGoal &goal, float clearDistance);
	int ShortenMove(LocalMoveGoal &goal, float clearDistance) const;

private:
	// One direct probe of the goal's move over the distance; drawn when asked.
	void ProbeDirect(const LocalMoveGoal &goal, float distance, float standCheckPercent, MoveProbeResult *pResult);
	void DrawProbe(const MoveProbeResult &result) const;
	void ShowDebugText(const char *pszText) const;
	// The facing turned toward the NPC's yaw by at most one motor step.
	void LimitFacing(LocalMoveGoal &goal) const;

	CAI_Network *m_pNetwork = nullptr;
	CAI_MoveProbe *m_pMoveProbe = nullptr;
	bool m_bLastWasClear = false;
	LocalMoveGoal m_LastMoveGoal;
	float m_flClearUntilTime = -1.0f;
	std::unique_ptr<ObstaclePlaneSolver> m_pPlaneSolver;
};

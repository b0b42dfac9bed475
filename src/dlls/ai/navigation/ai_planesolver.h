// ObstaclePlaneSolver: the local navigator's steering. It gathers nearby NPCs,
// the player and queued obstacles as round obstacles, probes a fan of
// directions round the desired one, turns each obstacle and blocked probe into
// weighted yaw arcs and lets its ArcDirectionSolver choose the detour, which one
// more probe confirms.
#pragma once

#include "dlls/ai/navigation/ai_arcdirectionsolver.h"
#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

class CAI_BaseNPC;
class CBaseEntity;

class ObstaclePlaneSolver
{
public:
	// A round obstacle: its centre, radius, suggestion kind and the entity behind it.
	struct Obstacle
	{
		Vector m_vecCenter{0.0f, 0.0f, 0.0f};
		float m_flRadius = 0.0f;
		int m_nKind = AIMST_BLOCKED_NPC;
		EHANDLE m_hEntity;
	};

	explicit ObstaclePlaneSolver(CAI_BaseNPC *pNPC);

	// A detour direction for the blocked goal; false when none is found or the NPC
	// made no progress toward the goal for 0.75 s.
	bool Solve(LocalMoveGoal &goal, float clearDistance, Vector *pDirection);
	// How far ahead the solver looks at the speed.
	float LookDistance(float speed) const;

	void AddObstacle(const Vector &center, float radius, CBaseEntity *pEntity, int kind);
	bool HaveObstacles() const { return !m_Obstacles.empty(); }
	// Forgets the last solution and the stuck record.
	void Reset();

	// The steps of Solve.
	// Whether anything in the fan obstructs; fills the suggestion list.
	bool ProbeFan(const LocalMoveGoal &goal, const MoveProbeResult &lastProbe, float clearDistance, float look,
				  float span, int count);
	// 1 when the sector's probe was blocked (its arcs added), 0 when clear.
	int ProbeFanDirection(const LocalMoveGoal &goal, float baseYaw, float look, float step, int index);
	void ProbeArcs(const LocalMoveGoal &goal, const MoveProbeResult &probe, float look, float yaw, float width);
	// Whether the obstacle added a suggestion.
	bool ObstacleArc(const Obstacle &obstacle, float look);
	// The weight of an arc of the entity: lower for an NPC going the same way at least as fast.
	float MovingNpcWeight(CBaseEntity *pEntity, float weight) const;
	bool ChooseDirection(const LocalMoveGoal &goal, const MoveProbeResult &lastProbe, float span, bool bOpen,
						 Vector *pDirection);
	// Whether the NPC has made no progress toward the target for 0.75 s.
	bool IsStuck(const Vector &target);

	const std::vector<AI_MoveSuggestion> &GetSuggestions() const { return m_Suggestions; }
	const std::vector<Obstacle> &GetObstacles() const { return m_Obstacles; }
	ArcDirectionSolver &GetArcSolver() { return m_ArcSolver; }
	bool HasSolution() const { return m_bHaveSolution; }
	float GetLastYaw() const { return m_flLastYaw; }

private:
	void AddSuggestion(int kind, float weight, float yaw, float span, CBaseEntity *pEntity = nullptr, int flags = 0);
	// Nearby living NPCs and the player as obstacles.
	void GatherEntityObstacles(const LocalMoveGoal &goal, float look);
	float NearDistance(float speed) const;
	int ProbeFlags(const LocalMoveGoal &goal) const;

	CAI_BaseNPC *m_pNPC;
	Vector m_vecLastGoal;
	bool m_bHaveSolution = false;
	float m_flLastYaw = 0.0f;
	float m_flBestDistance;
	float m_flBestDistanceTime;
	bool m_bStuck = false;
	std::vector<Obstacle> m_Obstacles;
	std::vector<AI_MoveSuggestion> m_Suggestions;
	ArcDirectionSolver m_ArcSolver;
};

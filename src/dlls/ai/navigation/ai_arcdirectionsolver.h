// ArcDirectionSolver: picks the best yaw from weighted arcs (steering
// suggestions) laid on a ring of 120 bins of 3 degrees. AI_MoveSuggestion is the
// arc record it shares with the plane solver that fills it.
#pragma once

#include "game_shared/entitylist/ehandle.h"

#include <vector>

class CAI_BaseNPC;
class CBaseEntity;

// What an arc stands for; the kind maps its weight into the kind's range.
enum AI_MoveSuggestionKind : int
{
	AIMST_DESIRED = 0,
	AIMST_ILLEGAL = 1,
	AIMST_BLOCKED_ENTITY = 2,
	AIMST_BLOCKED_NPC = 3,
	AIMST_BLOCKED_WORLD = 4,
	AIMST_CLOSED = 5,
	AIMST_DISCOURAGED = 6,
	AIMST_NONE = 7,
};

// Suggestion flags: the desired arc falls off more slowly on one side.
constexpr int AIMSF_SLOW_FALLOFF_CCW = 0x1;
constexpr int AIMSF_SLOW_FALLOFF_CW = 0x2;

// The NPC debug-overlay bit that draws the arcs and the desired and chosen directions.
constexpr int OVERLAY_NPC_STEERING_BIT = 0x4000000;

struct AI_MoveSuggestion
{
	AI_MoveSuggestion() = default;
	AI_MoveSuggestion(int kind, float weight, float yaw, float span, CBaseEntity *pEntity = nullptr, int flags = 0);

	// Sets the arc, both angles wrapped into [0, 360).
	void SetArc(float yaw, float span);

	int m_nKind = AIMST_NONE;
	float m_flWeight = 0.0f;
	float m_flYaw = 0.0f;
	float m_flSpan = 0.0f;
	EHANDLE m_hEntity;
	int m_nFlags = 0;
};

// The weight of the kind's range for a weight of 0..1: low + (high - low) x w,
// 0 for a weight below 0.01.
float AI_MapSuggestionWeight(int kind, float weight);
// a wrapped once into [0, 360): a negative value gains 360, 360 or more loses 360.
float AI_WrapArcAngle(float a);

class ArcDirectionSolver
{
public:
	static constexpr int NUM_BINS = 120;
	static constexpr float BIN_DEGREES = 3.0f;

	// The best yaw for the suggestions and the standing ones; false when none is
	// positive.
	bool SolveArcs(const AI_MoveSuggestion *pSuggestions, int count, float *pYaw) const;

	void AddStandingSuggestion(const AI_MoveSuggestion &suggestion) { m_Standing.push_back(suggestion); }
	void ClearStandingSuggestions() { m_Standing.clear(); }
	// Removes every standing suggestion for the entity.
	void RemoveStandingSuggestions(CBaseEntity *pEntity);
	bool HasStandingSuggestionFor(CBaseEntity *pEntity) const;
	int NumStandingSuggestions() const { return static_cast<int>(m_Standing.size()); }

	// Draws the arcs round the NPC's centre while its steering overlay bit is set,
	// and the desired and chosen directions 20 units long.
	void DrawArcs(CAI_BaseNPC *pNPC, const AI_MoveSuggestion *pSuggestions, int count, float desiredYaw,
				  float chosenYaw) const;

private:
	std::vector<AI_MoveSuggestion> m_Standing;
};

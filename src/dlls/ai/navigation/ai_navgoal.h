// AI_NavGoal: where an NPC is asked to go, how, and how close is close enough.
#pragma once

#include "game_shared/animation/activity.h"
#include "game_shared/entitylist/ehandle.h"
#include "ostrum1/mathlib/vector.h"

enum GoalType_t
{
	GOALTYPE_NONE = 0,
	// The goal is the target entity's position.
	GOALTYPE_TARGETENT = 1,
	GOALTYPE_LOCATION = 2,
	// A chain of path corners from the target entity on, followed node by node.
	GOALTYPE_PATHCORNER = 3,
};

// The tolerance of a goal that takes the navigator's default.
constexpr float AIN_DEF_TOLERANCE = -1.0f;

struct AI_NavGoal
{
	void Init(int type, const Vector &dest, int activity, float tolerance, int flags, CBaseEntity *pTarget);

	int m_iType = GOALTYPE_NONE;
	Vector m_vecDest{0.0f, 0.0f, 0.0f};
	int m_iActivity = ACT_WALK;
	float m_flTolerance = AIN_DEF_TOLERANCE;
	int m_iFlags = 0;
	EHANDLE m_hTarget;
};

inline void AI_NavGoal::Init(int type, const Vector &dest, int activity, float tolerance, int flags,
							 CBaseEntity *pTarget)
{
	m_iType = type;
	m_vecDest = dest;
	m_iActivity = activity;
	m_flTolerance = tolerance;
	m_iFlags = flags;
	m_hTarget = pTarget;
}

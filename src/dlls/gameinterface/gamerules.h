// CGameRules: the rules of the running game. This first form answers the
// collision-group question the entity framework's traces ask and sweeps the
// entities that leave their movement traces to the rules.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
struct traceresult_t;

// The sizes of a player's body and eyes the rules give.
struct CViewVectors
{
	Vector m_vView;
	Vector m_vHullMin;
	Vector m_vHullMax;
	Vector m_vDuckHullMin;
	Vector m_vDuckHullMax;
	Vector m_vDuckView;
	Vector m_vObsHullMin;
	Vector m_vObsHullMax;
	Vector m_vDeadViewHeight;
};

// Standing eyes at 64, a 24 x 24 x 64 hull, 32 high crouched, a 20-unit
// observer cube, eyes at 14 when dead.
extern const CViewVectors g_DefaultViewVectors;

class CGameRules
{
public:
	virtual ~CGameRules() = default;
	// Whether objects of the two collision groups collide; symmetric. Until the
	// rules' table of group pairs is built every pair collides.
	virtual bool ShouldCollide(int collisionGroup0, int collisionGroup1) const;
	// Sweeps the entity's bounds from start to end with the mask.
	virtual void TraceEntityMove(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 traceresult_t *pTrace);
	virtual const CViewVectors *GetViewVectors() const { return &g_DefaultViewVectors; }
};

// The rules of the running game; null while none are installed.
extern CGameRules *g_pGameRules;

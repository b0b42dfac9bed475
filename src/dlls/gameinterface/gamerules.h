// CGameRules: the rules of the running game. This first form answers the
// collision-group question the entity framework's traces ask and sweeps the
// entities that leave their movement traces to the rules.
#pragma once

class CBaseEntity;
class Vector;
struct traceresult_t;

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
	// Whether every player fights every other; the base rules are single-player.
	virtual bool IsDeathmatch() const { return false; }
	// Precaches what the rules need at level start; the base rules need nothing.
	virtual void Precache() {}
};

// The rules of the running game; null while none are installed.
extern CGameRules *g_pGameRules;

// Creates the rules of the level into g_pGameRules (the base rules so far).
void InstallGameRulesByMode();

// Raised when the game is over; every level starts with it lowered.
extern bool g_bIsGameOver;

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
	// Whether several players share the game; this game is single-player.
	virtual bool IsMultiplayerMatch() const { return false; }
	// The damage of one bullet of the ammunition when a volley gives none: the
	// type's player damage for a player attacker, its NPC damage otherwise.
	virtual float AmmoDamageFor(CBaseEntity *pAttacker, CBaseEntity *pVictim, int ammoType) const;
	// Sweeps the entity's bounds from start to end with the mask.
	virtual void TraceEntityMove(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 traceresult_t *pTrace);
};

// The rules of the running game; null while none are installed.
extern CGameRules *g_pGameRules;

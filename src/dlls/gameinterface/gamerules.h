// CGameRules: the rules of the running game. This first form answers the
// collision-group question the entity framework's traces ask, sweeps the
// entities that leave their movement traces to the rules and gives the player's
// view and hull sizes.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class CBasePlayer;
struct edict_t;
struct traceresult_t;

// The player's eye offsets and hull boxes: standing, crouched, observing, dead.
struct ViewVectors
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
	// The game's default record.
	virtual const ViewVectors *GetViewVectors() const;
	// Whether every player fights every other; the base rules are single-player.
	virtual bool IsDeathmatch() const { return false; }
	// Precaches what the rules need at level start; the base rules need nothing.
	virtual void Precache() {}

	// Clients, as the client interface reports them (gamerulesclients.cpp).
	// Whether the client may join; single player admits everyone.
	virtual bool ClientConnected(edict_t *pEntity, const char *pszName, const char *pszAddress, char *pszReject,
								 int maxRejectLen);
	virtual void ClientDisconnected(edict_t *) {}
	// Whether the rules handled the player's console command; the base rules handle none.
	virtual bool ClientCommand(const char *, CBasePlayer *) { return false; }
	// Takes the name the client's settings give, announcing a change.
	virtual void ClientSettingsChanged(CBasePlayer *pPlayer);

	// Frame and description, asked by the server interface
	// Warns about and clears a multi-damage record no one applied this frame.
	virtual void EndGameFrame();
	virtual const char *GetGameDescription() const { return "Vantira"; }
};

// The rules of the running game; null while none are installed.
extern CGameRules *g_pGameRules;

// The running rules' view vectors, or the game's default record while no rules
// are installed.
const ViewVectors &GameViewVectors();

// Creates the rules of the level into g_pGameRules (the base rules so far).
void InstallGameRulesByMode();

// Raised when the game is over; every level starts with it lowered.
extern bool g_bIsGameOver;

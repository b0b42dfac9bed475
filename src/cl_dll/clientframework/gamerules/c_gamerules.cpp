/*
 * Keeps one file-local pointer to the current rules, set by the constructor, and answers
 * collision, hull and ammunition questions from shared game code, so derived rules override only
 * what differs.
 */
#include "cl_dll/clientframework/gamerules/c_gamerules.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/ammodef.h"
#include "game_shared/collisiongrouppairs.h"

namespace
{
C_GameRules *g_pGameRules = nullptr;
} // namespace

C_GameRules::C_GameRules()
{
	g_pGameRules = this;
}

C_GameRules::~C_GameRules()
{
	// An older object destroyed after a newer one took over must leave the newer one current.
	if (g_pGameRules == this)
		g_pGameRules = nullptr;
}

bool C_GameRules::ShouldCollide(int collisionGroup0, int collisionGroup1)
{
	return CollisionGroupsCollide(collisionGroup0, collisionGroup1);
}

const ViewVectors *C_GameRules::GetViewVectors() const
{
	return &DefaultViewVectors();
}

float C_GameRules::GetAmmoDamage(C_BaseEntity *, C_BaseEntity *pVictim, int ammoType)
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	// A null victim counts as a non-player.
	const bool bToPlayer = pVictim && pVictim->IsPlayer();
	return static_cast<float>(bToPlayer ? pAmmoDef->PlayerDamage(ammoType) : pAmmoDef->NpcDamage(ammoType));
}

C_GameRules *GameRules()
{
	return g_pGameRules;
}

const ViewVectors &GameViewVectors()
{
	return g_pGameRules ? *g_pGameRules->GetViewVectors() : DefaultViewVectors();
}

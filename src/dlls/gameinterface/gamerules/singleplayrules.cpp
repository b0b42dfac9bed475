/*
 * Supplies the single-player rules that do more than return a constant; thinking is just the
 * shared voice and skill step, with no limits or intermission.
 */
#include "dlls/gameinterface/gamerules/singleplayrules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/falldamage.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/player/baseplayer.h"

// The game's single-player rules: this game has no rules class of its own yet.
REGISTER_GAMERULES_CLASS(CSingleplayRules);

CSingleplayRules::CSingleplayRules()
{
	// Forced, so skill.cfg runs even if the global state already marks it as run.
	RefreshSkillData(true);
}

void CSingleplayRules::Think()
{
	SharedThinkStep();
}

float CSingleplayRules::PlayerFallDamage(CBasePlayer *pPlayer)
{
	return RealisticFallDamage(pPlayer);
}

float CSingleplayRules::PlayerSpawnTime(CBasePlayer *)
{
	// The current time means no respawn delay.
	return CurrentTime();
}

bool CSingleplayRules::PlayerCanHearChat(CBasePlayer *pListener, CBasePlayer *pSpeaker)
{
	return PlayerRelationship(pListener, pSpeaker) == 1;
}

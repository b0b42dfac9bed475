// Creation of entities a client predicts: the entity gets the key the client
// made for its own copy.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/usercmd/usercmd.h"
#include "game_shared/predictioncontext.h"

CBaseEntity *CBaseEntity::CreateForPrediction(const char *pszClassName, const char *pszModuleName, int line)
{
	CBasePlayer *pPlayer = GetPredictingPlayer();
	const CUserCmd *pCommand = pPlayer ? pPlayer->GetActiveCommand() : nullptr;
	if (!pPlayer || !pCommand)
		return nullptr;
	PredictionKey key;
	key.Assign(pPlayer->entindex() - 1, pCommand->m_iCommandNumber, pszClassName, pszModuleName, line);

	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
		return nullptr;
	pEntity->NetworkStateChanged();
	pEntity->m_PredictableID.SetPacked(key.Packed());
	return pEntity;
}

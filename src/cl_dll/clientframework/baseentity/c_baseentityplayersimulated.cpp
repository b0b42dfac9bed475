// The client entity's player-simulated link: an entity the local player moves
// in its own predicted commands is on that player's list and names the player.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"

void C_BaseEntity::SetPlayerSimulated(C_BasePlayer *pPlayer)
{
	m_bIsPlayerSimulated = true;
	if (pPlayer)
		pPlayer->AddToPlayerSimulationList(this);
	m_hSimulatingPlayer = pPlayer;
}

void C_BaseEntity::UnsetPlayerSimulated()
{
	if (C_BasePlayer *pPlayer = GetSimulatingPlayer())
		pPlayer->RemoveFromPlayerSimulationList(this);
	m_hSimulatingPlayer = CEntityHandleBase();
	m_bIsPlayerSimulated = false;
}

C_BasePlayer *C_BaseEntity::GetSimulatingPlayer() const
{
	C_BaseEntity *pEntity = m_hSimulatingPlayer.Get();
	return pEntity && pEntity->IsPlayer() ? static_cast<C_BasePlayer *>(pEntity) : nullptr;
}

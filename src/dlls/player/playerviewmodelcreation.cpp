// The server makes a player's view models and removes them again.
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/weapons/viewmodel/baseviewmodel.h"
#include "dlls/player/baseplayer.h"

CBaseEntity *CBasePlayer::CreateViewModel(int index)
{
	if (index < 0 || index > 1)
		return nullptr;
	if (CBaseEntity *pExisting = m_hViewModel[index].Get())
		return pExisting;
	auto *pViewModel = dynamic_cast<CBaseViewModel *>(CreateEntityByName("viewmodel"));
	if (!pViewModel)
		return nullptr;
	pViewModel->SetAbsOrigin(GetAbsOrigin());
	pViewModel->SetOwner(this);
	pViewModel->SetIndex(index);
	if (DispatchSpawn(pViewModel) < 0)
		return nullptr;
	// Placed at the eyes each command, not merged into the player's skeleton.
	pViewModel->FollowEntity(this, false);
	SetNetworked(m_hViewModel[index], static_cast<CBaseEntity *>(pViewModel));
	return pViewModel;
}

void CBasePlayer::RemoveViewModels()
{
	for (int index = 1; index >= 0; --index)
	{
		if (CBaseEntity *pViewModel = m_hViewModel[index].Get())
			UTIL_Remove(pViewModel);
		SetNetworked(m_hViewModel[index], nullptr);
	}
}

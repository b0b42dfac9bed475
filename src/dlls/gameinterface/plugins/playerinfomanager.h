// CPlayerInfoManager: hands engine plug-ins the information view of a player
// ("PlayerInfoManager001" and "PlayerInfoManager002" answer with this one object).
#pragma once

#include "interfaces/iplayerinfo.h"

class CPlayerInfoManager final : public IPlayerInfoManager
{
public:
	IPlayerInfo *GetPlayerInfo(entityslot_t *pEdict) override;
	CServerFrameState *GetGlobalVars() override;
};

#include "cl_dll/clientframework/gameclientexports.h"

#include "ostrum1/interface/interface.h"

bool CGameClientExports::IsPlayerGameVoiceMuted(int playerIndex)
{
	const CVoiceStatus *pVoiceStatus = GetClientVoiceStatus();
	return pVoiceStatus && pVoiceStatus->IsPlayerBlocked(playerIndex);
}

void CGameClientExports::MutePlayerGameVoice(int playerIndex)
{
	if (CVoiceStatus *pVoiceStatus = GetClientVoiceStatus())
		pVoiceStatus->SetPlayerBlockedState(playerIndex, true);
}

void CGameClientExports::UnmutePlayerGameVoice(int playerIndex)
{
	if (CVoiceStatus *pVoiceStatus = GetClientVoiceStatus())
		pVoiceStatus->SetPlayerBlockedState(playerIndex, false);
}

void CQDVoiceStatusHelper::GetPlayerTextColor(int, int color[3])
{
	color[0] = 128;
	color[1] = 128;
	color[2] = 128;
}

PUBLISH_INTERFACE(CGameClientExports, IGameClientExports, GAMECLIENTEXPORTS_INTERFACE_VERSION);

#include "cl_dll/clientframework/gameclientexports.h"

#include "cl_dll/hud/voicestatus.h"
#include "ostrum1/interface/interface.h"

bool CGameClientExports::IsPlayerGameVoiceMuted(int playerIndex)
{
	return GetVoiceStatus()->IsPlayerBlocked(playerIndex);
}

// The voice status flips a player's block; muting a muted player (or unmuting
// one who is not) leaves it as it is.
void CGameClientExports::MutePlayerGameVoice(int playerIndex)
{
	CVoiceStatus *pVoiceStatus = GetVoiceStatus();
	if (!pVoiceStatus->IsPlayerBlocked(playerIndex))
		pVoiceStatus->SetPlayerBlockedState(playerIndex);
}

void CGameClientExports::UnmutePlayerGameVoice(int playerIndex)
{
	CVoiceStatus *pVoiceStatus = GetVoiceStatus();
	if (pVoiceStatus->IsPlayerBlocked(playerIndex))
		pVoiceStatus->SetPlayerBlockedState(playerIndex);
}

PUBLISH_INTERFACE(CGameClientExports, IGameClientExports, GAMECLIENTEXPORTS_INTERFACE_VERSION);

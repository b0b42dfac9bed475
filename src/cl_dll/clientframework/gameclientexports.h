// CGameClientExports: the game's exports to the engine ("GameClientExports001"):
// whether a player's game voice is muted, and muting and unmuting it, all
// through the client's voice status and its ban list.
#pragma once

#include "interfaces/igameclientexports.h"

class CGameClientExports final : public IGameClientExports
{
public:
	bool IsPlayerGameVoiceMuted(int playerIndex) override;
	void MutePlayerGameVoice(int playerIndex) override;
	void UnmutePlayerGameVoice(int playerIndex) override;
};

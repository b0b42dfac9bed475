// The small objects the client hands out beside its main interface: the game's
// exports to the engine ("GameClientExports001": muting players' game voice)
// and the helper the voice status object asks for colours and labels.
#pragma once

#include "cl_dll/hud/voicestatus.h"
#include "interfaces/igameclientexports.h"

// Answers through the client's voice status object; without one nobody is muted.
class CGameClientExports final : public IGameClientExports
{
public:
	bool IsPlayerGameVoiceMuted(int playerIndex) override;
	void MutePlayerGameVoice(int playerIndex) override;
	void UnmutePlayerGameVoice(int playerIndex) override;
};

class CQDVoiceStatusHelper final : public IVoiceStatusHelper
{
public:
	// Grey for every player.
	void GetPlayerTextColor(int entindex, int color[3]) override;
	void UpdateCursorState() override {}
	bool CanShowSpeakerLabels() override { return true; }
};

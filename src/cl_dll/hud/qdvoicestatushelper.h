// CQDVoiceStatusHelper: the game's answers to the voice status: every player's
// name in grey, nothing to do when the selection mode changes, and speaker
// labels always allowed. Client start-up hands its one object to the voice status.
#pragma once

#include "cl_dll/hud/ivoicestatushelper.h"

class CQDVoiceStatusHelper final : public IVoiceStatusHelper
{
public:
	void GetPlayerTextColor(int entindex, int color[3]) override;
	void UpdateCursorState() override {}
	bool CanShowSpeakerLabels() override { return true; }
};

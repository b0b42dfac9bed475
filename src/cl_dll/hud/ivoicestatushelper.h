// IVoiceStatusHelper: what the voice status asks of the game: the colour a
// player's name is shown in, a hook run when the player-selection (squelch)
// mode starts or stops, and whether speaker labels may be shown.
#pragma once

class IVoiceStatusHelper
{
public:
	virtual ~IVoiceStatusHelper() = default;
	virtual void GetPlayerTextColor(int entindex, int color[3]) = 0;
	virtual void UpdateCursorState() = 0;
	virtual bool CanShowSpeakerLabels() = 0;
};

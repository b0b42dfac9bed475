// The speaker icons over talking players, drawn by the voice status with its icon.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/hud/voicestatus.h"

void CViewRender::DrawVoiceSpeakerIcons()
{
	GetVoiceStatus()->DrawSpeakerIcons();
}

// The client's closed captions: the caption of a sound the client plays goes
// straight to the local HUD's caption element.
#include "game_shared/sound/soundemittersystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcvars.h"
#include "cl_dll/hud/hudmanager.h"
#include "game_shared/sound/captiontoken.h"
#include "interfaces/irecipientfilter.h"

// Needs at least one recipient and the caption setting switched on.
bool CSoundEmitterSystem::HasCaptionListeners(const IRecipientFilter &filter)
{
	return filter.GetRecipientCount() > 0 && closecaption.GetBool();
}

void CSoundEmitterSystem::SendCloseCaption(IRecipientFilter &filter, int, bool bFromPlayer, const char *pszToken,
											 const CUtlVector<Vector> &, float duration, bool)
{
	// With more than one client slot no caption is shown from here. Without a frame state the
	// client count cannot be checked and the caption goes on.
	if ((g_pFrameState && g_pFrameState->m_nMaxClients > 1) || !pszToken)
		return;
	duration = LookupCaptionDuration(pszToken, duration);
	// The local string keeps the characters behind c_str() alive until EmitCaption returns.
	const std::string token = CaptionToken(pszToken);
	if (!HasCaptionListeners(filter))
		return;
	// Without a caption element on the HUD the caption is dropped silently.
	if (CHudCloseCaption *pCaption = FindHudElement<CHudCloseCaption>("CHudCloseCaption"))
		pCaption->EmitCaption(token.c_str(), duration, bFromPlayer);
}

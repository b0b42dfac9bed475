// Each library's answers to the player's shared sources: contents, the
// observer's hull and the emission of footsteps.
#include "game_shared/player/playerlibrary.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/ienginesoundclient.h"
#else
#include "game_shared/sound/soundemittersystem.h"
#include "dlls/entities/util/placement.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/ienginesoundserver.h"
#endif
#include "game_shared/emitsoundparams.h"
#include "interfaces/iqsoundemitter.h"

int playerlibrary::PointContents(const Vector &point)
{
#ifdef CLIENT_DLL
	return ClientPointContents(point);
#else
	return UTIL_PointContents(point);
#endif
}

bool playerlibrary::UsesObserverHull(const CBasePlayer &player)
{
#ifdef CLIENT_DLL
	// The cast is there because the player arrives as const; the query is made on the same object.
	return !const_cast<CBasePlayer &>(player).IsAliveForView();
#else
	return (player.m_afPhysicsFlags & CBasePlayer::PFLAG_SPECTATING) != 0;
#endif
}

bool playerlibrary::StepSoundParameters(const char *pszName, SoundScriptParameters_t &sound)
{
#ifdef CLIENT_DLL
	return g_pSoundEmitter && g_pSoundEmitter->GetParametersForSound(pszName, sound);
#else
	// The lookup itself does not use the engine sound interface. Testing it here makes a missing
	// interface look like an unknown name, which matters because the server branch of
	// EmitStepSound calls the interface without a check of its own.
	return g_pEngineSound && CBaseEntity::GetParametersForSound(pszName, sound);
#endif
}

void playerlibrary::EmitStepSound(CBasePlayer &player, const Vector &origin, const SoundScriptParameters_t &sound,
								  float volume)
{
	CPASFilter filter(origin);
#ifdef CLIENT_DLL
	// The client's EmitSound call takes no filter, so this test is the only place where the
	// recipients count.
	if (filter.GetRecipientCount() == 0 || !g_pEngineSound)
		return;
	g_pEngineSound->EmitSound(player.entindex(), CHAN_BODY, sound.m_szWave, volume, sound.m_SoundLevel, 0,
							  sound.m_nPitch, &origin, 0.0f, -1);
#else
	// With more than one client, the recipients whose visible set holds the origin are dropped
	// from the filter; with a single client the filter stays as built.
	if (g_pFrameState && g_pFrameState->m_nMaxClients > 1)
		filter.RemoveRecipientsByPVS(origin);
	// Created only for its default flags; the wave, level and pitch come from the script and the
	// volume from the caller.
	EmitSoundParams params;
	g_pEngineSound->EmitSound(filter, player.entindex(), CHAN_BODY, sound.m_szWave, volume, sound.m_SoundLevel,
							  params.m_nFlags, sound.m_nPitch, &origin, nullptr, nullptr, true, 0.0f, -1);
#endif
}

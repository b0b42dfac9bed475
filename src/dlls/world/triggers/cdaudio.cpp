/*
 * Turns a track number into a "cd" console command run on one client. Both entities end in
 * PlayCDTrack and differ in how they pick the client and in what follows: the trigger takes client
 * slot 1 and removes itself, while the target entity stays and can be fired again.
 */
#include "dlls/world/triggers/cdaudio.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"

#include <cstdio>

namespace
{
// The highest track a CD can be asked to play.
constexpr int CD_AUDIO_LAST_TRACK = 30;
// The track that pauses the music.
constexpr int CD_AUDIO_PAUSE = -1;
} // namespace

ENTITY_FACTORY(trigger_cdaudio, CTriggerCDAudio);
ENTITY_FACTORY(target_cdaudio, CTargetCDAudioRep);

DATADESC_BEGIN(CTargetCDAudioRep)
	DATADESC_KEY(m_iTrack, FIELD_INTEGER, "track"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ChangeCDTrack", InputChangeCDTrack),
DATADESC_END(CTargetCDAudioRep)

void PlayCDTrack(int track, entityslot_t *pClient, const char *pszWarningPrefix)
{
	// Checked before the client, so a bad track warns even when there is nobody to play it: -2 and
	// 31 warn, 30 plays, and -1 goes on to the pause below.
	if (track < CD_AUDIO_PAUSE || track > CD_AUDIO_LAST_TRACK)
	{
		Warning("%s - Track %d out of range\n", pszWarningPrefix, track);
		return;
	}
	if (!pClient)
		return;
	if (track == CD_AUDIO_PAUSE)
	{
		g_pEngineServer->ClientCommand(pClient, "cd pause\n");
		return;
	}
	char command[32];
	std::snprintf(command, sizeof(command), "cd play %3d\n", track);
	g_pEngineServer->ClientCommand(pClient, command);
}

void CTriggerCDAudio::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
}

void CTriggerCDAudio::PlayTrack()
{
	PlayCDTrack(m_iHealth, g_pEngineServer->EdictOfIndex(1), "TriggerCDAudio");
	m_pfnTouch = nullptr;
	UTIL_Remove(this);
}

void CTriggerCDAudio::Touch(CBaseEntity *pOther)
{
	if (pOther->IsPlayer())
		PlayTrack();
}

void CTriggerCDAudio::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	PlayTrack();
}

void CTargetCDAudioRep::InputChangeCDTrack(inputparams_t &params)
{
	entityslot_t *pClient = nullptr;
	// With one client no activator is needed. With more, an input that has no player as its
	// activator does nothing.
	if (MaxClients() == 1)
		pClient = g_pEngineServer->EdictOfIndex(1);
	else if (params.pActivator && params.pActivator->IsPlayer())
		pClient = params.pActivator->edict();
	else
		return;
	PlayCDTrack(m_iTrack, pClient, "TargetCDAudio");
}

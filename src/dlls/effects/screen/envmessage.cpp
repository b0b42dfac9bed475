/*
 * Shows a text and plays a sound beside it. Spawn first converts the level's key values into the
 * form the sound needs, an attenuation in m_Radius and a volume out of 1. Use and the
 * "ShowMessage" input then meet in InputShowMessage, which sends the text, emits the sound and
 * fires the output.
 */
#include "dlls/effects/screen/envmessage.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/playermessages.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "ostrum1/text/numberconvert.h"

ENTITY_FACTORY(env_message, CMessage);

DATADESC_BEGIN(CMessage)
	DATADESC_KEY(m_iszMessage, FIELD_STRING, "message"),
	DATADESC_KEY(m_sNoise, FIELD_SOUNDNAME, "messagesound"),
	DATADESC_KEY(m_MessageVolume, FIELD_FLOAT, "messagevolume"),
	DATADESC_KEY(m_MessageAttenuation, FIELD_INTEGER, "messageattenuation"),
	DATADESC_MEMBER(m_Radius, FIELD_FLOAT),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ShowMessage", InputShowMessage),
	DATADESC_OUTPUT(m_OnShowMessage, "OnShowMessage"),
DATADESC_END(CMessage)

void CMessage::Precache()
{
	if (m_sNoise != STRING_NONE)
		PrecacheScriptSound(STRING(m_sNoise));
}

void CMessage::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	// m_Radius holds an attenuation, not a distance. Through SoundLevel the choices 1, 2 and 3
	// become levels 66, 75 and 0, and any other becomes 50.
	switch (m_MessageAttenuation)
	{
	case 1:
		m_Radius = 1.25f;
		break;
	case 2:
		m_Radius = 0.8f;
		break;
	case 3:
		m_Radius = 0.0f;
		break;
	default:
		m_Radius = 60.0f;
		break;
	}
	// The choice now lives in m_Radius alone, and the volume is scaled in place, so this
	// conversion must run once per entity.
	m_MessageAttenuation = 0;
	// The key counts in tenths: 5 becomes 0.5. Zero, unset or negative means full volume.
	m_MessageVolume *= 0.1f;
	if (m_MessageVolume <= 0.0f)
		m_MessageVolume = 1.0f;
}

int CMessage::SoundLevel() const
{
	// The test for zero also guards the division.
	return m_Radius == 0.0f ? 0 : FloatToIntTruncated(50.0f + 20.0f / m_Radius);
}

void CMessage::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t, float)
{
	inputparams_t params;
	params.pActivator = pActivator;
	params.pCaller = pCaller;
	InputShowMessage(params);
}

void CMessage::InputShowMessage(inputparams_t &params)
{
	if (HasSpawnFlags(kMessageFlagAll))
	{
		UTIL_SendHudTextAll(STRING(m_iszMessage));
	}
	else
	{
		CBaseEntity *pPlayer = params.pActivator && params.pActivator->IsPlayer() ? params.pActivator : nullptr;
		// The local player stands in for a missing player only in a one-player game. Otherwise no
		// text is sent, though the sound and the output still follow.
		if (!pPlayer && MaxClients() == 1)
			pPlayer = UTIL_GetLocalPlayer();
		if (pPlayer)
			UTIL_SendHudText(STRING(m_iszMessage), pPlayer);
	}
	if (m_sNoise != STRING_NONE)
	{
		CPASAttenuationFilter filter(this, SOUND_FILTER_ATTENUATION);
		EmitSoundParams sound;
		sound.m_nChannel = SOUND_CHANNEL_BODY;
		sound.m_pSoundName = STRING(m_sNoise);
		sound.m_flVolume = m_MessageVolume;
		sound.m_SoundLevel = SoundLevel();
		EmitSound(filter, entindex(), sound);
	}
	// The output below still uses this entity, so the order relies on UTIL_Remove leaving the
	// object alive until this call returns.
	if (HasSpawnFlags(kMessageFlagOnce))
		UTIL_Remove(this);
	m_OnShowMessage.FireOutput(params.pActivator, this);
}

// The door's sounds: the moving sound from the start of a move (repeated as it
// ends when the level asks for a loop) with the "door_moving" game event, its
// stop, and the arrival sound at either end.
#include "dlls/world/doors/basedoor.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"
#include "interfaces/igameevents.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum1/keyvalues/keyvalues.h"

namespace
{
constexpr const char *MOVING_SOUND_CONTEXT = "MovingSound";
constexpr float DOOR_SOUND_ATTENUATION = 0.8f;

void EmitDoorSound(CBaseDoor *pDoor, string_t sound, float *pflDuration = nullptr)
{
	CPASAttenuationFilter filter(pDoor, DOOR_SOUND_ATTENUATION);
	filter.MakeReliable();
	EmitSoundParams params;
	params.m_pSoundName = STRING(sound);
	params.m_nChannel = CHAN_STATIC;
	params.m_flVolume = 1.0f;
	params.m_SoundLevel = SNDLVL_NORM;
	params.m_nPitch = PITCH_NORM;
	params.m_pflSoundDuration = pflDuration;
	CBaseEntity::EmitSound(filter, pDoor->entindex(), params);
}
} // namespace

void CBaseDoor::BeginMoveSound()
{
	MovingSoundThink();
	if (!g_pGameEventManager)
		return;
	if (IGameEvent *pEvent = g_pGameEventManager->CreateEvent("door_moving"))
	{
		CBaseEntity *pActivator = m_hActivator.Get();
		CBasePlayer *pPlayer = pActivator && pActivator->IsPlayer() ? ToBasePlayer(pActivator) : nullptr;
		pEvent->SetInt("entindex", entindex());
		pEvent->SetInt("userid", pPlayer ? pPlayer->GetUserID() : 0);
		g_pGameEventManager->FireEvent(pEvent);
	}
}

void CBaseDoor::MovingSoundThink()
{
	float duration = 0.0f;
	EmitDoorSound(this, m_NoiseMoving, m_bLoopMoveSound ? &duration : nullptr);
	if (!m_bLoopMoveSound)
		return;
	// A sound of no length would repeat every tick; it plays once.
	if (duration > 0.0f)
		SetThink(&CBaseDoor::MovingSoundThink, CurrentTime() + duration, MOVING_SOUND_CONTEXT);
}

void CBaseDoor::EndMoveSound()
{
	SetThink(static_cast<BASEPTR>(nullptr), CurrentTime(), MOVING_SOUND_CONTEXT);
	StopSound(entindex(), CHAN_STATIC, STRING(m_NoiseMoving));
}

void CBaseDoor::EmitArriveSound()
{
	EmitDoorSound(this, m_NoiseArrived);
}

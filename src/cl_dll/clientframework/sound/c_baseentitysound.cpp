// The client entity's sound operations: every one goes through the client's
// build of the sound emitter system.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundemittersystem.h"

// Packs the loose arguments into an EmitSoundParams and hands it to the overload below, so both
// forms reach the emitter system by one path. The origin and duration pointers are passed on
// uncopied and must stay valid during the call.
void C_BaseEntity::EmitSound(IRecipientFilter &filter, int entityIndex, const char *pszSoundName,
							 const Vector *pOrigin, float soundTime, float *pDuration)
{
	EmitSoundParams params;
	params.m_pSoundName = pszSoundName;
	params.m_pOrigin = pOrigin;
	params.m_flSoundTime = soundTime;
	params.m_pflSoundDuration = pDuration;
	params.m_bWarnOnDirectWave = true;
	EmitSound(filter, entityIndex, params);
}

void C_BaseEntity::EmitSound(IRecipientFilter &filter, int entityIndex, EmitSoundParams &params)
{
	SoundEmitterSystem().EmitSound(filter, entityIndex, params);
}

void C_BaseEntity::EmitSound(const char *pszSoundName)
{
	// The filter is built from this entity and lives on the stack, so it serves this one call
	// only.
	CPASAttenuationFilter filter(this);
	EmitSound(filter, entindex(), pszSoundName);
}

void C_BaseEntity::StopSound(const char *pszSoundName)
{
	// Uses the same entity index that EmitSound(name) plays under, so it addresses sounds started
	// that way.
	SoundEmitterSystem().StopSound(entindex(), pszSoundName);
}

void C_BaseEntity::StopSound(int entityIndex, int channel, const char *pszSoundName)
{
	SoundEmitterSystem().StopSound(entityIndex, channel, pszSoundName);
}

// Accepts the name and does nothing with it.
void C_BaseEntity::PrecacheScriptSound(const char *)
{
}

void C_BaseEntity::PrefetchScriptSound(const char *pszSoundName)
{
	SoundEmitterSystem().PrefetchScriptSound(pszSoundName);
}

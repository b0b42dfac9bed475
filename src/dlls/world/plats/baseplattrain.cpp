/*
 * Settles the sound names, volume and numeric keys that moving platforms share, and runs their
 * looping movement sound. Level keys arrive first; Precache then replaces missing names and a zero
 * volume, so the later play calls read settled values. The loop lives in m_pMovementSound from
 * StartMovingSound until StopMovingSound, and removal of the entity ends it the same way.
 */
#include "dlls/world/plats/baseplattrain.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "game_shared/soundchannels.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr float PLAT_SOUND_ATTENUATION = 0.8f;
constexpr float DEFAULT_PLAT_VOLUME = 0.85f;

// An empty sound name, or the level's "0", takes the default.
void PlatDefaultSound(string_t &sound, const char *pszDefault)
{
	// The text test comes first, so strcmp only sees a name that has text.
	if (!HasText(sound) || strcmp(STRING(sound), "0") == 0)
		sound = AllocPooledString(pszDefault);
}

CSoundEnvelopeController &PlatSounds()
{
	return CSoundEnvelopeController::GetController();
}
} // namespace

DATADESC_BEGIN(CBasePlatTrain)
	DATADESC_KEY(m_NoiseMoving, FIELD_SOUNDNAME, "noise1"),
	DATADESC_KEY(m_NoiseArrived, FIELD_SOUNDNAME, "noise2"),
	DATADESC_CUSTOM(m_pMovementSound, GetSoundSaveRestoreOps()),
	DATADESC_KEY(m_volume, FIELD_FLOAT, "volume"),
	DATADESC_KEY(m_flLip, FIELD_FLOAT, "lip"),
	DATADESC_KEY(m_flWait, FIELD_FLOAT, "wait"),
	DATADESC_KEY(m_flHeight, FIELD_FLOAT, "height"),
DATADESC_END(CBasePlatTrain)

void CBasePlatTrain::UpdateOnRemove()
{
	StopMovingSound();
	BaseClass::UpdateOnRemove();
}

bool CBasePlatTrain::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "rotation") != 0)
		return BaseClass::KeyValue(pszKeyName, pszValue);
	// Text without a number gives 0, which CFuncPlatRot takes as no turn.
	m_vecFinalAngle.x = static_cast<float>(std::atof(pszValue));
	return true;
}

void CBasePlatTrain::Precache()
{
	SetupSounds();
}

void CBasePlatTrain::SetupSounds()
{
	PlatDefaultSound(m_NoiseMoving, "Plat.DefaultMoving");
	PlatDefaultSound(m_NoiseArrived, "Plat.DefaultArrive");
	// A level's own volume of 0 counts as a missing key too and becomes 0.85.
	if (m_volume == 0.0f)
		m_volume = DEFAULT_PLAT_VOLUME;
	PrecacheScriptSound(STRING(m_NoiseMoving));
	PrecacheScriptSound(STRING(m_NoiseArrived));
}

// Has to run before the defaults are chosen: a NaN is unequal to 0, so it would slip past tests
// such as the one on m_volume, while the 0 put in its place gets the default.
void CBasePlatTrain::RefuseNonFiniteKeys()
{
	::RefuseNonFiniteKeys(this, {{&m_flSpeed, "speed"},
								 {&m_flLip, "lip"},
								 {&m_flWait, "wait"},
								 {&m_flHeight, "height"},
								 {&m_vecFinalAngle.x, "rotation"},
								 {&m_volume, "volume"}});
}

void CBasePlatTrain::StartMovingSound()
{
	// A plat that reverses when blocked gets here with its loop still playing. Creating the new
	// patch first would overwrite the only pointer to the old one, and nothing could stop it.
	StopMovingSound();
	if (!HasText(m_NoiseMoving))
		return;
	CPASAttenuationFilter filter(this, PLAT_SOUND_ATTENUATION);
	m_pMovementSound =
		PlatSounds().CreatePatch(filter, entindex(), CHAN_STATIC, STRING(m_NoiseMoving), PLAT_SOUND_ATTENUATION);
	PlatSounds().Play(m_pMovementSound, m_volume, static_cast<float>(PITCH_NORM));
}

void CBasePlatTrain::StopMovingSound()
{
	if (!m_pMovementSound)
		return;
	PlatSounds().DestroyPatch(m_pMovementSound);
	// Cleared so that a second stop, such as removal after arrival, returns early instead of
	// destroying the patch twice.
	m_pMovementSound = nullptr;
}

void CBasePlatTrain::PlayArrivalSound(int channel)
{
	if (!HasText(m_NoiseArrived))
		return;
	CPASAttenuationFilter filter(this, PLAT_SOUND_ATTENUATION);
	EmitSoundParams params;
	params.m_pSoundName = STRING(m_NoiseArrived);
	params.m_nChannel = channel;
	params.m_flVolume = m_volume;
	params.m_SoundLevel = SNDLVL_NORM;
	EmitSound(filter, entindex(), params);
}

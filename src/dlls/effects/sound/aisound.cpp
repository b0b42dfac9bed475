/*
 * Inserts a sound into the list kept by CSoundEnt each time the input fires, with the input's
 * number as its volume and this entity as its owner.
 */
#include "dlls/effects/sound/aisound.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(ai_sound, CAISound);

DATADESC_BEGIN(CAISound)
	DATADESC_KEY(m_iSoundType, FIELD_INTEGER, "soundtype"),
	DATADESC_KEY(m_iszProxyEntityName, FIELD_STRING, "locationproxy"),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "InsertSound", InputInsertSound),
DATADESC_END(CAISound)

void CAISound::InputInsertSound(inputparams_t &params)
{
	const int volume = params.value.Int();
	// Its own place is the default, so a proxy that is not found only costs a warning.
	Vector origin = GetAbsOrigin();
	if (m_iszProxyEntityName != STRING_NONE)
	{
		// Looked up on every input, so the sound follows a proxy that moves.
		if (CBaseEntity *pProxy = gEntList.FindEntityByName(nullptr, STRING(m_iszProxyEntityName)))
			origin = pProxy->GetAbsOrigin();
		else
			DevWarning("Warning- ai_sound cannot find proxy entity named '%s'. Using self.\n",
					   STRING(m_iszProxyEntityName));
	}
	CSoundEnt::InsertSound(m_iSoundType, origin, volume, SOUND_DURATION, this, 0);
}

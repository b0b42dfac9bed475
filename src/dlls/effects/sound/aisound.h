// CAISound ("ai_sound"): lets a level insert a sound the characters hear, of
// the type "soundtype", at its own place or at the entity "locationproxy" names.
#pragma once

#include "dlls/entities/base/pointentities.h"

class CAISound : public CPointEntity
{
public:
	CLASS_ALIASES(CAISound, CPointEntity);
	DATADESC_DECLARE();

	// How long an inserted sound lasts.
	static constexpr float SOUND_DURATION = 0.3f;

	// The input's integer is the volume (0 for a value of another type).
	void InputInsertSound(inputparams_t &params);

	int m_iSoundType = 0;
	string_t m_iszProxyEntityName;
};

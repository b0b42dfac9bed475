#include "dlls/effects/soundemittersystem.h"

CSoundEmitterSystem &SoundEmitterSystem()
{
	static CSoundEmitterSystem s_System;
	return s_System;
}

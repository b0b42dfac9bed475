#include "cl_dll/clientworld/soundscapesystem.h"

C_SoundscapeSystem &SoundscapeSystem()
{
	static C_SoundscapeSystem s_System;
	return s_System;
}

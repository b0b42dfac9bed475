/*
 * Two name tables, each indexed by its enum, turn one-shot sound and state numbers into script
 * text, and state text back into numbers.
 */
#include "dlls/physics/vehicles/vehiclesounds.h"

#include <algorithm>
#include <strings.h>

namespace
{
const char *const s_VehicleSoundKeys[VS_NUM_SOUNDS] = {
	"skid_lowfriction", "skid_normalfriction", "skid_highfriction", "engine2_start", "engine2_stop",
	"misc1",			"misc2",			   "misc3",				"misc4",
};

// Entries must stay in the order of sound_states, since the position in the table is the state
// number in both directions. A missing entry would leave a null pointer for strcasecmp to read.
const char *const s_SoundStateNames[SS_NUM_STATES] = {
	"SS_NONE",			 "SS_SHUTDOWN",			  "SS_SHUTDOWN_WATER", "SS_START_WATER",	"SS_START_IDLE",
	"SS_IDLE",			 "SS_GEAR_0",			  "SS_GEAR_1",		   "SS_GEAR_2",			"SS_GEAR_3",
	"SS_GEAR_4",		 "SS_SLOWDOWN",			  "SS_SLOWDOWN_HIGHSPEED", "SS_GEAR_0_RESUME", "SS_GEAR_1_RESUME",
	"SS_GEAR_2_RESUME",	 "SS_GEAR_3_RESUME",	  "SS_GEAR_4_RESUME",  "SS_TURBO",			"SS_REVERSE",
};
} // namespace

const char *VehicleSoundName(int index)
{
	return index >= 0 && index < VS_NUM_SOUNDS ? s_VehicleSoundKeys[index] : nullptr;
}

const char *SoundStateToName(int state)
{
	return s_SoundStateNames[std::clamp(state, 0, SS_NUM_STATES - 1)];
}

int SoundStateFromName(const char *pszName)
{
	// A null name skips the loop and gives -1.
	for (int i = 0; pszName && i < SS_NUM_STATES; ++i)
	{
		if (!strcasecmp(pszName, s_SoundStateNames[i]))
			return i;
	}
	return -1;
}

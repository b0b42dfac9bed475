// The engine sounds of a driveable vehicle as its script's "vehicle_sounds"
// block gives them: the sound gears, the crash sounds, the nine one-shot
// vehicle sounds and one looping sound per engine-sound state, with the record
// of driving facts the sound state machine is stepped with.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "interfaces/string_t.h"

#include <vector>

// The one-shot vehicle sounds, by their script keys.
enum vehiclesound
{
	// "skid_lowfriction": a skid sound; stopped when the engine sounds shut down.
	VS_SKID_LOW_FRICTION = 0,
	// "skid_normalfriction": the skid played while the wheels skid with the engine on.
	VS_SKID_NORMAL_FRICTION,
	// "skid_highfriction": a skid sound.
	VS_SKID_HIGH_FRICTION,
	// "engine2_start": a second engine-start sound.
	VS_ENGINE2_START,
	// "engine2_stop": a second engine-stop sound.
	VS_ENGINE2_STOP,
	// "misc1": a spare sound for the vehicle's own use.
	VS_MISC1,
	// "misc2": a spare sound for the vehicle's own use.
	VS_MISC2,
	// "misc3": a spare sound for the vehicle's own use.
	VS_MISC3,
	// "misc4": a spare sound for the vehicle's own use.
	VS_MISC4,
	// The number of one-shot sounds.
	VS_NUM_SOUNDS
};

// The engine-sound states; a script's "state" block names one by its text.
enum sound_states
{
	SS_NONE = 0,
	SS_SHUTDOWN,
	SS_SHUTDOWN_WATER,
	SS_START_WATER,
	SS_START_IDLE,
	SS_IDLE,
	SS_GEAR_0,
	SS_GEAR_1,
	SS_GEAR_2,
	SS_GEAR_3,
	SS_GEAR_4,
	SS_SLOWDOWN,
	SS_SLOWDOWN_HIGHSPEED,
	SS_GEAR_0_RESUME,
	SS_GEAR_1_RESUME,
	SS_GEAR_2_RESUME,
	SS_GEAR_3_RESUME,
	SS_GEAR_4_RESUME,
	SS_TURBO,
	SS_REVERSE,
	SS_NUM_STATES
};

// The script key of a one-shot sound; null outside the table.
const char *VehicleSoundName(int index);
// The text of a state; the number is clamped to the table first.
const char *SoundStateToName(int state);
// The state a text names (letter case aside), -1 for none.
int SoundStateFromName(const char *pszName);

struct vehicle_gear_t
{
	DATADESC_DECLARE();

	virtual ~vehicle_gear_t() = default;

	// The sound speed fraction from which the gear is heard.
	float flMinSpeed = 0.0f;
	float flMaxSpeed = 0.0f;
	// How fast per second the sound speed catches up with the real speed.
	float flSpeedApproachFactor = 1.0f;
};

struct vehicle_crashsound_t
{
	DATADESC_DECLARE();

	virtual ~vehicle_crashsound_t() = default;

	float flMinSpeed = 0.0f;
	float flMinDeltaSpeed = 0.0f;
	// The highest sound gear the entry answers in the first pass; 0 = none.
	int gearLimit = 0;
	string_t iszCrashSound = STRING_NONE;
};

// Saved whole: the gear and crash-sound lists, the one-shot and state sound
// names and the state times.
struct vehiclesounds_t
{
	DATADESC_DECLARE();

	virtual ~vehiclesounds_t() = default;

	std::vector<vehicle_gear_t> pGears;
	std::vector<vehicle_crashsound_t> crashSounds;
	string_t iszSound[VS_NUM_SOUNDS] = {};
	string_t iszStateSounds[SS_NUM_STATES] = {};
	float minStateTime[SS_NUM_STATES] = {};
};

// What the vehicle tells the engine sounds once per driven command.
struct VehicleSoundUpdate
{
	float frameTime = 0.0f;
	// Speed over the vehicle's top speed, 0..1.
	float speedFraction = 0.0f;
	// Signed speed, inches per second.
	float worldSpeed = 0.0f;
	bool throttleDown = false;
	bool reverse = false;
	bool turbo = false;
	bool inWater = false;
	bool engineOff = false;
};

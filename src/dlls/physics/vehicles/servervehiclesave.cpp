// What a server vehicle and its sound script keep in a save: the NPC's
// buttons, the sound script with its gears and crash sounds, the engine-sound
// state with its looping sounds, the exit in progress and the seated
// passenger's view offset.
#include "dlls/physics/vehicles/baseservervehicle.h"

#include "dlls/entities/base/baseentity.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "game_shared/sound/soundenvelopecontroller.h"

DATADESC_BEGIN_ROOT(vehicle_gear_t)
	DATADESC_MEMBER(flMinSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(flMaxSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(flSpeedApproachFactor, FIELD_FLOAT),
DATADESC_END(vehicle_gear_t)

DATADESC_BEGIN_ROOT(vehicle_crashsound_t)
	DATADESC_MEMBER(flMinSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(flMinDeltaSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(iszCrashSound, FIELD_STRING),
	DATADESC_MEMBER(gearLimit, FIELD_INTEGER),
DATADESC_END(vehicle_crashsound_t)

DATADESC_BEGIN_ROOT(vehiclesounds_t)
	DATADESC_ARRAY(iszSound, FIELD_STRING, VS_NUM_SOUNDS),
	DATADESC_CUSTOM(pGears, (GetUtlVectorDataOps<std::vector<vehicle_gear_t>, FIELD_EMBEDDED>())),
	DATADESC_CUSTOM(crashSounds, (GetUtlVectorDataOps<std::vector<vehicle_crashsound_t>, FIELD_EMBEDDED>())),
	DATADESC_ARRAY(iszStateSounds, FIELD_STRING, SS_NUM_STATES),
	DATADESC_ARRAY(minStateTime, FIELD_FLOAT, SS_NUM_STATES),
DATADESC_END(vehiclesounds_t)

DATADESC_BEGIN_ROOT(CBaseServerVehicle)
	DATADESC_MEMBER(m_nNPCButtons, FIELD_INTEGER),
	DATADESC_MEMBER(m_nPrevNPCButtons, FIELD_INTEGER),
	DATADESC_MEMBER(m_flTurnDegrees, FIELD_FLOAT),
	DATADESC_MEMBER(m_flVehicleVolume, FIELD_FLOAT),
	DATADESC_EMBEDDED(m_vehicleSounds),
	DATADESC_MEMBER(m_iSoundGear, FIELD_INTEGER),
	DATADESC_MEMBER(m_flSpeedPercentage, FIELD_FLOAT),
	DATADESC_CUSTOM(m_pStateSound, GetSoundSaveRestoreOps()),
	DATADESC_CUSTOM(m_pStateSoundFade, GetSoundSaveRestoreOps()),
	DATADESC_MEMBER(m_soundState, FIELD_INTEGER),
	DATADESC_MEMBER(m_soundStateStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_lastSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_iCurrentExitAnim, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecCurrentExitEndPoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_chPreviousTextureType, FIELD_CHARACTER),
	DATADESC_MEMBER(m_savedViewOffset, FIELD_VECTOR),
	DATADESC_MEMBER(m_hExitBlocker, FIELD_EHANDLE),
DATADESC_END(CBaseServerVehicle)

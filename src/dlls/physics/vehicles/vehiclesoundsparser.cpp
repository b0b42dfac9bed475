/*
 * Fills a vehiclesounds_t one key at a time. A "gear", "state" or "crashsound" key opens a record
 * and closes the other two kinds, and the keys after it go to that record. The parser keeps only
 * the index of the open record between calls, so the order of keys in the script decides where
 * each value lands.
 */
#include "dlls/physics/vehicles/vehiclesoundsparser.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/physics/vehicles/vehiclesounds.h"
#include "ostrum1/text/numberconvert.h"

#include <cstdlib>
#include <strings.h>

namespace
{
bool VehicleKeyIs(const char *pKey, const char *pszName)
{
	return !strcasecmp(pKey, pszName);
}

// Text that doesn't start with a number gives 0, as atof does.
float VehicleKeyFloat(const char *pValue)
{
	return DoubleToFloat(std::atof(pValue));
}
} // namespace

void CVehicleSoundsParser::SetDefaults(void *pData)
{
	auto *pSounds = static_cast<vehiclesounds_t *>(pData);
	for (string_t &sound : pSounds->iszSound)
		sound = STRING_NONE;
	pSounds->pGears.clear();
}

void CVehicleSoundsParser::ParseKeyValue(void *pData, const char *pKey, const char *pValue)
{
	auto *pSounds = static_cast<vehiclesounds_t *>(pData);
	if (!pKey)
		return;
	if (!pValue)
		pValue = "";
	if (VehicleKeyIs(pKey, "gear"))
	{
		vehicle_gear_t next;
		// Gears join end to end: if the previous gear's max_speed was 0.3, this one starts at 0.3.
		// The previous max_speed must therefore be read before the next "gear" key.
		next.flMinSpeed = pSounds->pGears.empty() ? 0.0f : pSounds->pGears.back().flMaxSpeed;
		pSounds->pGears.push_back(next);
		gear = static_cast<int>(pSounds->pGears.size()) - 1;
		state = -1;
		crashsound = -1;
		return;
	}
	if (VehicleKeyIs(pKey, "state"))
	{
		// Until a "name" key picks the real state, values go to the SS_NONE slot, so "name" has to
		// come first in the block.
		state = SS_NONE;
		gear = -1;
		crashsound = -1;
		return;
	}
	if (VehicleKeyIs(pKey, "crashsound"))
	{
		pSounds->crashSounds.emplace_back();
		crashsound = static_cast<int>(pSounds->crashSounds.size()) - 1;
		// A new record ends the records still open, so its keys go to it alone.
		gear = -1;
		state = -1;
		return;
	}
	if (gear >= 0 && gear < static_cast<int>(pSounds->pGears.size()))
	{
		vehicle_gear_t &current = pSounds->pGears[static_cast<size_t>(gear)];
		if (VehicleKeyIs(pKey, "max_speed"))
		{
			current.flMaxSpeed = VehicleKeyFloat(pValue);
			return;
		}
		if (VehicleKeyIs(pKey, "speed_approach_factor"))
		{
			current.flSpeedApproachFactor = VehicleKeyFloat(pValue);
			return;
		}
	}
	// A key that the open gear doesn't know closes it, and a later "max_speed" no longer reaches
	// that gear.
	gear = -1;
	if (state >= 0 && state < SS_NUM_STATES)
	{
		if (VehicleKeyIs(pKey, "name"))
		{
			// An unknown name leaves -1, so the "sound" and "min_time" keys that follow are
			// dropped. A known one is emptied first, so a repeated block replaces the earlier one
			// whole.
			state = SoundStateFromName(pValue);
			if (state >= 0)
			{
				pSounds->iszStateSounds[state] = STRING_NONE;
				pSounds->minStateTime[state] = 0.0f;
			}
			return;
		}
		if (VehicleKeyIs(pKey, "sound"))
		{
			pSounds->iszStateSounds[state] = AllocPooledString(pValue);
			return;
		}
		if (VehicleKeyIs(pKey, "min_time"))
		{
			pSounds->minStateTime[state] = VehicleKeyFloat(pValue);
			return;
		}
	}
	state = -1;
	if (crashsound >= 0 && crashsound < static_cast<int>(pSounds->crashSounds.size()))
	{
		vehicle_crashsound_t &current = pSounds->crashSounds[static_cast<size_t>(crashsound)];
		if (VehicleKeyIs(pKey, "min_speed"))
		{
			current.flMinSpeed = VehicleKeyFloat(pValue);
			return;
		}
		if (VehicleKeyIs(pKey, "sound"))
		{
			current.iszCrashSound = AllocPooledString(pValue);
			return;
		}
		if (VehicleKeyIs(pKey, "min_speed_change"))
		{
			current.flMinDeltaSpeed = VehicleKeyFloat(pValue);
			return;
		}
		if (VehicleKeyIs(pKey, "gear_limit"))
		{
			current.gearLimit = ClampToInt(std::strtol(pValue, nullptr, 10));
			return;
		}
	}
	crashsound = -1;
	for (int i = 0; i < VS_NUM_SOUNDS; ++i)
	{
		if (VehicleKeyIs(pKey, VehicleSoundName(i)))
		{
			pSounds->iszSound[i] = AllocPooledString(pValue);
			return;
		}
	}
}

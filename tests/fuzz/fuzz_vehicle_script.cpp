// Vehicle scripts: any bytes split at their first zero byte into a vehicle
// script (its "vehicle" and "vehicle_sounds" blocks) and a model's key-value
// text with "vehicle_entry" and "vehicle_exit" blocks must read into sound
// gears, states, crash sounds and entry and exit animations within their
// limits, and the engine-sound state machine stepped over them must stay among
// its states, without crashing or hanging.
#include "fuzzgame.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/vehicles/baseservervehicle.h"
#include "engine/services/engineserver.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "qphysics/qphysicsfactory.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
SpewRetval_t FuzzVehicleQuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_FuzzVehicleGlobals;

// The part of the input up to the next zero byte (or its end); moves past it.
std::string FuzzVehicleNextPart(const uint8_t *&pData, const uint8_t *pEnd)
{
	const uint8_t *pZero = static_cast<const uint8_t *>(std::memchr(pData, 0, static_cast<size_t>(pEnd - pData)));
	const uint8_t *pPartEnd = pZero ? pZero : pEnd;
	std::string part(reinterpret_cast<const char *>(pData), static_cast<size_t>(pPartEnd - pData));
	pData = pZero ? pZero + 1 : pEnd;
	return part;
}

void FuzzVehicleCheckAnims(const CBaseServerVehicle &vehicle)
{
	for (const VehicleEntryAnim &anim : vehicle.EntryAnims())
	{
		if (strnlen(anim.animName, sizeof(anim.animName)) >= sizeof(anim.animName))
			__builtin_trap();
	}
	for (const VehicleExitAnim &anim : vehicle.ExitAnims())
	{
		if (strnlen(anim.animName, sizeof(anim.animName)) >= sizeof(anim.animName))
			__builtin_trap();
	}
}

// Steps the state machine with updates drawn from the script's own bytes.
void FuzzVehicleStepSounds(CBaseServerVehicle &vehicle, const std::string &script)
{
	vehicle.SoundStart();
	for (size_t i = 0; i < script.size() && i < 64; ++i)
	{
		const auto bits = static_cast<unsigned char>(script[i]);
		VehicleSoundUpdate params;
		params.frameTime = 0.015f;
		params.speedFraction = static_cast<float>(bits) / 200.0f - 0.1f;
		params.worldSpeed = static_cast<float>(static_cast<int>(bits) - 128) * 8.0f;
		params.throttleDown = bits & 0x1;
		params.reverse = bits & 0x2;
		params.turbo = bits & 0x4;
		params.inWater = (bits & 0x18) == 0x18;
		params.engineOff = (bits & 0xE0) == 0xE0;
		g_FuzzVehicleGlobals.m_flCurTime += 0.1f * static_cast<float>(bits & 0x7);
		vehicle.SoundUpdate(params);
		if (vehicle.SoundState() < SS_NONE || vehicle.SoundState() >= SS_NUM_STATES ||
			vehicle.SpeedPercentage() < 0.0f || vehicle.SpeedPercentage() > 1.0f)
			__builtin_trap();
		if (vehicle.SoundGear() < 0 ||
			(vehicle.SoundGear() > 0 && vehicle.SoundGear() >= static_cast<int>(vehicle.VehicleSounds().pGears.size())))
			__builtin_trap();
	}
	vehicle.SoundShutdown(0.0f);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(FuzzVehicleQuietSpew);
	static const CFuzzGame s_Game("fuzz_vehicle_script");
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzVehicleGlobals;
	g_FuzzVehicleGlobals.m_flCurTime = 1.0f;
	g_pFileSystem = s_Game.FileSystem();
	physcollision = static_cast<IQPhysicsCollision *>(QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	CBaseEntity::SetAllowPrecache(true);

	const uint8_t *pEnd = pData + size;
	const std::string script = FuzzVehicleNextPart(pData, pEnd);
	const std::string modelText = FuzzVehicleNextPart(pData, pEnd);
	{
		CBaseServerVehicle vehicle;
		vehicle.InitializeFromText(script.c_str(), "fuzz_vehicle.txt");
		vehicle.ParseEntryExitAnimsFromText(modelText.c_str(), "fuzz_vehicle.mdl");
		FuzzVehicleCheckAnims(vehicle);
		FuzzVehicleStepSounds(vehicle, script);
	}
	GameStringPool_LevelShutdown();
	EngineServer().ClearLevel();
	return 0;
}

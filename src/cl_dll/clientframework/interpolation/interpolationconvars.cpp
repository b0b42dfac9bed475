/*
 * Defines the interpolation console variables and turns their raw settings into bounded values. A
 * change of either delay setting goes out to the entities at once through a callback.
 */
#include "cl_dll/clientframework/interpolation/interpolationconvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clienttickinterval.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float MAX_INTERP_SETTING = 0.5f;

void InterpolationSettingChanged(ConVar *, const char *)
{
	UpdateAllInterpolationAmounts();
}
} // namespace

ConVar cl_interpolate("cl_interpolate", "1.0", FCVAR_NONE, "Interpolate entities on the client.");
ConVar cl_extrapolate("cl_extrapolate", "1", FCVAR_CHEAT,
					  "Enable/disable extrapolation if interpolation history runs out.");
ConVar cl_interp("cl_interp", "0.1", FCVAR_CLIENT_SETTING,
				 "Interpolate object positions starting this many seconds in past", InterpolationSettingChanged);
ConVar cl_interp_npcs("cl_interp_npcs", "0.0", FCVAR_CLIENT_SETTING,
					  "Interpolate NPC positions starting this many seconds in past (or cl_interp, if greater)",
					  InterpolationSettingChanged);
ConVar cl_extrapolate_amount("cl_extrapolate_amount", "0.25", FCVAR_CHEAT,
							 "Set how many seconds the client will extrapolate entities for.");
// Shared so that the server's value, which the engine reads, reaches this copy.
ConVar sv_alternateticks("sv_alternateticks", "0", FCVAR_BIT6 | FCVAR_SHARED_VALUE,
						 "If set, server only simulates entities on alternate ticks.\n");

float GetExtrapolationLimit()
{
	const float limit = cl_extrapolate_amount.GetFloat();
	// The finite test is what stops an infinite setting, which would pass the comparison with 0.
	return std::isfinite(limit) && limit > 0.0f ? limit : 0.0f;
}

int InterpolationSettingTicks(const ConVar &setting)
{
	const float seconds = setting.GetFloat();
	// NaN would pass through clamp unchanged, and converting it to int is undefined.
	const float safe = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, MAX_INTERP_SETTING) : 0.0f;
	// Rounds to the nearest tick: 0.1 s is 6.67 ticks and gives 7, and the cap of 0.5 s gives 33.
	return static_cast<int>(safe / CLIENT_TICK_INTERVAL + 0.5f);
}

bool IsSimulatingOnAlternateTicks()
{
	// The engine's block is tested first because it may not exist yet.
	return g_pFrameState && g_pFrameState->m_nMaxClients == 1 && sv_alternateticks.GetBool();
}

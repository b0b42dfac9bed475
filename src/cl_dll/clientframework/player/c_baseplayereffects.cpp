// What every player does each frame besides its view: the local player keeps
// its flashlight, the others play their own footsteps on the surface below them.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/view/flashlighteffect.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// The entity effect bit of a lit flashlight.
constexpr int EF_PLAYER_FLASHLIGHT = 0x4;
constexpr float FLASHLIGHT_DISTANCE = 1000.0f;
// The ground a player's steps sound on lies at most this far below it.
constexpr float SURFACE_BELOW_DEPTH = 64.0f;
constexpr unsigned int SURFACE_BELOW_MASK = 0x1400B;
constexpr int SURFACE_BELOW_COLLISION_GROUP = 8;
} // namespace

void C_BasePlayer::Simulate()
{
	if (IsLocalPlayer())
	{
		RefreshFlashlight();
	}
	else
	{
		Vector velocity;
		EstimateVelocity(velocity);
		UpdateStepSound(GetSurfaceBelow(), GetAbsOrigin(), velocity);
	}
	BaseClass::Simulate();
}

void C_BasePlayer::RefreshFlashlight()
{
	if (!IsEffectActive(EF_PLAYER_FLASHLIGHT))
	{
		m_pFlashlightEffect.reset();
		return;
	}
	if (!m_pFlashlightEffect)
	{
		m_pFlashlightEffect = std::make_unique<CFlashlightEffect>(entindex());
		m_pFlashlightEffect->TurnOn();
	}
	Vector forward;
	Vector right;
	Vector up;
	EyeVectors(&forward, &right, &up);
	m_pFlashlightEffect->UpdateLight(EyePosition(), forward, right, up, FLASHLIGHT_DISTANCE);
}

const surfaceprops_t *C_BasePlayer::GetSurfaceBelow()
{
	const Vector start = GetAbsOrigin();
	const Vector end = start - Vector(0.0f, 0.0f, SURFACE_BELOW_DEPTH);
	CClientTraceFilterSkip filter(this, nullptr, SURFACE_BELOW_COLLISION_GROUP);
	traceresult_t trace;
	ClientTraceHull(start, end, GetPlayerMins(), GetPlayerMaxs(), SURFACE_BELOW_MASK, &filter, trace);
	if (trace.m_flFraction >= 1.0f)
		return nullptr;
	IQPhysicsSurfaceProps *pSurfaces = SimulationSurfaceProps();
	return pSurfaces ? pSurfaces->GetSurfaceData(trace.m_nSurfaceProps) : nullptr;
}

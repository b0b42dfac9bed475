// What every player does each frame besides its view: the local player keeps
// its flashlight and sees grit drift about under water, the others play their
// own footsteps on the surface below them.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/view/flashlighteffect.h"
#include "interfaces/contents.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// The entity effect bit of a lit flashlight.
constexpr int EF_PLAYER_FLASHLIGHT = 0x4;
constexpr int FLASHLIGHT_DISTANCE = 1000;
// The ground a player's steps sound on lies at most this far below it.
constexpr float SURFACE_BELOW_DEPTH = 64.0f;
constexpr int SURFACE_BELOW_COLLISION_GROUP = 8;
// Underwater debris: the water level at which the eyes are under, the rate of
// particles, how far ahead they gather and how far about that point they
// scatter, how far above the start the surface is looked for, and how far
// below it a particle that would be above it goes.
constexpr int DEBRIS_WATER_LEVEL = 2;
constexpr float DEBRIS_INTERVAL = 1.0f / 32.0f;
constexpr float DEBRIS_AHEAD = 128.0f;
constexpr float DEBRIS_SCATTER = 128.0f;
constexpr float DEBRIS_SURFACE_SEARCH = 256.0f;
constexpr float DEBRIS_BELOW_SURFACE = 8.0f;
constexpr const char *DEBRIS_MATERIALS[2] = {"effects/fleck_cement1", "effects/fleck_cement2"};
// A speck's half-width, and the turn its first roll is taken within (radians).
constexpr unsigned char DEBRIS_SIZE = 1;
constexpr float DEBRIS_FULL_TURN = 6.2831853f;

float ScatteredComponent()
{
	return EngineRandomFloat(-DEBRIS_SCATTER, DEBRIS_SCATTER);
}
} // namespace

void C_BasePlayer::UpdateFrameEffects()
{
	if (IsLocalPlayer())
		MakeUnderwaterDebris();
	BaseClass::UpdateFrameEffects();
}

void C_BasePlayer::MakeUnderwaterDebris()
{
	if (m_nWaterLevel <= DEBRIS_WATER_LEVEL)
	{
		m_bDebrisReset = true;
		return;
	}
	const Vector origin = GetAbsOrigin();
	if (m_bDebrisReset)
	{
		m_DebrisTimer.Restart(DEBRIS_INTERVAL);
		m_flDebrisWaterZ = UTIL_WaterSurfaceHeight(origin, origin.z, origin.z + DEBRIS_SURFACE_SEARCH);
		m_bDebrisReset = false;
	}
	if (!m_pDebrisEmitter)
	{
		m_pDebrisEmitter = new CSimpleEmitter("splish");
		m_pDebrisEmitter->AddRef();
	}
	m_pDebrisEmitter->SetSortOrigin(origin);
	const PMaterialHandle materials[2] = {m_pDebrisEmitter->FindOrAddMaterial(DEBRIS_MATERIALS[0]),
										  m_pDebrisEmitter->FindOrAddMaterial(DEBRIS_MATERIALS[1])};
	Vector forward;
	EyeVectors(&forward);
	const int particles = m_DebrisTimer.Advance(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
	for (int i = 0; i < particles; ++i)
	{
		Vector position = origin + forward * DEBRIS_AHEAD;
		position.x += ScatteredComponent();
		position.y += ScatteredComponent();
		position.z += ScatteredComponent();
		if (position.z > m_flDebrisWaterZ)
			position.z = m_flDebrisWaterZ - DEBRIS_BELOW_SURFACE;
		SimpleParticle *pParticle = m_pDebrisEmitter->AddSimpleParticle(
			materials[EngineRandomInt(0, 1)], position, EngineRandomFloat(2.0f, 4.0f), DEBRIS_SIZE);
		if (!pParticle)
			continue;
		pParticle->m_vecVelocity = Vector(EngineRandomFloat(-2.0f, 2.0f), EngineRandomFloat(-2.0f, 2.0f),
										  EngineRandomFloat(-2.0f, 2.0f));
		const auto grey = static_cast<unsigned char>(EngineRandomInt(32, 128));
		pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = grey;
		pParticle->m_ucEndAlpha = 0;
		pParticle->m_flRoll = EngineRandomFloat(0.0f, DEBRIS_FULL_TURN);
		pParticle->m_flRollRate = EngineRandomFloat(-0.5f, 0.5f);
	}
}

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
		m_pFlashlightEffect->SwitchOn();
	}
	Vector forward;
	Vector right;
	Vector up;
	EyeVectors(&forward, &right, &up);
	m_pFlashlightEffect->PlaceLight(EyePosition(), forward, right, up, FLASHLIGHT_DISTANCE);
}

const surfaceprops_t *C_BasePlayer::GetSurfaceBelow()
{
	const Vector start = GetAbsOrigin();
	const Vector end = start - Vector(0.0f, 0.0f, SURFACE_BELOW_DEPTH);
	CClientTraceFilterSkip filter(this, nullptr, SURFACE_BELOW_COLLISION_GROUP);
	traceresult_t trace;
	ClientTraceHull(start, end, GetPlayerMins(), GetPlayerMaxs(), MASK_PLAYER_MOVE_BRUSHES, &filter, trace);
	if (trace.m_flFraction >= 1.0f)
		return nullptr;
	IQPhysicsSurfaceProps *pSurfaces = SimulationSurfaceProps();
	return pSurfaces ? pSurfaces->GetSurfaceData(trace.m_nSurfaceProps) : nullptr;
}

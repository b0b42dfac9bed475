// The sounds of bullets: the whiz of one passing the listener, paced by the
// whiz timer, and the glance of one off a surface.
#include "cl_dll/clienteffects/fx/fxtracers.h"
#include "cl_dll/clienteffects/fx/fxtracerssounds.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginesoundclient.h"
#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
CBulletWhizTimer s_BulletWhizTimer;

// The channel near misses play on (the engine's static channel).
constexpr int NEARMISS_CHANNEL = 6;
// How far below the eye the default near miss listens at most.
constexpr float NEARMISS_EAR_DROP = 24.0f;

struct NearMissKind_t
{
	int m_nType;
	const char *m_pszSound;
	float m_flRadius;
	float m_flDelayLow;
	float m_flDelayHigh;
};

constexpr NearMissKind_t NEARMISS_KINDS[] = {
	{TRACER_NEARMISS_DEFAULT, "Bullets.DefaultNearmiss", 24.0f, 0.1f, 0.1f},
	{TRACER_NEARMISS_GUNSHIP, "Bullets.GunshipNearmiss", 72.0f, 0.1f, 0.1f},
	{TRACER_NEARMISS_STRIDER, "Bullets.StriderNearmiss", 72.0f, 0.1f, 0.1f},
	{TRACER_NEARMISS_UNDERWATER, "Underwater.BulletImpact", 48.0f, 0.3f, 0.6f},
};

const NearMissKind_t *FindNearMissKind(int nType)
{
	for (const NearMissKind_t &kind : NEARMISS_KINDS)
		if (kind.m_nType == nType)
			return &kind;
	return nullptr;
}

float WhizClockTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The listening point of the default near miss: the eye lowered toward the
// bullet's line, by the parameter along the downward line from the eye where
// the two lines pass closest (in units, so anything past 1 lowers it fully).
Vector LoweredEar(const Vector &ear, const Vector &start, const Vector &end)
{
	Vector direction = end - start;
	VectorNormalize(direction);
	Vector onBullet;
	Vector onDrop;
	float flBullet = 0.0f;
	float flDrop = 0.0f;
	if (!ClosestPointsBetweenLines(start, start + direction, ear, ear - Vector(0.0f, 0.0f, 1.0f), onBullet, onDrop,
								   flBullet, flDrop))
		return ear;
	const float flLower = flDrop > 1.0f ? NEARMISS_EAR_DROP : std::max(flDrop, 0.0f) * NEARMISS_EAR_DROP;
	return ear - Vector(0.0f, 0.0f, flLower);
}

// The entry's sound to the local player from the bullet's start. The engine
// takes a sound level, so the whiz's attenuation goes back into one.
void EmitNearMiss(const char *pszSound, const Vector &start)
{
	SoundScriptParameters_t params;
	if (!SoundEmitterSystem().GetParametersForSound(pszSound, params) || !g_pEngineSound)
		return;
	const float flAttenuation = params.m_SoundLevel < 51 ? 4.0f : 20.0f / static_cast<float>(params.m_SoundLevel - 50);
	const int nSoundLevel = static_cast<int>(50.0f + 20.0f / flAttenuation);
	g_pEngineSound->EmitSound(0, NEARMISS_CHANNEL, params.m_szWave, params.m_flVolume, nSoundLevel, 0,
							  params.m_nPitch, &start, 0.0f, -1);
}
} // namespace

CBulletWhizTimer &BulletWhizTimer()
{
	return s_BulletWhizTimer;
}

void PlayTracerNearMissSound(const Vector &start, const Vector &end, int tracerType)
{
	const NearMissKind_t *pKind = FindNearMissKind(tracerType);
	if (!pKind)
		return;
	Vector ear = MainViewOrigin();
	if (tracerType == TRACER_NEARMISS_DEFAULT)
		ear = LoweredEar(ear, start, end);
	const float flNow = WhizClockTime();
	if (s_BulletWhizTimer.NextWhizTime() - flNow > 0.0f)
		return;
	if (!(DistanceSqrToSegment(ear, start, end) < pKind->m_flRadius * pKind->m_flRadius))
		return;
	EmitNearMiss(pKind->m_pszSound, start);
	s_BulletWhizTimer.SetNextWhizTime(flNow + EngineRandomFloat(pKind->m_flDelayLow, pKind->m_flDelayHigh));
}

void FX_RicochetSound(const Vector &position)
{
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, "FX_RicochetSound.Ricochet", &position);
}

/*
 * Builds a water splash from the entity's position and spawn flags and dispatches it on the Splash
 * input. BuildSplash may move the point down a trace and then shrink the splash by the drop below
 * it; either step can cancel it. Separately, a global registration precaches the shared water
 * sounds.
 */
#include "dlls/effects/emitters/envsplash.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/precacheregistration.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/effectdata.h"
#include "game_shared/effectdispatch.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr int SPLASH_WATER_CONTENTS = 0x4030;
constexpr int SPLASH_SLIME_CONTENTS = 0x10;
constexpr unsigned int SPLASH_WATER_MASK = 0x403B;
// The water mask without the 0x30 bits, so contents marked only by those do not stop the trace.
constexpr unsigned int SPLASH_GROUND_MASK = 0x400B;
constexpr float SPLASH_SEARCH_DEPTH = 4096.0f;
constexpr int SPLASH_FLAG_SLIME = 0x1;

traceresult_t TraceDown(const Vector &start, unsigned int mask, const CBaseEntity *pIgnore)
{
	traceresult_t trace;
	UTIL_TraceLine(start, start - Vector(0.0f, 0.0f, SPLASH_SEARCH_DEPTH), mask, pIgnore, 0, &trace);
	return trace;
}

// The water sounds every level has ready for splashes and underwater hits, and
// the chat sound when more than one player can be in the game.
void PrecacheWaterSounds(const char *)
{
	for (const char *pszSound : CEnvSplash::WATER_SOUNDS)
		CBaseEntity::PrecacheScriptSound(pszSound);
	if (MaxClients() > 1)
		CBaseEntity::PrecacheScriptSound(CEnvSplash::CHAT_SOUND);
}

PrecacheRegistration g_PrecacheWaterSounds(PrecacheWaterSounds, nullptr);
} // namespace

ENTITY_FACTORY(env_splash, CEnvSplash);

DATADESC_BEGIN(CEnvSplash)
	DATADESC_KEY(m_flScale, FIELD_FLOAT, "scale"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Splash", InputSplash),
DATADESC_END(CEnvSplash)

bool CEnvSplash::BuildSplash(CEffectData &data)
{
	Vector point = GetAbsOrigin();
	if (HasSpawnFlags(SF_SPLASH_FIND_WATER))
	{
		// A point already in water has no surface below it to find, so no splash is made.
		if ((UTIL_PointContents(point) & SPLASH_WATER_CONTENTS) != 0)
			return false;
		const traceresult_t trace = TraceDown(point, SPLASH_WATER_MASK, this);
		point = trace.m_vecEndPos;
		if ((trace.m_nContents & SPLASH_SLIME_CONTENTS) != 0)
			data.m_fFlags |= SPLASH_FLAG_SLIME;
	}
	float scale = m_flScale;
	if (HasSpawnFlags(SF_SPLASH_DIMINISH))
	{
		// Measured from the point found above, so after a water search this is the water's depth,
		// not the entity's height.
		const traceresult_t trace = TraceDown(point, SPLASH_GROUND_MASK, this);
		const float factor = 1.0f - (point.z - trace.m_vecEndPos.z) / DIMINISH_DROP;
		// A drop of 60 units gives 1 - 60 / 120 = half the scale; beyond 108 units the factor
		// falls under 0.1 and nothing is sent. The negated test also refuses an undefined factor.
		if (!(factor >= SMALLEST_FACTOR))
			return false;
		scale *= factor;
	}
	data.m_vOrigin = point;
	data.m_vNormal = Vector(0.0f, 0.0f, 1.0f);
	data.m_flScale = scale;
	return true;
}

void CEnvSplash::InputSplash(inputparams_t &)
{
	CEffectData data;
	if (BuildSplash(data))
		DispatchEffect("watersplash", data);
}

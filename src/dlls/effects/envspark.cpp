/*
 * Throws sparks one at a time from a think that reschedules itself at random intervals. The inputs
 * start, stop or flip that loop, and the pending think time itself serves as the on/off state, so
 * there is no separate flag to keep in step. Looped and single sparks alike go through DoSpark,
 * which draws the spark, fires the output and adds the glow.
 */
#include "dlls/effects/envspark.h"

#include "dlls/effects/effectsserver.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
constexpr const char *ENVSPARK_SOUND = "DoSpark";
constexpr const char *ENVSPARK_GLOW_SPRITE = "sprites/glow01.qmt";
constexpr float ENVSPARK_INTERVAL = 0.1f;
constexpr float ENVSPARK_START_SPREAD = 1.5f;

// The glow around a spark, to the players who see it.
void EnvSparkGlow(const Vector &origin, int modelIndex)
{
	CPVSFilter filter(origin);
	g_TempEnts->GlowSprite(filter, 0.0f, origin, modelIndex, CEnvSpark::GLOW_LIFE, CEnvSpark::GLOW_SIZE,
						   CEnvSpark::GLOW_BRIGHTNESS);
}
} // namespace

ENTITY_FACTORY(env_spark, CEnvSpark);

DATADESC_BEGIN(CEnvSpark)
	DATADESC_KEY(m_flDelay, FIELD_FLOAT, "MaxDelay"),
	DATADESC_MEMBER(m_nGlowSpriteIndex, FIELD_INTEGER),
	DATADESC_KEY(m_nMagnitude, FIELD_INTEGER, "Magnitude"),
	DATADESC_KEY(m_nTrailLength, FIELD_INTEGER, "TrailLength"),
	DATADESC_THINK(SparkThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartSpark", InputStartSpark),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StopSpark", InputStopSpark),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleSpark", InputToggleSpark),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "SparkOnce", InputSparkOnce),
	DATADESC_OUTPUT(m_OnSpark, "OnSpark"),
DATADESC_END(CEnvSpark)

void CEnvSpark::Spawn()
{
	StopSparking();
	m_pfnUse = nullptr;
	if (HasSpawnFlags(kSparkFlagStartOn))
	{
		SetThink(&CEnvSpark::SparkThink);
		// The first spark comes 0.1 to 1.6 s after spawning, so entities that spawn together do
		// not spark in step.
		SetNextThink(CurrentTime() + ENVSPARK_INTERVAL + EngineRandomFloat(0.0f, ENVSPARK_START_SPREAD));
	}
	// The delay is the upper end of a random range that starts at 0, so it must not be negative.
	if (m_flDelay < 0.0f)
		m_flDelay = 0.0f;
	Precache();
}

void CEnvSpark::Precache()
{
	m_nGlowSpriteIndex = PrecacheModel(ENVSPARK_GLOW_SPRITE);
	PrecacheScriptSound(ENVSPARK_SOUND);
}

bool CEnvSpark::IsSparking() const
{
	// Relies on StopSparking resetting the think time as well as the function; clearing just the
	// function would still read as on.
	return GetNextThinkTick() > 0;
}

void CEnvSpark::StopSparking()
{
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}

void CEnvSpark::SparkThink()
{
	// Scheduled before DoSpark fires OnSpark, so a stop caused by that output is not overwritten.
	// With MaxDelay 2 the gap is 0.1 to 2.1 s.
	SetNextThink(CurrentTime() + ENVSPARK_INTERVAL + EngineRandomFloat(0.0f, m_flDelay));
	DoSpark();
}

void CEnvSpark::DoSpark()
{
	// Without the directional flag this zero vector is what gets passed on.
	Vector direction(0.0f, 0.0f, 0.0f);
	if (HasSpawnFlags(kSparkFlagDirectional))
		AnglesToVectors(GetAbsAngles(), &direction, nullptr, nullptr);
	UTIL_SparkAt(this, WorldSpaceCenter(), m_nMagnitude, m_nTrailLength, !HasSpawnFlags(kSparkFlagSilent),
				 &direction);
	m_OnSpark.FireOutput(this, this);
	if (HasSpawnFlags(kSparkFlagGlow))
		EnvSparkGlow(GetAbsOrigin(), m_nGlowSpriteIndex);
}

void CEnvSpark::InputStartSpark(inputparams_t &)
{
	SetThink(&CEnvSpark::SparkThink);
	SetNextThink(CurrentTime());
}

void CEnvSpark::InputStopSpark(inputparams_t &)
{
	StopSparking();
}

void CEnvSpark::InputToggleSpark(inputparams_t &params)
{
	if (IsSparking())
		InputStopSpark(params);
	else
		InputStartSpark(params);
}

void CEnvSpark::InputSparkOnce(inputparams_t &)
{
	// Ends a running loop too, so no further spark follows until the next start.
	StopSparking();
	DoSpark();
}

void UTIL_SparkAt(CBaseEntity *pEntity, const Vector &position, int magnitude, int trailLength, bool bPlaySound,
				  const Vector *pDirection)
{
	// The sparks need no entity, but the sound does, since the entity emits it.
	if (g_pEffects)
		g_pEffects->Sparks(position, magnitude, trailLength, pDirection);
	if (bPlaySound && pEntity)
		pEntity->EmitSound(ENVSPARK_SOUND);
}

// CEnvSpark ("env_spark"): sparks with a sound and an optional glow, at
// random intervals or on demand, firing "OnSpark" each time. UTIL_SparkAt
// gives other entities (buttons) the same sparks.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/io/entityoutput.h"

class CEnvSpark : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvSpark, CPointEntity);
	DATADESC_DECLARE();

	// Spawn flags.
	// Sparks at random intervals from the start.
	static constexpr int kSparkFlagStartOn = 0x40;
	// Each spark shows a glow sprite.
	static constexpr int kSparkFlagGlow = 0x80;
	// Sparks without the sound.
	static constexpr int kSparkFlagSilent = 0x100;
	// Sparks along the entity's facing.
	static constexpr int kSparkFlagDirectional = 0x200;
	static constexpr float GLOW_LIFE = 0.2f;
	static constexpr float GLOW_SIZE = 1.5f;
	static constexpr int GLOW_BRIGHTNESS = 25;

	void Spawn() override;
	void Precache() override;

	void SparkThink();
	// One burst: sparks, the sound unless silent, "OnSpark", the glow when asked.
	void DoSpark();

	void InputStartSpark(inputparams_t &params);
	void InputStopSpark(inputparams_t &params);
	void InputToggleSpark(inputparams_t &params);
	void InputSparkOnce(inputparams_t &params);

	// Whether a spark is scheduled.
	bool IsSparking() const;
	void StopSparking();

	float m_flDelay = 0.0f;
	int m_nGlowSpriteIndex = 0;
	int m_nMagnitude = 1;
	int m_nTrailLength = 1;
	COutputNoValue m_OnSpark;
};

// Sparks at the position with the magnitude, trail length and direction (null
// for none); with bPlaySound the entity plays "DoSpark".
void UTIL_SparkAt(CBaseEntity *pEntity, const Vector &position, int magnitude, int trailLength, bool bPlaySound,
				  const Vector *pDirection);

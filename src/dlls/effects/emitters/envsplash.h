// CEnvSplash ("env_splash"): a water splash on demand, optionally on the
// water surface below and smaller the higher it falls.
#pragma once

#include "dlls/entities/base/pointentities.h"

struct inputparams_t;
class CEffectData;

class CEnvSplash : public CPointEntity
{
public:
	CLASS_ALIASES(CEnvSplash, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_SPLASH_FIND_WATER = 0x1;
	static constexpr int SF_SPLASH_DIMINISH = 0x2;
	static constexpr float DIMINISH_DROP = 120.0f;
	static constexpr float SMALLEST_FACTOR = 0.1f;
	// Precached at every level start, the chat sound only with more than one client slot.
	static constexpr const char *WATER_SOUNDS[] = {"Underwater.BulletImpact", "Physics.WaterSplash",
												   "Splash.SplashSound"};
	static constexpr const char *CHAT_SOUND = "HudChat.Message";

	void InputSplash(inputparams_t &params);
	// The splash as it would be sent; false when none is.
	bool BuildSplash(CEffectData &data);

	float m_flScale = 0.0f;
};

// The named water effects: a ripple ring, and a splash of water or (flag 0x1)
// slime, always thrown straight up.
#include "cl_dll/clienteffects/fx/fxwater.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/effectdata.h"

namespace
{
constexpr int SPLASH_FLAG_SLIME = 0x1;
// A ripple's scale is an eighth of the effect's.
constexpr float RIPPLE_SCALE_SHARE = 0.125f;
constexpr float RIPPLE_LIGHT_RISE = 4.0f;
constexpr float RIPPLE_LIFE = 1.5f;

void WaterRippleCallback(const CEffectData &data)
{
	Vector tint;
	float flLuminosity;
	SampleSplashLighting(data.m_vOrigin + Vector(0.0f, 0.0f, RIPPLE_LIGHT_RISE), &tint, &flLuminosity);
	FX_WaterRipple(data.m_vOrigin, data.m_flScale * RIPPLE_SCALE_SHARE, &tint, RIPPLE_LIFE, flLuminosity);
}

void WaterSplashCallback(const CEffectData &data)
{
	const Vector up(0.0f, 0.0f, 1.0f);
	if (data.m_fFlags & SPLASH_FLAG_SLIME)
		FX_GunshotSlimeSplash(data.m_vOrigin, up, data.m_flScale);
	else
		FX_GunshotSplash(data.m_vOrigin, up, data.m_flScale);
}

const CClientEffectRecord s_WaterRippleEffect("waterripple", WaterRippleCallback);
const CClientEffectRecord s_WaterSplashEffect("watersplash", WaterSplashCallback);
const CClientEffectRecord s_GunshotSplashEffect("gunshotsplash", WaterSplashCallback);
} // namespace

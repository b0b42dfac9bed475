// Creation operations that make sprites: blood, ricochets, plain and default
// sprites, explosions and smoke puffs on a sprite, sprays, trails and flares.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clienteffects/tempents/tempentmodels.h"
#include "cl_dll/clienteffects/tempents/tempentsrender.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
// The model of the index, with the warning the sprite operations give when it is unknown.
const modeldata_t *WarnedTempEntModel(int nModelIndex)
{
	// The null is handed on after the warning, so callers still have to test the result.
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		Warning("No model %d!\n", nModelIndex);
	return pModel;
}
} // namespace

void CTempEnts::BloodSprite(const Vector &origin, int r, int g, int b, int a, int nModelIndex, int, float flSize)
{
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		return;
	C_LocalTempEntity *pTemp = AllocHighPriorityTempEnt(origin, pModel);
	if (!pTemp)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	pTemp->SetRenderMode(TEMPENT_RENDER_TRANS_COLOR);
	pTemp->m_nRenderFX = TEMPENT_RENDERFX_CLAMP_MIN_SCALE;
	pTemp->m_flSpriteScale = EngineRandomFloat(flSize / 25.0f, flSize / 35.0f);
	// An assignment, not an OR: it drops whatever bits the allocation left, so animation is the
	// only behaviour this sprite has.
	pTemp->m_nFlags = LTE_SPRITE_ANIMATE;
	pTemp->SetRenderColor(r, g, b, a);
	pTemp->m_nRenderAmount = a;
	pTemp->SetVelocity(Vector(0.0f, 0.0f, 0.0f));
	pTemp->m_flFrameRate = nFrames * 4.0f;
	pTemp->m_flFrame = 0.0f;
	pTemp->m_flBounceFactor = 0.0f;
	// The rate grows with the frame count, so the life is a quarter of a second whatever the
	// sprite's length: 10 frames run at 40 per second, and 10 / 40 = 0.25. The rate has to be set
	// before this line reads it.
	pTemp->m_flDieTime = TempEntCurrentTime() + nFrames / pTemp->m_flFrameRate;
	pTemp->m_flFrameMax = static_cast<float>(nFrames - 1);
	SetTempEntRoll(pTemp, static_cast<float>(EngineRandomInt(0, 360)));
}

void CTempEnts::RicochetSprite(const Vector &origin, const modeldata_t *pModel, float, float flScale)
{
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
	if (!pTemp)
		return;
	pTemp->SetRenderMode(TEMPENT_RENDER_GLOW);
	pTemp->m_nRenderFX = TEMPENT_RENDERFX_NO_DISSIPATION;
	pTemp->SetRenderColorA(200);
	pTemp->m_nRenderAmount = 200;
	pTemp->m_flSpriteScale = flScale;
	pTemp->m_nFlags = LTE_FADE_OUT;
	pTemp->SetVelocity(Vector(0.0f, 0.0f, 0.0f));
	pTemp->SetLocalOrigin(origin);
	pTemp->m_flFadeSpeed = 8.0f;
	// The sprite reaches its die time at the moment it is made. LTE_FADE_OUT and the fade speed of
	// 8 are the only other settings here that bear on how long it shows.
	pTemp->m_flDieTime = TempEntCurrentTime();
	pTemp->m_flFrame = 0.0f;
	// One of eight rolls, from 0 to 315 degrees in steps of 45.
	SetTempEntRoll(pTemp, 45.0f * EngineRandomInt(0, 7));
}

// Turns an existing sprite into an explosion, and does nothing for null, so a failed DefaultSprite
// result can be passed straight in. Bit 0x1 selects the normal mode at alpha 255 and wins over
// 0x10; otherwise alpha is 180 and 0x10 chooses alpha blending over additive. Bit 0x20 adds a
// random roll on its own.
void CTempEnts::SpriteExplode(C_LocalTempEntity *pTemp, float flScale, int nFlags)
{
	if (!pTemp)
		return;
	int nAlpha = 180;
	if (nFlags & 0x1)
	{
		pTemp->SetRenderMode(TEMPENT_RENDER_NORMAL);
		nAlpha = 255;
	}
	else
	{
		pTemp->SetRenderMode((nFlags & 0x10) ? TEMPENT_RENDER_TRANS_ALPHA : TEMPENT_RENDER_TRANS_ADD);
	}
	pTemp->SetRenderColorA(nAlpha);
	if (nFlags & 0x20)
		SetTempEntRoll(pTemp, static_cast<float>(EngineRandomInt(0, 360)));
	pTemp->m_nRenderFX = 0;
	pTemp->SetVelocity(Vector(0.0f, 0.0f, 8.0f));
	pTemp->SetRenderColor(255, 255, 255, nAlpha);
	// Raises the sprite 10 units from where it already stands, so calling this twice on one sprite
	// lifts it twice.
	pTemp->SetLocalOriginDim(2, pTemp->GetLocalOrigin().z + 10.0f);
	pTemp->m_flSpriteScale = flScale;
}

C_LocalTempEntity *CTempEnts::DefaultSprite(const Vector &origin, int nSpriteIndex, float flFrameRate)
{
	// A frame time of zero means the clock did not advance, and no sprite is made then. Callers
	// have to expect null for this as well as for a bad model or a failed allocation.
	if (TempEntFrameTime() == 0.0f)
		return nullptr;
	const modeldata_t *pModel = TempEntModelOfIndex(nSpriteIndex);
	if (!pModel || ClientModelType(pModel) != MODELKIND_SPRITE)
	{
		DevWarning(1, "No Sprite %d!\n", nSpriteIndex);
		return nullptr;
	}
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
	if (!pTemp)
		return nullptr;
	const int nFrames = TempEntModelFrameCount(pModel);
	pTemp->m_nFlags |= LTE_SPRITE_ANIMATE;
	pTemp->m_flSpriteScale = 1.0f;
	pTemp->m_flFrameMax = static_cast<float>(nFrames - 1);
	pTemp->m_flFrameRate = flFrameRate != 0.0f ? flFrameRate : 10.0f;
	pTemp->m_flFrame = 0.0f;
	// Lasts for one pass through the frames: 15 frames at the fallback rate of 10 give 1.5
	// seconds. The fallback above also keeps a rate of 0 out of this division.
	pTemp->m_flDieTime = TempEntCurrentTime() + nFrames / pTemp->m_flFrameRate;
	pTemp->SetLocalOrigin(origin);
	return pTemp;
}

void CTempEnts::SpriteSmoke(C_LocalTempEntity *pTemp, float flScale)
{
	if (!pTemp)
		return;
	pTemp->SetRenderMode(TEMPENT_RENDER_TRANS_ALPHA);
	pTemp->m_nRenderFX = 0;
	pTemp->SetVelocity(Vector(0.0f, 0.0f, 30.0f));
	const int nGrey = EngineRandomInt(20, 35);
	pTemp->SetRenderColor(nGrey, nGrey, nGrey, 255);
	pTemp->SetLocalOriginDim(2, pTemp->GetLocalOrigin().z + 20.0f);
	pTemp->m_flSpriteScale = flScale;
	// Replaces the flags instead of adding to them, so bits given earlier, such as the
	// LTE_SPRITE_ANIMATE of DefaultSprite, are gone afterwards.
	pTemp->m_nFlags = LTE_WIND_BLOWN;
}

C_LocalTempEntity *CTempEnts::TempSprite(const Vector &origin, const Vector &velocity, float flScale, int nModelIndex,
										 int nRenderMode, int nRenderFX, float flAlpha, float flLifetime, int nFlags,
										 const Vector &normal)
{
	// Index 0 returns quietly; any other index without a model gets the warning below.
	if (nModelIndex == 0)
		return nullptr;
	const modeldata_t *pModel = WarnedTempEntModel(nModelIndex);
	if (!pModel)
		return nullptr;
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
	if (!pTemp)
		return nullptr;
	const int nFrames = TempEntModelFrameCount(pModel);
	// The fraction is dropped, so an alpha of 0.5 becomes 127.
	const int nAlpha = FloatToIntTruncated(flAlpha * 255.0f);
	pTemp->m_flFrameMax = static_cast<float>(nFrames - 1);
	pTemp->m_flFrameRate = 10.0f;
	pTemp->SetRenderMode(nRenderMode);
	pTemp->m_nRenderFX = nRenderFX;
	pTemp->m_flSpriteScale = flScale;
	pTemp->m_nRenderAmount = nAlpha;
	pTemp->m_vecFadeNormal = normal;
	pTemp->SetRenderColor(255, 255, 255, nAlpha);
	pTemp->m_nFlags |= nFlags;
	pTemp->SetVelocity(velocity);
	pTemp->SetLocalOrigin(origin);
	// A lifetime of 0 asks for a derived one: 0.1 seconds a frame, which matches the rate of 10
	// set above, plus one second. 20 frames then give 3 seconds.
	pTemp->m_flDieTime = TempEntCurrentTime() + (flLifetime != 0.0f ? flLifetime : nFrames * 0.1f + 1.0f);
	pTemp->m_flFrame = 0.0f;
	return pTemp;
}

void CTempEnts::SpriteSpray(const Vector &origin, const Vector &direction, int nModelIndex, int nCount, int nSpeed,
							int nNoise)
{
	const modeldata_t *pModel = WarnedTempEntModel(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	// nNoise is in hundredths: 50 gives 0.5 sideways and 0.75 upward. The upward share stops at 1,
	// which is reached from 67 on (0.67 * 1.5 = 1.005).
	const float flNoise = nNoise * 0.01f;
	const float flNoiseZ = std::min(flNoise * 1.5f, 1.0f);
	for (int i = 0; i < nCount; ++i)
	{
		C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
		if (!pTemp)
			return;
		pTemp->SetRenderMode(TEMPENT_RENDER_TRANS_ALPHA);
		pTemp->SetRenderColor(255, 255, 255, 255);
		pTemp->m_nFlags |= LTE_SLOW_GRAVITY | LTE_FADE_OUT;
		pTemp->m_nRenderAmount = 255;
		pTemp->m_nRenderFX = TEMPENT_RENDERFX_NO_DISSIPATION;
		pTemp->m_flSpriteScale = 0.5f;
		pTemp->m_flFadeSpeed = 2.0f;
		const float flSpeed = EngineRandomFloat(nSpeed * 0.8f, nSpeed * 1.2f);
		const float x = direction.x + EngineRandomFloat(-flNoise, flNoise);
		const float y = direction.y + EngineRandomFloat(-flNoise, flNoise);
		const float z = direction.z + EngineRandomFloat(0.0f, flNoiseZ);
		// The noise is added before the scaling, so the scatter grows with the speed. A speed of
		// 100 is itself varied between 80 and 120, and the z noise only ever pushes upward.
		pTemp->SetVelocity(Vector(x, y, z) * flSpeed);
		pTemp->SetLocalOrigin(origin);
		pTemp->m_flDieTime = TempEntCurrentTime() + 0.35f;
		pTemp->m_flFrame = static_cast<float>(EngineRandomInt(0, nFrames - 1));
	}
}

void CTempEnts::SpriteTrail(const Vector &start, const Vector &end, int nModelIndex, int nCount, float flLifetime,
							float flSize, float flAmplitude, int nRenderAmount, float flSpeed)
{
	const modeldata_t *pModel = WarnedTempEntModel(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	const Vector delta = end - start;
	Vector direction = delta;
	VectorNormalize(direction);
	for (int i = 0; i < nCount; ++i)
	{
		// Spreads the sprites evenly with one on each end: five of them sit at 0, 0.25, 0.5, 0.75
		// and 1 of the way. Taking the first from start directly also avoids dividing by zero when
		// nCount is 1.
		const Vector position = i == 0 ? start : start + delta * (static_cast<float>(i) / (nCount - 1));
		C_LocalTempEntity *pTemp = AllocTempEnt(position, pModel);
		if (!pTemp)
			return;
		pTemp->m_nFlags |= LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD | LTE_FADE_OUT | LTE_SPRITE_CYCLE;
		const Vector jitter(static_cast<float>(EngineRandomInt(-127, 128)), static_cast<float>(EngineRandomInt(-127, 128)),
							static_cast<float>(EngineRandomInt(-127, 128)));
		// The jitter runs from -127 to 128 on each axis, so dividing by 256 makes the scatter
		// about half the amplitude either way: 64 gives -31.75 to 32.
		pTemp->SetVelocity(direction * flSpeed + jitter * (flAmplitude / 256.0f));
		pTemp->SetLocalOrigin(position);
		pTemp->m_flSpriteScale = flSize;
		pTemp->SetRenderMode(TEMPENT_RENDER_GLOW);
		pTemp->m_nRenderFX = TEMPENT_RENDERFX_NO_DISSIPATION;
		pTemp->m_nRenderAmount = nRenderAmount;
		// Whitens the sprite but writes back the alpha it already has; nRenderAmount goes only
		// into m_nRenderAmount.
		pTemp->SetRenderColor(255, 255, 255, pTemp->m_clrRender.a());
		pTemp->m_flFrame = static_cast<float>(EngineRandomInt(0, nFrames - 1));
		pTemp->m_flFrameMax = static_cast<float>(nFrames - 1);
		pTemp->m_flDieTime = TempEntCurrentTime() + flLifetime + EngineRandomFloat(0.0f, 4.0f);
	}
}

void CTempEnts::RocketFlare(const Vector &origin)
{
	const modeldata_t *pModel = TempEntModelOfName("sprites/animglow01.qmt");
	if (!pModel)
		return;
	C_LocalTempEntity *pTemp = AllocTempEnt(origin, pModel);
	if (!pTemp)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	pTemp->m_flFrameMax = static_cast<float>(nFrames - 1);
	pTemp->SetRenderMode(TEMPENT_RENDER_GLOW);
	pTemp->m_nRenderFX = TEMPENT_RENDERFX_NO_DISSIPATION;
	pTemp->m_nRenderAmount = 255;
	pTemp->m_flFrameRate = 1.0f;
	pTemp->m_flFrame = static_cast<float>(EngineRandomInt(0, nFrames - 1));
	pTemp->m_flSpriteScale = 1.0f;
	pTemp->SetAbsOrigin(origin);
	// The flare lives a hundredth of a second and does not follow anything, so a lasting or moving
	// one takes repeated calls with a fresh origin.
	pTemp->m_flDieTime = TempEntCurrentTime() + 0.01f;
}

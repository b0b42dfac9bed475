// Creation operations that make rising bubbles: in a box, along a trail, and
// fizzing up through an entity's model.
#include "cl_dll/clienteffects/tempents/tempents.h"

#include "cl_dll/clienteffects/tempents/tempentclock.h"
#include "cl_dll/clienteffects/tempents/tempentmodels.h"
#include "cl_dll/clienteffects/tempents/tempentsrender.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/text/numberconvert.h"

#include <cmath>

namespace
{
// How fast a bubble rises and its velocity: a random rise in a random horizontal direction.
struct BubbleRise_t
{
	// Kept beside the velocity because callers divide the distance to the surface by it to get the
	// lifetime; it is at least 80, so never zero.
	float m_flRiseSpeed;
	Vector m_vecVelocity;
};

BubbleRise_t RandomBubbleRise()
{
	// Whole radians from -3 to 3, so there are seven possible directions. The horizontal speed
	// equals the rise, so the bubble's velocity points up at 45 degrees.
	const float flAngle = static_cast<float>(EngineRandomInt(-3, 3));
	const float flRise = static_cast<float>(EngineRandomInt(80, 140));
	return {flRise, Vector(std::cos(flAngle) * flRise, std::sin(flAngle) * flRise, flRise)};
}

void SetBubbleLook(C_LocalTempEntity *pTemp, const Vector &position, const Vector &velocity, int nFrames)
{
	// Added to the flags already set, not put in their place.
	pTemp->m_nFlags |= LTE_SINE_WAVE;
	pTemp->m_flWaveX = position.x;
	pTemp->m_flWaveY = position.y;
	pTemp->SetVelocity(velocity);
	// The frame count is at least 1, so the range always holds frame 0.
	pTemp->m_flFrame = static_cast<float>(EngineRandomInt(0, nFrames - 1));
	pTemp->SetRenderMode(TEMPENT_RENDER_TRANS_ALPHA);
}
} // namespace

// Scatters the bubbles at random through the box and times each one to vanish just below the
// height. The last parameter, a speed, is ignored; the rise is drawn at random instead.
void CTempEnts::Bubbles(const Vector &mins, const Vector &maxs, float flHeight, int nModelIndex, int nCount, float)
{
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	for (int i = 0; i < nCount; ++i)
	{
		// The corners are cut towards zero, so positions lie on whole units: a side from -10.7 to
		// 20.9 gives -10 to 20.
		const float x = static_cast<float>(EngineRandomInt(FloatToIntTruncated(mins.x), FloatToIntTruncated(maxs.x)));
		const float y = static_cast<float>(EngineRandomInt(FloatToIntTruncated(mins.y), FloatToIntTruncated(maxs.y)));
		const float z = static_cast<float>(EngineRandomInt(FloatToIntTruncated(mins.z), FloatToIntTruncated(maxs.z)));
		const Vector position(x, y, z);
		C_LocalTempEntity *pTemp = AllocTempEnt(position, pModel);
		// Stops the whole batch, as the next request would most likely fail too; bubbles already
		// made live on.
		if (!pTemp)
			return;
		const BubbleRise_t rise = RandomBubbleRise();
		SetBubbleLook(pTemp, position, rise.m_vecVelocity, nFrames);
		// The height is measured from the bottom of the box. With height 200, a bubble 40 above
		// the bottom rising at 100 lives (200 - 40) / 100 - 0.1 = 1.5 seconds; the 0.1 ends it
		// shortly before the surface.
		pTemp->m_flDieTime = TempEntCurrentTime() + (flHeight - (position.z - mins.z)) / rise.m_flRiseSpeed - 0.1f;
		// Gives scales from 1/16 to 1/4.
		pTemp->m_flSpriteScale = 1.0f / EngineRandomFloat(4.0f, 16.0f);
		pTemp->SetRenderColor(255, 255, 255, 192);
	}
}

void CTempEnts::BubbleTrail(const Vector &start, const Vector &end, float flWaterHeight, int nModelIndex, int nCount,
							float)
{
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	for (int i = 0; i < nCount; ++i)
	{
		// One random fraction serves all three axes, which keeps the point on the straight line
		// between the ends.
		const Vector position = start + (end - start) * EngineRandomFloat(0.0f, 1.0f);
		C_LocalTempEntity *pTemp = AllocTempEnt(position, pModel);
		if (!pTemp)
			return;
		const BubbleRise_t rise = RandomBubbleRise();
		SetBubbleLook(pTemp, position, rise.m_vecVelocity, nFrames);
		// Here the water height is a world z, not a distance from a base as in Bubbles. From z 180
		// to water at 300 with a rise of 120, the bubble lives 1 - 0.1 = 0.9 seconds. A point at
		// or above the water gets a time already past.
		pTemp->m_flDieTime = TempEntCurrentTime() + (flWaterHeight - position.z) / rise.m_flRiseSpeed - 0.1f;
		pTemp->m_flSpriteScale = 1.0f / EngineRandomFloat(4.0f, 8.0f);
		pTemp->SetRenderColor(255, 255, 255, 192);
	}
}

// Starts bubbles along the bottom of the entity's render bounds and lets them rise through its
// full height. They share one sideways drift taken from the entity's yaw and the current; only the
// rise differs.
void CTempEnts::FizzEffect(const C_BaseEntity *pEntity, int nModelIndex, int nDensity, int nCurrent)
{
	if (!pEntity || !pEntity->GetModel())
		return;
	const modeldata_t *pModel = TempEntModelOfIndex(nModelIndex);
	if (!pModel)
		return;
	const int nFrames = TempEntModelFrameCount(pModel);
	Vector mins;
	Vector maxs;
	g_pModelInfo->GetModelRenderBounds(pEntity->GetModel(), mins, maxs);
	const float flHeight = maxs.z - mins.z;
	const int nWidth = FloatToIntTruncated(maxs.x - mins.x);
	const int nDepth = FloatToIntTruncated(maxs.y - mins.y);
	const float flYaw = pEntity->GetLocalAngles().y * DEG2RAD_F;
	// The yaw is turned into radians first. A current of 0 makes the bubbles rise straight up, and
	// a negative one reverses the drift.
	const float xSpeed = std::cos(flYaw) * nCurrent;
	const float ySpeed = std::sin(flYaw) * nCurrent;
	// The end is included, so a density of 0 still makes one bubble and a density of 10 makes 11.
	for (int i = 0; i <= nDensity; ++i)
	{
		const float x = mins.x + EngineRandomInt(0, nWidth - 1);
		const Vector position(x, mins.y + EngineRandomInt(0, nDepth - 1), mins.z);
		C_LocalTempEntity *pTemp = AllocTempEnt(position, pModel);
		if (!pTemp)
			return;
		const float flRise = static_cast<float>(EngineRandomInt(80, 140));
		SetBubbleLook(pTemp, position, Vector(xSpeed, ySpeed, flRise), nFrames);
		// All start at the bottom, so the full height counts: 130 units at a rise of 100 give 1.3
		// - 0.1 = 1.2 seconds.
		pTemp->m_flDieTime = TempEntCurrentTime() + flHeight / flRise - 0.1f;
		pTemp->m_flSpriteScale = 1.0f / EngineRandomFloat(2.0f, 5.0f);
		// Sets only the alpha, unlike the other two operations, which set the colour as well.
		pTemp->SetRenderColorA(255);
	}
}

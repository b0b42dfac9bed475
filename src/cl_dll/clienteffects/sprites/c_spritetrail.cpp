/*
 * Records where a sprite has been and draws those places as a fading ribbon. Each client think
 * adds a point to the ring when enough time and distance have passed, then refits the render
 * bounds. DrawModel strings the points from oldest to newest, adds a temporary one at the current
 * position and drops the expired ones. When an update changes the sky-box settings, the values
 * saved in OnPreDataChanged let OnDataChanged move the recorded points into the new space.
 */
#include "cl_dll/clienteffects/sprites/c_spritetrail.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "ostrum0/vprof.h"

#include <algorithm>

namespace
{
// A point is recorded once the sprite moved farther than 2 units.
constexpr float TRAIL_MIN_MOVE_SQR = 4.0f;
// Points are recorded at most 64 times over a lifetime.
constexpr float TRAIL_RECORD_SHARE = 1.0f / 64.0f;
} // namespace

bool C_SpriteTrail::UsesSkyboxSpace() const
{
	return m_flSkyboxScale != 1.0f || m_vecSkyboxOrigin != Vector(0.0f, 0.0f, 0.0f);
}

void C_SpriteTrail::SetSkybox(const Vector &origin, float flScale)
{
	// Written as a negation so that a NaN scale is refused too.
	if (!(flScale > 0.0f))
		return;
	// Lengths go back to world units by the old scale, then into the new one: a width of 8 at
	// scale 1 becomes 0.5 at scale 16. Texture resolution is per unit of length, so it goes the
	// other way. Points already recorded are not converted here.
	m_flStartWidth *= m_flSkyboxScale;
	m_flEndWidth *= m_flSkyboxScale;
	m_flStartWidthVariance *= m_flSkyboxScale;
	m_flMinFadeLength *= m_flSkyboxScale;
	m_flTextureRes /= m_flSkyboxScale;
	m_vecSkyboxOrigin = origin;
	m_flSkyboxScale = flScale;
	m_flStartWidth /= m_flSkyboxScale;
	m_flEndWidth /= m_flSkyboxScale;
	m_flStartWidthVariance /= m_flSkyboxScale;
	m_flMinFadeLength /= m_flSkyboxScale;
	m_flTextureRes *= m_flSkyboxScale;
	if (UsesSkyboxSpace())
		m_nClientFlags |= kClientFlagSkyboxSpace;
	else
		m_nClientFlags &= ~kClientFlagSkyboxSpace;
}

// The bounds are built along the world axes from recorded positions, so the sprite's own rotation
// must not turn them.
const QAngle &C_SpriteTrail::GetDrawAngles()
{
	static const QAngle s_angNone(0.0f, 0.0f, 0.0f);
	return s_angNone;
}

void C_SpriteTrail::GetRenderBounds(Vector &mins, Vector &maxs)
{
	mins = m_vecRenderMins;
	maxs = m_vecRenderMaxs;
}

void C_SpriteTrail::OnPreDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnPreDataChanged(updateType);
	// Has to be saved before the update overwrites the settings.
	m_vecPrevSkyboxOrigin = m_vecSkyboxOrigin;
	m_flPrevSkyboxScale = m_flSkyboxScale;
}

void C_SpriteTrail::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (updateType == DATA_UPDATE_CREATED)
	{
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
		return;
	}
	if (m_flPrevSkyboxScale != m_flSkyboxScale || m_vecPrevSkyboxOrigin != m_vecSkyboxOrigin)
		ConvertPointsToSkybox();
}

// A point p of sky-box space (origin O, scale S) stands at (p - O) x S in the
// world; each point is moved so that it stays there under the new settings.
void C_SpriteTrail::ConvertPointsToSkybox()
{
	if (!(m_flSkyboxScale > 0.0f) || !(m_flPrevSkyboxScale > 0.0f))
		return;
	// From scale 1 at origin 0 to scale 16 at origin 100, a coordinate of 320 becomes 320 / 16 +
	// 100 = 120, which still stands at (120 - 100) x 16 = 320.
	const float flRatio = m_flPrevSkyboxScale / m_flSkyboxScale;
	for (int k = 0; k < m_nStepCount; ++k)
	{
		TrailPoint_t *pPoint = PointAt(k);
		pPoint->m_vecScreenPos = (pPoint->m_vecScreenPos - m_vecPrevSkyboxOrigin) * flRatio + m_vecSkyboxOrigin;
		pPoint->m_flWidthVariance *= flRatio;
	}
}

void C_SpriteTrail::ClientThink()
{
	RecordPoint();
	ComputeRenderBounds();
}

// Needs at least one point. The index just grows, as PointAt wraps it.
void C_SpriteTrail::DropOldestPoint()
{
	++m_nFirstStep;
	--m_nStepCount;
}

void C_SpriteTrail::RecordPoint()
{
	const float now = SpriteClock();
	if (m_flUpdateTime > now)
		return;
	const Vector position = GetDrawOrigin();
	const TrailPoint_t *pLast = m_nStepCount > 0 ? PointAt(m_nStepCount - 1) : nullptr;
	if (!pLast || (position - pLast->m_vecScreenPos).LengthSqr() > TRAIL_MIN_MOVE_SQR)
	{
		const float flTexCoord =
			pLast ? pLast->m_flTexCoord + (position - pLast->m_vecScreenPos).Length() * m_flTextureRes : 0.0f;
		// In a full ring the new point takes the slot of the oldest one dropped here.
		if (m_nStepCount >= SPRITE_TRAIL_POINTS)
			DropOldestPoint();
		TrailPoint_t *pPoint = PointAt(m_nStepCount);
		pPoint->m_vecScreenPos = position;
		pPoint->m_flDieTime = now + m_flLifeTime;
		pPoint->m_flWidthVariance = EngineRandomFloat(-m_flStartWidthVariance, m_flStartWidthVariance);
		pPoint->m_flTexCoord = flTexCoord;
		++m_nStepCount;
	}
	// Set even when no point was added; a lifetime of 0.5 s gives a check every 1/128 s.
	m_flUpdateTime = now + m_flLifeTime * TRAIL_RECORD_SHARE;
}

void C_SpriteTrail::ComputeRenderBounds()
{
	const Vector origin = GetDrawOrigin();
	Vector mins = origin, maxs = origin;
	float flWidth = m_flStartWidth;
	// A negative end width means no taper, so the start width is then the widest.
	if (m_flEndWidth >= 0.0f && m_flEndWidth > m_flStartWidth)
		flWidth = m_flEndWidth;
	for (int k = 0; k < m_nStepCount; ++k)
	{
		const TrailPoint_t *pPoint = PointAt(k);
		const float h = (flWidth + pPoint->m_flWidthVariance) * 0.5f;
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], pPoint->m_vecScreenPos[axis] - h);
			maxs[axis] = std::max(maxs[axis], pPoint->m_vecScreenPos[axis] + h);
		}
	}
	m_vecRenderMins = mins - origin;
	m_vecRenderMaxs = maxs - origin;
}

// The fraction is 1 for a fresh point and 0 for an expired one: from 8 to 2, half a life gives 5.
float C_SpriteTrail::WidthAt(float flLifeFraction) const
{
	if (m_flEndWidth >= 0.0f)
		return m_flEndWidth + flLifeFraction * (m_flStartWidth - m_flEndWidth);
	return m_flStartWidth;
}

int C_SpriteTrail::DrawModel(int)
{
	PROFILE_SCOPE_IN_GROUP("CSpriteTrail::DrawModel", "Particle/Effect Rendering");
	if (m_nStepCount == 0)
		return 1;
	if (m_hLeafRender == INVALID_CLIENT_RENDER_HANDLE || !m_bDrawReady)
		return 0;
	CSpriteMaterial *pSprite = BindBeamSprite(GetModel(), static_cast<int>(m_flFrame), m_nRenderMode);
	if (!pSprite)
		return 0;

	const float now = SpriteClock();
	const TrailPoint_t &newest = *PointAt(m_nStepCount - 1);
	// Joins the ribbon to the sprite between recordings; it is never stored, hence the one extra
	// segment below.
	TrailPoint_t head;
	head.m_vecScreenPos = GetDrawOrigin();
	head.m_flDieTime = now + m_flLifeTime;
	head.m_flTexCoord = newest.m_flTexCoord + (head.m_vecScreenPos - newest.m_vecScreenPos).Length() * m_flTextureRes;

	CBeamSegDraw strip;
	strip.Start(m_nStepCount + 1, pSprite->GetMaterial());
	const Vector colour(m_clrRender.r() / 255.0f, m_clrRender.g() / 255.0f, m_clrRender.b() / 255.0f);
	const float flBrightness = static_cast<float>(GetDrawBrightness()) / 255.0f;
	float flFadeLeft = m_flMinFadeLength;
	const TrailPoint_t *pPrevious = nullptr;
	for (int k = 0; k <= m_nStepCount; ++k)
	{
		const TrailPoint_t &point = k < m_nStepCount ? *PointAt(k) : head;
		const float t =
			m_flLifeTime > 0.0f ? std::clamp((point.m_flDieTime - now) / m_flLifeTime, 0.0f, 1.0f) : 0.0f;
		float flFade = t;
		if (m_flMinFadeLength > 0.0f)
		{
			// The oldest end fades in over the minimum length: with 100, a point 25 units along
			// gets at most 0.25, so the tail never ends abruptly.
			if (pPrevious)
				flFadeLeft -= (point.m_vecScreenPos - pPrevious->m_vecScreenPos).Length();
			if (flFadeLeft > 0.0f)
				flFade = std::min((m_flMinFadeLength - flFadeLeft) / m_flMinFadeLength, t);
		}
		BeamSegment segment;
		segment.m_vPos = point.m_vecScreenPos;
		segment.m_vColor = colour;
		segment.m_flTexCoord = point.m_flTexCoord;
		// A negative variance may exceed the width, so the result is held at 0.
		segment.m_flWidth = std::max(WidthAt(t) + point.m_flWidthVariance, 0.0f);
		segment.m_flAlpha = flBrightness * flFade;
		strip.NextSeg(segment);
		pPrevious = &point;
	}
	strip.End();

	// Done after drawing, so a point that has just expired still closes the strip at alpha 0.
	while (m_nStepCount > 0 && PointAt(0)->m_flDieTime <= now)
		DropOldestPoint();
	return 1;
}

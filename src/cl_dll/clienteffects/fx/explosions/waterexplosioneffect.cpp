/*
 * Stages a blast near water in two phases. Create first finds the surface and samples the light,
 * storing both in the object, and only then starts the base sequence, whose overridden steps read
 * them. The surface point places the splash sound, the wake, the columns and the spray, while the
 * depth picks the blast sound and decides whether there are bubbles. Each emitter step holds its
 * emitter through a local pointer while filling it and gives up quietly if there is none. The wake
 * and columns are handed over as finished effects instead.
 */
#include "cl_dll/clienteffects/fx/explosions/waterexplosioneffect.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/explosions/waterexplosionparticle.h"
#include "cl_dll/clienteffects/fx/fxline.h"
#include "cl_dll/clienteffects/fx/fxwater.h"
#include "cl_dll/clienteffects/fx/splashparticle.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
// Water, slime and what else the engine counts as the water's contents.
constexpr unsigned int kWaterMask = 0x4030;
// Reach of the search in each direction, and also the depth reported when the upward trace never
// leaves the water.
constexpr float kSurfaceSearch = 512.0f;
// Deeper than this the blast bubbles and sounds muffled.
constexpr float kDeepWater = 128.0f;
constexpr int kBubbles = 16;
constexpr int kSplishDroplets = 16;
constexpr int kWakeQuadFlags = 3;

// The spray thrown off the surface: a wide burst and a few tall jets.
struct SprayGroup_t
{
	int m_nCount;
	// The direction's random spread on each axis before 1 is added to z.
	float m_flSpread;
	float m_flMinSpeed;
	float m_flMaxSpeed;
	float m_flMinWidth;
	float m_flMaxWidth;
};
constexpr SprayGroup_t kSprayGroups[] = {
	{32, 1.0f, 200.0f, 400.0f, 1.0f, 3.0f},
	{4, 0.2f, 300.0f, 600.0f, 2.0f, 3.0f},
};

// Clamps before the cast, because converting a float outside the byte's range is undefined in C++.
unsigned char WaterByte(float value)
{
	return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}

IQMaterial *ColumnMaterial()
{
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial("effects/splash3", nullptr, false) : nullptr;
	// The pointer goes into a line record, so it carries a reference of its own. With no material
	// system the result is null and nothing is counted.
	if (pMaterial)
		pMaterial->IncrementReferenceCount();
	return pMaterial;
}

// A vertical line standing on the surface. Only its top is given a velocity, so the column
// stretches upwards while it widens to 100 and fades to nothing.
void AddWaterColumn(const Vector &surface, float height, float upSpeed, float startScale, float alpha, float life)
{
	LineEffectRecord line;
	line.m_vecStart = surface;
	line.m_vecEnd = surface + Vector(0.0f, 0.0f, height);
	line.m_vecEndVelocity = Vector(0.0f, 0.0f, upSpeed);
	line.m_flStartAlpha = alpha;
	line.m_flEndAlpha = 0.0f;
	line.m_flStartScale = startScale;
	line.m_flEndScale = 100.0f;
	line.m_flLifetime = life;
	line.m_pMaterial = ColumnMaterial();
	AddLineEffect(line);
}

// Stops at the first refused particle, which ends this group only; the caller still tries the next
// one.
void EmitSprayGroup(CTrailParticles &spray, PMaterialHandle hMaterial, const SprayGroup_t &group,
					const Vector &surface, const Vector &tint, float luminosity)
{
	for (int i = 0; i < group.m_nCount; ++i)
	{
		// Starts up to 32 units from the surface point on x and y, level with the surface.
		const Vector start = surface + Vector(EngineRandomFloat(-16.0f, 16.0f) * 2.0f,
											  EngineRandomFloat(-16.0f, 16.0f) * 2.0f, 0.0f);
		TrailParticle *pDrop = spray.AddTrailParticle(hMaterial, start);
		if (!pDrop)
			return;
		pDrop->m_flAge = 0.0f;
		pDrop->m_flDieTime = EngineRandomFloat(0.5f, 1.0f);
		// The direction is left unnormalised, so its length varies the speed too. A spread of 1
		// gives z from 0 to 2 and a wide burst; 0.2 gives z from 0.8 to 1.2 and near-vertical
		// jets.
		Vector direction = Rand15LerpVector(-group.m_flSpread, group.m_flSpread);
		direction.z += 1.0f;
		pDrop->m_vecVelocity = direction * EngineRandomFloat(group.m_flMinSpeed, group.m_flMaxSpeed);
		// Adds 64 to 256 upwards whatever the direction, so even a drop thrown flat leaves the
		// surface.
		pDrop->m_vecVelocity.z += EngineRandomFloat(32.0f, 128.0f) * 2.0f;
		// Doubling makes the jets' 2 to 3 into 4 to 6, so the clamp sets them all to 4; the burst
		// varies between 2 and 4.
		pDrop->m_flWidth = std::clamp(EngineRandomFloat(group.m_flMinWidth, group.m_flMaxWidth) * 2.0f, 0.1f, 4.0f);
		pDrop->m_flLength = EngineRandomFloat(0.025f, 0.1f);
		const float k = EngineRandomFloat(1.5f, 2.0f);
		// The boost usually saturates: a tint channel of 0.75 times the lowest k, 1.5, is already
		// 1.125, which is capped to 1 and stored as 255. Dimness is carried by the fourth byte
		// instead.
		for (int c = 0; c < 3; ++c)
			pDrop->m_ucColour[c] = WaterByte(std::min(1.0f, k * tint[c]) * 255.0f);
		pDrop->m_ucColour[3] = WaterByte(luminosity * 255.0f);
	}
}

void EmitSpray(const Vector &origin, const Vector &surface, const Vector &tint, float luminosity)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("splash");
	auto *pSpray = static_cast<CTrailParticles *>(pEffect.Get());
	if (!pSpray)
		return;
	pSpray->SetSortOrigin(origin);
	pSpray->SetCollisionGravity(800.0f);
	pSpray->AddTrailFlags(TRAIL_DAMP_VELOCITY);
	pSpray->SetVelocityDamping(2.0f);
	const PMaterialHandle hMaterial = pSpray->FindOrAddMaterial("effects/splash2");
	for (const SprayGroup_t &group : kSprayGroups)
		EmitSprayGroup(*pSpray, hMaterial, group, surface, tint, luminosity);
}

// Droplets at the blast: the first half thrown up, the rest sinking, all
// vanishing below the surface.
void EmitSplish(const Vector &origin, const Vector &surface, const Vector &tint, float luminosity)
{
	ParticleEffectPtr pEffect = CSplashParticle::Create("splish");
	auto *pSplish = static_cast<CSplashParticle *>(pEffect.Get());
	if (!pSplish)
		return;
	pSplish->SetSortOrigin(origin);
	pSplish->SetFloor(surface.z);
	const PMaterialHandle hMaterial = pSplish->FindOrAddMaterial("effects/splash2");
	for (int i = 0; i < kSplishDroplets; ++i)
	{
		SimpleParticle *pDrop = pSplish->AddSimpleParticle(hMaterial, origin, 2.0f, 0);
		if (!pDrop)
			continue;
		// The sideways part is at most 0.2 against a z of at least 3.8, so after normalising the
		// droplets move almost straight up or down.
		Vector direction = Rand15LerpVector(-0.2f, 0.2f);
		direction.z += EngineRandomFloat(4.0f, 6.0f);
		VectorNormalize(direction);
		// The index sets speed and sense: droplet 0 rises at 800, 7 at 100, 8 stands still and 15
		// goes down at 700.
		pDrop->m_vecVelocity = direction * (static_cast<float>(8 - i) * 100.0f);
		const float k = EngineRandomFloat(0.75f, 1.25f);
		for (int c = 0; c < 3; ++c)
			pDrop->m_ucColor[c] = WaterByte(std::min(1.0f, k * tint[c]) * 255.0f);
		// Runs from 1 for droplet 0 to 0 for droplet 7, and the clamp holds it at 0 for the rest.
		// The fastest droplet thus starts at size 24 and alpha 32, the slow and sinking ones at 48
		// and 255, before the luminosity scales the alpha.
		const float u = std::clamp(static_cast<float>(7 - i) / 7.0f, 0.0f, 1.0f);
		const float startSize = (1.0f - 0.5f * u) * 48.0f;
		pDrop->m_ucStartSize = WaterByte(startSize);
		pDrop->m_ucEndSize = WaterByte(std::min(255.0f, 2.0f * startSize));
		pDrop->m_ucStartAlpha = WaterByte((255.0f - 223.0f * u) * luminosity);
		pDrop->m_ucEndAlpha = 0;
		pDrop->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
		pDrop->m_flRollRate = EngineRandomFloat(-4.0f, 4.0f);
	}
}
} // namespace

void C_WaterExplosionEffect::Create(const Vector &origin, float magnitude, float scale, int flags)
{
	// Set here ahead of the base Create because FindSurface traces from it.
	m_vecOrigin = origin;
	FindSurface();
	SampleSplashLighting(origin + Vector(0.0f, 0.0f, 32.0f), &m_vecTint, &m_flBrightness);
	// Must come last: the steps it runs read the surface point, depth, tint and brightness, which
	// would otherwise still be those of the previous blast.
	C_BaseExplosionEffect::Create(origin, magnitude, scale, flags);
}

// Traces up first, then down if the blast is not in water. With no surface found either way, the
// blast's own origin stands in for it.
void C_WaterExplosionEffect::FindSurface()
{
	CClientTraceFilterSimple filter(nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(m_vecOrigin, m_vecOrigin + Vector(0.0f, 0.0f, kSurfaceSearch), kWaterMask, &filter, trace);
	// Starting solid against the water mask means the blast is submerged, and the fraction left
	// solid tells where the trace came out. A fraction of 0.25 gives a depth of 128, which is not
	// yet deep, as the tests ask for more than 128. A fraction of 0 is taken as never coming out:
	// full depth, with the surface point left at the origin.
	if (trace.m_bStartSolid)
	{
		const float left = trace.m_flFractionLeftSolid;
		m_flWaterDepth = left != 0.0f ? kSurfaceSearch * left : kSurfaceSearch;
		m_vecSurfacePoint = left != 0.0f ? m_vecOrigin + Vector(0.0f, 0.0f, m_flWaterDepth) : m_vecOrigin;
		return;
	}
	ClientTraceLine(m_vecOrigin, m_vecOrigin - Vector(0.0f, 0.0f, kSurfaceSearch), kWaterMask, &filter, trace);
	m_vecSurfacePoint = trace.m_flFraction < 1.0f ? trace.m_vecEndPos : m_vecOrigin;
	m_flWaterDepth = 0.0f;
}

void C_WaterExplosionEffect::PlayExplosionSound()
{
	if (m_nFlags & EXPLOSION_NO_SOUND)
		return;
	CLocalPlayerFilter filter;
	// The splash is heard from the surface and the blast from its origin, which can be up to 512
	// units apart.
	C_BaseEntity::EmitSound(filter, 0, "Physics.WaterSplash", &m_vecSurfacePoint, 0.0f);
	const char *pszBlast = m_flWaterDepth > kDeepWater ? "WaterExplosionEffect.Sound" : "BaseExplosionEffect.Sound";
	C_BaseEntity::EmitSound(filter, 0, pszBlast, &m_vecOrigin, 0.0f);
}

void C_WaterExplosionEffect::CreateFireball()
{
	if (m_nFlags & EXPLOSION_NO_FIREBALL)
		return;
	const Vector &surface = m_vecSurfacePoint;
	Vector tint;
	float luminosity = 0.0f;
	// Samples the light afresh just above the surface; the stored tint was taken near the blast,
	// which may be far below.
	SampleSplashLighting(surface + Vector(0.0f, 0.0f, 8.0f), &tint, &luminosity);
	// Halved below, this gives both columns the same lifetime of 0.4 to 0.5 s, so they vanish
	// together.
	const float r1 = EngineRandomFloat(0.8f, 1.0f);
	AddQuadEffect(surface + Vector(0.0f, 0.0f, 2.0f), Vector(0.0f, 0.0f, 1.0f), 64.0f, 256.0f, 0.85f, luminosity,
				  0.0f, 0.25f, static_cast<float>(EngineRandomInt(0, 360)), EngineRandomFloat(-4.0f, 4.0f), tint,
				  2.0f, "effects/splashwake1", kWakeQuadFlags);
	// Drawn in its own statement so that it precedes the speed; C++ leaves the order of arguments
	// within a call open. This column is the thin, fast one, and the next starts twice as wide and
	// rises far slower.
	const float height1 = EngineRandomFloat(50.0f, 75.0f);
	AddWaterColumn(surface, height1, EngineRandomFloat(650.0f, 750.0f), 25.0f, luminosity, r1 * 0.5f);
	const float height2 = EngineRandomFloat(32.0f, 64.0f);
	AddWaterColumn(surface, height2, EngineRandomFloat(64.0f, 128.0f), 50.0f, luminosity, r1 * 0.5f);
}

void C_WaterExplosionEffect::CreateDebris()
{
	// Relies on the depth FindSurface stored, which is 0 for a blast above the surface, so that
	// case makes no bubbles either.
	if ((m_nFlags & EXPLOSION_NO_DEBRIS) || m_flWaterDepth <= kDeepWater)
		return;
	ParticleEffectPtr pEffect = CWaterExplosionParticle::Create("waterexp_bubbles");
	auto *pBubbles = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pBubbles)
		return;
	pBubbles->SetSortOrigin(m_vecOrigin);
	pBubbles->SetNearClip(64.0f, 128.0f);
	const PMaterialHandle hMaterials[2] = {pBubbles->FindOrAddMaterial("effects/splash1"),
										   pBubbles->FindOrAddMaterial("effects/splash2")};
	const Vector &dir = m_vecForceDirection;
	for (int i = 0; i < kBubbles; ++i)
	{
		const Vector start = m_vecOrigin + Rand15LerpVector(-32.0f, 32.0f);
		SimpleParticle *pBubble = pBubbles->AddSimpleParticle(hMaterials[EngineRandomInt(0, 1)], start, 0.0f, 0);
		if (!pBubble)
			continue;
		pBubble->m_flDieTime = EngineRandomFloat(2.0f, 3.0f);
		// The random part is at most 0.7 on each axis, against 1 to 6 along the force direction,
		// so most bubbles lean that way.
		Vector v = Rand15LerpVector(-kSpread, kSpread) + dir * EngineRandomFloat(1.0f, 6.0f);
		VectorNormalize(v);
		// A bubble exactly along the force direction gets 2 x 1500 x 0.7 = 2100; the more it
		// strays, the slower it starts.
		pBubble->m_vecVelocity = v * (kForceFactor * 1500.0f * ScaleByAlignment(v, dir, kSpread));
		for (int c = 0; c < 3; ++c)
			pBubble->m_ucColor[c] = WaterByte(m_vecTint[c] * 255.0f);
		// At most 64, so the doubled end size of 128 still fits its byte.
		const int size = EngineRandomInt(32, 64);
		pBubble->m_ucStartSize = WaterByte(static_cast<float>(size));
		pBubble->m_ucEndSize = WaterByte(static_cast<float>(2 * size));
		pBubble->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
		pBubble->m_flRollRate = EngineRandomFloat(-8.0f, 8.0f);
	}
}

// Both emitters use the light sampled near the blast, not the surface sample the wake and columns
// use.
void C_WaterExplosionEffect::CreateExtras()
{
	EmitSpray(m_vecOrigin, m_vecSurfacePoint, m_vecTint, m_flBrightness);
	EmitSplish(m_vecOrigin, m_vecSurfacePoint, m_vecTint, m_flBrightness);
}

C_WaterExplosionEffect &GetWaterExplosionEffect()
{
	// Built on the first call and kept, so its surface and light fields hold the last blast's
	// values until the next Create.
	static C_WaterExplosionEffect s_Effect;
	return s_Effect;
}

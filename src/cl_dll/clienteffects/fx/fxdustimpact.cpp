// Dirt and sand impacts: a cloud of dust in the surface's lit colour.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/dustparticle.h"
#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

namespace
{
// Shared by the billows, the spurts and the haze, so it also sets how far their index-based speeds
// and sizes climb.
constexpr int kDustPuffsPerGroup = 4;

// A puff of the cloud; false when the emitter refused it.
bool AddDust(CDustParticle &dust, PMaterialHandle hMaterial, const ImpactPuff_t &puff, const Vector &colour)
{
	auto *pParticle =
		static_cast<SimpleParticle *>(dust.AddParticle(sizeof(SimpleParticle), hMaterial, puff.m_vecPosition));
	if (!pParticle)
		return false;
	FillImpactPuff(*pParticle, puff);
	TintImpactParticle(pParticle->m_ucColor, colour, RandomFloat(0.75f, 1.25f));
	return true;
}

// The lift weighs the normal against the random part. A spread of 0.2 with a lift of 1 to 6 stays
// close to the normal, while 1 against 1 opens a wide fan. Normalising makes the caller's speed
// factor the true speed.
Vector DustDirection(const Vector &normal, float spread, float lift)
{
	Vector direction = ImpactCRandVector(-spread, spread) + normal * lift;
	VectorNormalize(direction);
	return direction;
}

// Smoke puffs that step up in speed and size with their index. Returns false at the first refused
// puff so that the caller can skip the later groups.
bool EmitBillows(CDustParticle &dust, const Vector &origin, const Vector &normal, int scale, const Vector &colour)
{
	const PMaterialHandle hMaterial = dust.FindOrAddMaterial(kImpactSmokeMaterial);
	for (int i = 0; i < kDustPuffsPerGroup; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = RandomFloat(0.5f, 1.0f);
		const Vector direction = DustDirection(normal, 0.2f, RandomFloat(1.0f, 6.0f));
		// The index starts at 0, so the first puff stays at the hit while the fourth, at scale 1,
		// leaves at 750 to 1500.
		puff.m_vecVelocity = direction * (RandomFloat(250.0f, 500.0f) * i * scale);
		puff.m_nStartSize = RandomInt(3, 4) * scale * (i + 1);
		// The start size already holds the scale, so the end size grows with its square: the first
		// puff ends at 12..16 for scale 1 and at 48..64 for scale 2.
		puff.m_nEndSize = puff.m_nStartSize * scale * 4;
		puff.m_nStartAlpha = RandomInt(32, 255);
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-8.0f, 8.0f);
		if (!AddDust(dust, hMaterial, puff, colour))
			return false;
	}
	return true;
}

// Opaque, shorter-lived puffs thrown like the billows, but without the scale: the fourth starts at
// 8 to 16 and only doubles in size.
bool EmitSpurts(CDustParticle &dust, const Vector &origin, const Vector &normal, const Vector &colour)
{
	const PMaterialHandle hMaterial = dust.FindOrAddMaterial(kImpactBloodMaterial);
	for (int i = 0; i < kDustPuffsPerGroup; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = RandomFloat(0.25f, 0.75f);
		const Vector direction = DustDirection(normal, 0.2f, RandomFloat(1.0f, 6.0f));
		puff.m_vecVelocity = direction * (RandomFloat(250.0f, 500.0f) * i);
		puff.m_nStartSize = RandomInt(2, 4) * (i + 1);
		puff.m_nEndSize = puff.m_nStartSize * 2;
		puff.m_nStartAlpha = 255;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		if (!AddDust(dust, hMaterial, puff, colour))
			return false;
	}
	return true;
}

// Faint, slow puffs at no more than 50 units of speed, spread widely around the normal. Nothing
// follows this group, so a refusal just ends it without being reported.
void EmitHaze(CDustParticle &dust, const Vector &origin, const Vector &normal, const Vector &colour)
{
	const PMaterialHandle hMaterial = dust.FindOrAddMaterial(kImpactSmokeMaterial);
	for (int i = 0; i < kDustPuffsPerGroup; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = RandomFloat(0.5f, 1.0f);
		puff.m_vecVelocity = DustDirection(normal, 1.0f, 1.0f) * RandomFloat(0.0f, 50.0f);
		puff.m_nStartSize = RandomInt(1, 4);
		puff.m_nEndSize = puff.m_nStartSize * 4;
		puff.m_nStartAlpha = RandomInt(32, 64);
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-16.0f, 16.0f);
		if (!AddDust(dust, hMaterial, puff, colour))
			return;
	}
}
} // namespace

// The puffs start at the given origin; the trace supplies only the surface colour and the normal.
// The three groups share one emitter and run in order, so a refusal in one skips those after it.
void FX_DustImpact(const Vector &origin, const traceresult_t &trace, int scale)
{
	PROFILE_SCOPE_IN_GROUP("FX_DustImpact", kImpactEffectGroup);
	ParticleEffectPtr pEffect = CDustParticle::Create("dust");
	auto *pDust = static_cast<CDustParticle *>(pEffect.Get());
	pDust->SetSortOrigin(origin);
	Vector colour;
	GetColorForSurface(trace, colour);
	const Vector &normal = trace.m_Plane.m_vecNormal;
	if (EmitBillows(*pDust, origin, normal, scale, colour) && EmitSpurts(*pDust, origin, normal, colour))
		EmitHaze(*pDust, origin, normal, colour);
}

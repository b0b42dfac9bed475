// The blood bursts of a hit: red (of any colour given) and yellow.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

namespace
{
const unsigned char kBugBloodColour[3] = {255, 200, 32};

// The direction turned by a random amount on each axis, normalised.
Vector SprayDirection(const Vector &direction, float stray)
{
	// The stray is added before normalising, so only its size relative to the direction matters.
	// Against a unit direction, 1 scatters widely and 2 can even turn the spray round.
	Vector d = direction + ImpactRandomVector(-stray, stray);
	VectorNormalize(d);
	return d;
}

// A particle of the emitter with the puff and the colour; false when refused.
bool AddBlood(CSimpleEmitter &emitter, PMaterialHandle hMaterial, const ImpactPuff_t &puff,
			  const unsigned char colour[3])
{
	auto *pParticle =
		static_cast<SimpleParticle *>(emitter.AddParticle(sizeof(SimpleParticle), hMaterial, puff.m_vecPosition));
	if (!pParticle)
		return false;
	// The puff supplies everything but the colour, which is written after it.
	FillImpactPuff(*pParticle, puff);
	for (int i = 0; i < 3; ++i)
		pParticle->m_ucColor[i] = colour[i];
	return true;
}

// Returns false at the first refused particle, which tells the caller to skip the remaining
// stages.
bool EmitBugDrops(CSimpleEmitter &emitter, const Vector &origin, const Vector &d)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kImpactBloodMaterial);
	for (int i = 0; i < 32; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = 0.25f;
		// Thrown back against the direction at a random speed, then pulled down by a fixed 32, so
		// slow drops fall more steeply than fast ones.
		puff.m_vecVelocity = -d * RandomFloat(32.0f, 150.0f);
		puff.m_vecVelocity.z -= 32.0f;
		puff.m_nStartAlpha = 255;
		puff.m_nStartSize = RandomInt(1, 2);
		// The growth factor multiplies the start size already drawn, so a drop ends at 1 to 8 and
		// never shrinks.
		puff.m_nEndSize = RandomInt(1, 4) * puff.m_nStartSize;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		if (!AddBlood(emitter, hMaterial, puff, kBugBloodColour))
			return false;
	}
	return true;
}

// The same backward throw as the drops, but with half as many particles, an alpha of only 16 to 32
// and speeds up to 255, which makes a faint, wider haze.
bool EmitBugMist(CSimpleEmitter &emitter, const Vector &origin, const Vector &d)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kImpactBlood2Material);
	for (int i = 0; i < 16; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = RandomFloat(0.25f, 0.5f);
		puff.m_vecVelocity = -d * RandomFloat(8.0f, 255.0f);
		puff.m_vecVelocity.z -= 16.0f;
		puff.m_nStartAlpha = RandomInt(16, 32);
		puff.m_nStartSize = RandomInt(1, 3);
		puff.m_nEndSize = RandomInt(1, 4) * puff.m_nStartSize;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		if (!AddBlood(emitter, hMaterial, puff, kBugBloodColour))
			return false;
	}
	return true;
}

void EmitBugSpatter(CSimpleEmitter &emitter, const Vector &origin, const Vector &d)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(kImpactBlood2Material);
	for (int k = 0; k < 16; ++k)
	{
		// Grows from 1 to 1.9375 over the loop and scales the backward and downward speeds alike:
		// the first particle gets 75 and 64, the last about 145 and 124. The spatter is thereby
		// strung out along one line, loosened by the random offsets.
		const float reach = 1.0f + k / 16.0f;
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin + ImpactCRandVector(-2.0f, 2.0f);
		puff.m_flDieTime = RandomFloat(0.25f, 0.5f);
		puff.m_vecVelocity = ImpactCRandVector(-16.0f, 16.0f) - d * (75.0f * reach);
		puff.m_vecVelocity.z -= 64.0f * reach;
		puff.m_nStartAlpha = 255;
		puff.m_nStartSize = RandomInt(1, 2);
		puff.m_nEndSize = puff.m_nStartSize * 4;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		if (!AddBlood(emitter, hMaterial, puff, kBugBloodColour))
			return;
	}
}
} // namespace

// Two pairs of particles, one for each blood material, share a single stray direction. A refused
// particle ends the whole burst, while those already added stay in the emitter.
void FX_Blood(const Vector &origin, const Vector &direction, float r, float g, float b, float a)
{
	PROFILE_SCOPE_IN_GROUP("FX_Blood", kImpactEffectGroup);
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("FX_Blood");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	pEmitter->SetSortOrigin(origin);
	const Vector d = SprayDirection(direction, 1.0f);
	const unsigned char colour[3] = {ParticleByte(r), ParticleByte(g), ParticleByte(b)};
	const PMaterialHandle hBlood = pEmitter->FindOrAddMaterial(kImpactBloodMaterial);
	for (int k = 0; k < 2; ++k)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = RandomFloat(0.25f, 0.5f);
		// The index multiplies the speed, so the first particle stays at the wound apart from its
		// fall and the second moves off along the direction at 2 to 8.
		puff.m_vecVelocity = d * (RandomFloat(2.0f, 8.0f) * k);
		// The range is wholly negative, so this always pulls down.
		puff.m_vecVelocity.z += RandomFloat(-32.0f, -16.0f);
		puff.m_nStartAlpha = ParticleByte(a);
		puff.m_nStartSize = 2;
		puff.m_nEndSize = 8;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		if (!AddBlood(*pEmitter, hBlood, puff, colour))
			return;
	}
	const PMaterialHandle hBlood2 = pEmitter->FindOrAddMaterial(kImpactBlood2Material);
	for (int k = 0; k < 2; ++k)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = origin;
		puff.m_flDieTime = 0.5f;
		// As above, the first has no speed along the direction, and this pair gets no downward
		// pull, so that one hangs where it was made.
		puff.m_vecVelocity = d * (RandomFloat(4.0f, 16.0f) * k);
		// A fixed half-strength alpha; the caller's alpha shapes only the first pair.
		puff.m_nStartAlpha = 128;
		puff.m_nStartSize = 2;
		puff.m_nEndSize = 8;
		puff.m_flRoll = static_cast<float>(RandomInt(0, 360));
		puff.m_flRollRate = RandomFloat(-4.0f, 4.0f);
		if (!AddBlood(*pEmitter, hBlood2, puff, colour))
			return;
	}
}

void FX_BugBlood(const Vector &origin, const Vector &direction)
{
	PROFILE_SCOPE_IN_GROUP("FX_BugBlood", kImpactEffectGroup);
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("FX_Blood");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	pEmitter->SetSortOrigin(origin);
	const Vector d = SprayDirection(direction, 2.0f);
	// Short-circuiting keeps the order drops, mist, spatter and stops the chain once a stage is
	// refused a particle. The spatter comes last, so it has no result to pass on.
	if (EmitBugDrops(*pEmitter, origin, d) && EmitBugMist(*pEmitter, origin, d))
		EmitBugSpatter(*pEmitter, origin, d);
}

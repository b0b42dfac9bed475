// The faint flash of dust off a surface hit.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "ostrum0/vprof.h"
#include "qstdlib/random.h"

namespace
{
constexpr const char *kSphereMaterial = "particle/particle_sphere";
// The flash starts this far off the surface.
constexpr float kImpactDustLift = 4.0f;
} // namespace

// A single particle that lives a tenth of a second. The puff is zeroed first and its velocity and
// roll are left that way, so the flash grows in place.
void FX_CreateImpactDust(const Vector &origin, const Vector &normal)
{
	PROFILE_SCOPE_IN_GROUP("FX_CreateImpactDust", kImpactEffectGroup);
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("FX_CreateImpactDust");
	auto *pEmitter = static_cast<CSimpleEmitter *>(pEffect.Get());
	const Vector position = origin + normal * kImpactDustLift;
	pEmitter->SetSortOrigin(position);
	auto *pParticle = static_cast<SimpleParticle *>(
		pEmitter->AddParticle(sizeof(SimpleParticle), pEmitter->FindOrAddMaterial(kSphereMaterial), position));
	if (!pParticle)
		return;
	ImpactPuff_t puff{};
	puff.m_vecPosition = position;
	puff.m_flDieTime = 0.1f;
	puff.m_nStartAlpha = RandomInt(32, 64);
	// The product lies between 1.5 and 5. The end size is taken from the uncut value: 3.9 starts
	// at 3 but ends at 15, not 12.
	const float size = RandomFloat(3.0f, 4.0f) * RandomFloat(0.5f, 1.25f);
	puff.m_nStartSize = static_cast<int>(size);
	puff.m_nEndSize = static_cast<int>(size * 4.0f);
	FillImpactPuff(*pParticle, puff);
	// Written after the fill, so the flash is white whatever the fill left in the colour.
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
}

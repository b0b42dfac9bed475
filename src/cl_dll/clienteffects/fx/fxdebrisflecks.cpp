// Concrete, tile and wood impacts: chips that bounce off the world and a cloud
// of dust in the surface's lit colour.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "cl_dll/clienteffects/particles/fleckparticles.h"
#include "ostrum0/vprof.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
constexpr const char *kWoodFlecks[2] = {"effects/fleck_wood1", "effects/fleck_wood2"};
constexpr const char *kCementFlecks[2] = {"effects/fleck_cement1", "effects/fleck_cement2"};
// How wide the flecks spread: less for stronger hits, never below the floor.
constexpr float kFleckSpreadBase = 0.6f;
constexpr float kFleckSpreadPerScale = 0.2f;
constexpr float kFleckSpreadFloor = 0.2f;
constexpr float kFleckMinSpeed = 64.0f;
constexpr float kFleckSpeedPerScale = 128.0f;
constexpr float kFleckGravity = 800.0f;
constexpr float kFleckDampen = 0.3f;
constexpr float kFleckDieTime = 3.0f;
// The dust starts this far off the surface.
constexpr float kDustLift = 2.0f;

// Throws the chips from one unit off the surface along its normal. The material type only picks
// the texture pair: 'W' takes wood and everything else takes cement. When no emitter comes back
// the chips are dropped, and the caller still goes on to the dust.
void EmitFlecks(const traceresult_t &trace, char materialType, int scale, const Vector &colour)
{
	const Vector &normal = trace.m_Plane.m_vecNormal;
	const Vector start = trace.m_vecEndPos + normal;
	ParticleEffectPtr pEffect = CFleckParticles::Create("FX_DebrisFlecks", start);
	auto *pFlecks = static_cast<CFleckParticles *>(pEffect.Get());
	if (!pFlecks)
		return;
	// Scale 1 gives 0.4 and scale 2 about 0.2; at scale 3 the sum falls to about zero, so the
	// floor of 0.2 takes over and the flecks still fan out.
	const float spread = std::max(kFleckSpreadBase - scale * kFleckSpreadPerScale, kFleckSpreadFloor);
	const float maxSpeed = scale * kFleckSpeedPerScale;
	pFlecks->SetupCollision(start, &normal, spread, kFleckMinSpeed, maxSpeed, kFleckGravity, kFleckDampen);
	const char *const *ppMaterials = materialType == 'W' ? kWoodFlecks : kCementFlecks;
	const PMaterialHandle hMaterials[2] = {pFlecks->FindOrAddMaterial(ppMaterials[0]),
										   pFlecks->FindOrAddMaterial(ppMaterials[1])};
	// One draw is multiplied by the scale, so scale 2 gives an even count from 8 to 32, and a
	// scale of 0 gives no flecks.
	const int count = RandomInt(4, 16) * scale;
	for (int i = 0; i < count; ++i)
	{
		auto *pFleck = static_cast<FleckRecord *>(
			pFlecks->AddParticle(sizeof(FleckRecord), hMaterials[RandomInt(0, 1)], start));
		if (!pFleck)
			return;
		pFleck->m_flLifetime = 0.0f;
		pFleck->m_flDieTime = kFleckDieTime;
		Vector direction = normal + ImpactRandomVector(-spread, spread);
		pFleck->m_uchSize = static_cast<unsigned char>(RandomInt(1, 2));
		// Size 1 doubles the drawn speed and size 2 keeps it, so small chips fly faster: at scale
		// 2 the draw is 64 to 256, which becomes 128 to 512 for size 1. The direction is not
		// normalised, so its length alters the speed as well.
		pFleck->m_vecVelocity = direction * (RandomFloat(kFleckMinSpeed, maxSpeed) * (3 - pFleck->m_uchSize));
		pFleck->m_flRoll = RandomFloat(0.0f, 360.0f);
		pFleck->m_flRollDelta = RandomFloat(0.0f, 360.0f);
		TintImpactParticle(pFleck->m_uchColor, colour, RandomFloat(0.75f, 1.25f));
	}
}

// The puff's velocity thrown off the surface.
Vector OffSurface(const Vector &normal, float speed)
{
	// For a floor normal (0, 0, 1) the z share lies between 0.2 and 1.8, so the throw itself
	// points away from the surface. The sum is not normalised, so the speed is a factor and not
	// the exact result.
	return (normal + ImpactRandomVector(-0.8f, 0.8f)) * speed;
}

// Draws one shade factor for the whole puff, from a wider range than the flecks use, so puffs of
// one hit differ visibly in brightness.
void AddTintedPuff(ImpactPuff_t puff, const Vector &colour, const char *pszMaterial)
{
	unsigned char tint[3];
	TintImpactParticle(tint, colour, RandomFloat(0.5f, 1.25f));
	AddImpactPuff(puff, tint, pszMaterial);
}

// Two smoke puffs. The second draws from doubled ranges for both throw and sink, which pulls the
// two apart.
void EmitLargePuffs(const Vector &position, const Vector &normal, int scale, const Vector &colour)
{
	for (int k = 1; k <= 2; ++k)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = position;
		puff.m_vecVelocity = OffSurface(normal, RandomFloat(2.0f, 24.0f) * k);
		puff.m_vecVelocity.z -= RandomFloat(8.0f, 32.0f) * k;
		puff.m_flDieTime = 1.0f;
		puff.m_nStartSize = scale * RandomInt(2, 4);
		// The scale counts twice here, since the start size already holds it: scale 1 grows 2..4
		// into 16..32, while scale 2 grows 4..8 into 64..128.
		puff.m_nEndSize = puff.m_nStartSize * scale * 8;
		puff.m_nStartAlpha = RandomInt(100, 200);
		puff.m_flRoll = RandomFloat(0.0f, 360.0f);
		puff.m_flRollRate = RandomFloat(-1.0f, 1.0f);
		AddTintedPuff(puff, colour, kImpactSmokeMaterial);
	}
}

// Four small, fully opaque puffs that are gone within half a second. They take no scale, so a
// stronger hit does not change them.
void EmitFastPuffs(const Vector &position, const Vector &normal, const Vector &colour)
{
	for (int i = 0; i < 4; ++i)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = position;
		puff.m_flDieTime = RandomFloat(0.25f, 0.5f);
		puff.m_vecVelocity = OffSurface(normal, RandomFloat(8.0f, 32.0f));
		puff.m_vecVelocity.z -= RandomFloat(8.0f, 64.0f);
		puff.m_nStartSize = RandomInt(1, 4);
		puff.m_nEndSize = puff.m_nStartSize * 4;
		puff.m_nStartAlpha = 255;
		puff.m_flRoll = RandomFloat(0.0f, 360.0f);
		puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
		AddTintedPuff(puff, colour, kImpactBloodMaterial);
	}
}

void EmitSlowPuff(const Vector &position, const Vector &normal, const Vector &colour)
{
	ImpactPuff_t puff{};
	puff.m_vecPosition = position;
	puff.m_flDieTime = RandomFloat(1.0f, 1.5f);
	puff.m_vecVelocity = OffSurface(normal, RandomFloat(2.0f, 24.0f));
	// Replaces the z speed instead of lowering it, so the puff hangs near its height and drifts
	// sideways, whichever way the surface faces.
	puff.m_vecVelocity.z = RandomFloat(-2.0f, 2.0f);
	puff.m_nStartSize = RandomInt(4, 8);
	puff.m_nEndSize = puff.m_nStartSize * 4;
	puff.m_nStartAlpha = RandomInt(100, 200);
	puff.m_flRoll = RandomFloat(0.0f, 360.0f);
	puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
	AddTintedPuff(puff, colour, kImpactSmokeMaterial);
}
} // namespace

// The first vector is ignored: flecks and dust both start from the trace's end position. The
// surface colour is read before the fleck test because the puffs need it even when noFlecks is
// set.
void FX_DebrisFlecks(const Vector &, const traceresult_t &trace, char materialType, int scale, bool noFlecks)
{
	PROFILE_SCOPE_IN_GROUP("FX_DebrisFlecks", kImpactEffectGroup);
	Vector colour;
	GetColorForSurface(trace, colour);
	if (!noFlecks)
		EmitFlecks(trace, materialType, scale, colour);
	const Vector &normal = trace.m_Plane.m_vecNormal;
	const Vector position = trace.m_vecEndPos + normal * kDustLift;
	EmitLargePuffs(position, normal, scale, colour);
	EmitFastPuffs(position, normal, colour);
	EmitSlowPuff(position, normal, colour);
}

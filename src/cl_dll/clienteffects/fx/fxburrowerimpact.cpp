// Impacts on burrower-type surfaces: tumbling flecks, a dust puff, yellow
// blood and the sound of a shell struck.
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>

namespace
{
constexpr const char *kBurrowerFlecks[2] = {"effects/fleck_burrower1", "effects/fleck_burrower2"};
constexpr const char *kShellImpactSound = "FX_BurrowerImpact.ShellImpact";

// False when the emitter cannot be made.
bool EmitBurrowerFlecks(const Vector &position, const Vector &direction)
{
	ParticleEffectPtr pEffect = CSimple3DEmitter::Create("FX_DebrisFlecks");
	auto *pFlecks = static_cast<CSimple3DEmitter *>(pEffect.Get());
	if (!pFlecks)
		return false;
	pFlecks->SetSortOrigin(position);
	pFlecks->m_Collision.Setup(position, &direction, 1.0f, 8.0f, 256.0f, 800.0f, 0.3f);
	// Both materials are looked up once before the loop; each fleck then picks one of the two at
	// random.
	const PMaterialHandle hMaterials[2] = {pFlecks->FindOrAddMaterial(kBurrowerFlecks[0]),
										   pFlecks->FindOrAddMaterial(kBurrowerFlecks[1])};
	const int count = RandomInt(8, 16);
	for (int i = 0; i < count; ++i)
	{
		auto *pFleck = static_cast<Particle3D *>(
			pFlecks->AddParticle(sizeof(Particle3D), hMaterials[RandomInt(0, 1)], position));
		// Flecks already added stay, and the function still reports success, so the dust follows.
		if (!pFleck)
			break;
		pFleck->m_flLifeLeft = 3.0f;
		pFleck->m_vecVelocity = (direction + ImpactRandomVector(-1.0f, 1.0f)) * RandomFloat(64.0f, 256.0f);
		pFleck->m_ucSize = static_cast<unsigned char>(RandomInt(1, 6));
		const Vector angles = ImpactCRandVector(0.0f, 360.0f);
		pFleck->m_angAngles = QAngle(angles.x, angles.y, angles.z);
		pFleck->m_flAngularSpeed = RandomFloat(-800.0f, 800.0f);
		// The back is half as bright as the front, so a fleck's tumbling shows as flicker.
		std::fill_n(pFleck->m_ucFrontColor, 3, static_cast<unsigned char>(255));
		std::fill_n(pFleck->m_ucBackColor, 3, static_cast<unsigned char>(128));
	}
	return true;
}

// False when the emitter cannot be made.
bool EmitBurrowerDust(const Vector &position, const Vector &direction)
{
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("FX_DebrisFlecks");
	auto *pDust = static_cast<CSimpleEmitter *>(pEffect.Get());
	if (!pDust)
		return false;
	pDust->SetSortOrigin(position);
	const PMaterialHandle hMaterial = pDust->FindOrAddMaterial(kImpactSmokeMaterial);
	for (int i = 0; i < 4; ++i)
	{
		auto *pPuff = static_cast<SimpleParticle *>(pDust->AddParticle(sizeof(SimpleParticle), hMaterial, position));
		if (!pPuff)
			break;
		// Starts zeroed, so a field not set below reaches the fill as zero.
		ImpactPuff_t puff{};
		puff.m_vecPosition = position;
		puff.m_flDieTime = 2.0f;
		puff.m_vecVelocity = (direction + ImpactRandomVector(-0.8f, 0.8f)) * RandomFloat(4.0f, 64.0f);
		puff.m_nStartSize = RandomInt(8, 16);
		// Four times the drawn start size, so from 32 to 64.
		puff.m_nEndSize = puff.m_nStartSize * 4;
		puff.m_nStartAlpha = RandomInt(32, 64);
		puff.m_flRoll = RandomFloat(0.0f, 360.0f);
		puff.m_flRollRate = RandomFloat(-3.0f, 3.0f);
		FillImpactPuff(*pPuff, puff);
		// One f shades all three channels, with less green and least blue for a yellowish tint: f
		// of 1 gives 255, 229, 191 and f of 0.5 gives 127, 114, 95. It is written after the fill,
		// so it stands whatever the fill put there.
		const float f = RandomFloat(0.5f, 1.0f);
		pPuff->m_ucColor[0] = static_cast<unsigned char>(std::min(1.0f, f) * 255.0f);
		pPuff->m_ucColor[1] = static_cast<unsigned char>(std::min(1.0f, f * 0.9f) * 255.0f);
		pPuff->m_ucColor[2] = static_cast<unsigned char>(std::min(1.0f, f * 0.75f) * 255.0f);
	}
	return true;
}
} // namespace

void FX_BurrowerImpact(const Vector &, const traceresult_t &trace)
{
	PROFILE_SCOPE_IN_GROUP("FX_BurrowerImpact", kImpactEffectGroup);
	// Points from the surface back to where the trace began, so flecks and dust fly towards the
	// shooter's side and not along the surface normal.
	Vector direction = trace.m_vecStartPos - trace.m_vecEndPos;
	VectorNormalize(direction);
	const Vector position = trace.m_vecEndPos + direction * 2.0f;
	// The flecks are tried first; if either emitter cannot be made, the blood and the sound are
	// dropped as well. Dust starts 4 units out, beyond the flecks at 2.
	if (!EmitBurrowerFlecks(position, direction) || !EmitBurrowerDust(trace.m_vecEndPos + direction * 4.0f, direction))
		return;
	// The blood gets the full difference between start and end, not the unit direction.
	FX_BugBlood(position, trace.m_vecStartPos - trace.m_vecEndPos);
	CLocalPlayerFilter filter;
	C_BaseEntity::EmitSound(filter, 0, kShellImpactSound, &trace.m_vecEndPos, 0.0f);
}

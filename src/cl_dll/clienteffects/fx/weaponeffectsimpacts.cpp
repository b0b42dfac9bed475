// The bullet impacts of guns and vehicles: the impact trace with its decal,
// the hit surface's debris and its impact sound; the airboat's and the
// helicopter's rounds flash on what they hit.
#include "cl_dll/clienteffects/fx/weaponeffects.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fximpacts.h"
#include "cl_dll/clienteffects/fx/fxsparks.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "ostrum0/vprof.h"

namespace
{
constexpr const char *IMPACT_FLASH_MATERIAL = "effects/legionmuzzle2_nocull";
// Size and alpha progress both follow their bias.
constexpr int IMPACT_FLASH_QUAD_FLAGS = 0x3;
constexpr float IMPACT_FLASH_STRENGTH = 2.0f;
// Trace only, and count a hit through a ragdoll.
constexpr int FLASH_IMPACT_TRACE_FLAGS = kImpactTraceOnly | kImpactReportThroughRagdoll;
constexpr char MATERIAL_METAL = 'M';
constexpr char MATERIAL_COMPUTER = 'P';

// One impact as the record tells it.
struct ImpactRead_t
{
	C_BaseEntity *m_pEntity = nullptr;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	Vector m_vecShotDir{0.0f, 0.0f, 0.0f};
	short m_nSurfaceProp = 0;
	int m_nMaterial = 0;
	int m_nDamageType = 0;
	int m_nHitbox = 0;
};

ImpactRead_t ReadImpact(const CEffectData &data)
{
	ImpactRead_t impact;
	impact.m_pEntity = ReadImpactData(data, impact.m_vecOrigin, impact.m_vecStart, impact.m_vecShotDir,
									  impact.m_nSurfaceProp, impact.m_nMaterial, impact.m_nDamageType,
									  impact.m_nHitbox);
	return impact;
}

// A trace that hit nothing.
traceresult_t MissedTrace()
{
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	return trace;
}

// The impact with its decal, the surface's debris at the strength and its sound.
void PlayBulletImpact(const CEffectData &data, float strength)
{
	const ImpactRead_t impact = ReadImpact(data);
	traceresult_t trace = MissedTrace();
	if (impact.m_pEntity && TraceBulletImpact(impact.m_vecOrigin, impact.m_vecStart, impact.m_nMaterial,
											  impact.m_nDamageType, impact.m_nHitbox, impact.m_pEntity, trace, 0))
	{
		DoSurfaceImpactEffects(impact.m_vecOrigin, trace, impact.m_vecShotDir, impact.m_nMaterial, strength, 0);
	}
	PlayBulletImpactSound(impact.m_pEntity, trace, impact.m_vecOrigin, impact.m_nSurfaceProp);
}

// The trace of a flashing round, without a decal; true when it hit.
bool TraceFlashImpact(const ImpactRead_t &impact, traceresult_t &trace)
{
	return TraceBulletImpact(impact.m_vecOrigin, impact.m_vecStart, impact.m_nMaterial, impact.m_nDamageType,
							 impact.m_nHitbox, impact.m_pEntity, trace, FLASH_IMPACT_TRACE_FLAGS);
}
} // namespace

void FX_AirboatImpactFlash(const Vector &position, const Vector &normal, float strength)
{
	FX_MetalSpark(position, normal, normal, static_cast<int>(strength));
	const float flYaw = static_cast<float>(EngineRandomInt(0, 360));
	const float flEndSize = EngineRandomFloat(32.0f, 48.0f);
	const float flStartSize = EngineRandomFloat(16.0f, 32.0f);
	AddQuadEffect(position, normal, flStartSize, flEndSize, 0.75f, 1.0f, 0.0f, 0.4f, flYaw, 0.0f,
				  Vector(1.0f, 1.0f, 1.0f), 0.05f, IMPACT_FLASH_MATERIAL, IMPACT_FLASH_QUAD_FLAGS);
}

void ImpactJeepCallback(const CEffectData &data)
{
	PlayBulletImpact(data, 2.0f);
}

void ImpactGaussCallback(const CEffectData &data)
{
	PlayBulletImpact(data, 2.0f);
}

void ImpactCallback(const CEffectData &data)
{
	PROFILE_SCOPE_IN_GROUP("ImpactCallback", WEAPON_EFFECT_GROUP);
	PlayBulletImpact(data, 1.0f);
}

void ImpactAirboatGunCallback(const CEffectData &data)
{
	PROFILE_SCOPE_IN_GROUP("ImpactAirboatGunCallback", WEAPON_EFFECT_GROUP);
	const ImpactRead_t impact = ReadImpact(data);
	traceresult_t trace = MissedTrace();
	if (!impact.m_pEntity)
	{
		PlayBulletImpactSound(nullptr, trace, impact.m_vecOrigin, impact.m_nSurfaceProp);
		return;
	}
	// A hit flashes and makes no sound.
	if (TraceFlashImpact(impact, trace))
		FX_AirboatImpactFlash(impact.m_vecOrigin, trace.m_Plane.m_vecNormal, IMPACT_FLASH_STRENGTH);
}

void ImpactHelicopterCallback(const CEffectData &data)
{
	PROFILE_SCOPE_IN_GROUP("ImpactHelicopterCallback", WEAPON_EFFECT_GROUP);
	const ImpactRead_t impact = ReadImpact(data);
	traceresult_t trace = MissedTrace();
	if (impact.m_pEntity && TraceFlashImpact(impact, trace))
	{
		FX_AirboatImpactFlash(impact.m_vecOrigin, trace.m_Plane.m_vecNormal, IMPACT_FLASH_STRENGTH);
		if (impact.m_nMaterial == MATERIAL_METAL || impact.m_nMaterial == MATERIAL_COMPUTER)
		{
			DoSurfaceImpactEffects(impact.m_vecOrigin, trace, impact.m_vecShotDir, impact.m_nMaterial, 1.0f,
								   kImpactNoFlecks);
		}
	}
	PlayBulletImpactSound(impact.m_pEntity, trace, impact.m_vecOrigin, impact.m_nSurfaceProp);
}

namespace
{
CClientEffectRecord s_ImpactJeepEffect("ImpactJeep", ImpactJeepCallback);
CClientEffectRecord s_ImpactGaussEffect("ImpactGauss", ImpactGaussCallback);
CClientEffectRecord s_ImpactEffect("Impact", ImpactCallback);
CClientEffectRecord s_AirboatGunImpactEffect("AirboatGunImpact", ImpactAirboatGunCallback);
CClientEffectRecord s_HelicopterImpactEffect("HelicopterImpact", ImpactHelicopterCallback);
} // namespace

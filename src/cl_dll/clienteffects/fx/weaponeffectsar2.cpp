// The AR2's energy round on what it hits: a fading quad for an impact, a
// growing quad with two stretching lines for an explosion.
#include "cl_dll/clienteffects/fx/weaponeffects.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxline.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
constexpr const char *AR2_IMPACT_MATERIAL = "effects/legionmuzzle2_nocull";
constexpr const char *AR2_EXPLOSION_MATERIAL = "effects/legionmuzzle1";
constexpr const char *AR2_GROUND_MATERIAL = "effects/ar2ground2";
// Size and alpha progress both follow their bias.
constexpr int AR2_QUAD_FLAGS = 0x3;
// The explosion's lines are as wide as this share of its radius.
constexpr float AR2_LINE_SCALE = 0.15f;

const Vector AR2_WHITE(1.0f, 1.0f, 1.0f);

// The ground material, found without a group or complaint, with a reference
// for the line that keeps it.
IQMaterial *GroundMaterial()
{
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(AR2_GROUND_MATERIAL, nullptr, false) : nullptr;
	if (pMaterial)
		pMaterial->IncrementReferenceCount();
	return pMaterial;
}

// A line from the origin stretching out along the normal to the end velocity.
void AddStretchingLine(const Vector &origin, const Vector &end, const Vector &endVelocity, float flStartWidth,
					   float flEndWidth, float flLifetime)
{
	LineEffectRecord line;
	line.m_vecStart = origin;
	line.m_vecEnd = end;
	line.m_vecEndVelocity = endVelocity;
	line.m_flStartAlpha = 1.0f;
	line.m_flEndAlpha = 0.0f;
	line.m_flStartScale = flStartWidth;
	line.m_flEndScale = flEndWidth;
	line.m_flLifetime = flLifetime;
	line.m_pMaterial = GroundMaterial();
	AddLineEffect(line);
}
} // namespace

void AR2ImpactCallback(const CEffectData &data)
{
	const float flYaw = static_cast<float>(EngineRandomInt(0, 360));
	const float flStartSize = EngineRandomFloat(24.0f, 32.0f);
	AddQuadEffect(data.m_vOrigin, data.m_vNormal, flStartSize, 0.0f, 0.75f, 1.0f, 0.0f, 0.4f, flYaw, 0.0f, AR2_WHITE,
				  0.25f, AR2_IMPACT_MATERIAL, AR2_QUAD_FLAGS);
}

void AR2ExplosionCallback(const CEffectData &data)
{
	const float r = data.m_flRadius;
	const Vector &n = data.m_vNormal;
	const Vector &o = data.m_vOrigin;
	const float s = AR2_LINE_SCALE * r;

	const float flLifetime = EngineRandomFloat(0.4f, 0.75f);
	const float flYawRate = EngineRandomFloat(-4.0f, 4.0f);
	const float flYaw = static_cast<float>(EngineRandomInt(0, 360));
	AddQuadEffect(o, n, r, 4.0f * r, 0.85f, 1.0f, 0.0f, 0.25f, flYaw, flYawRate, AR2_WHITE, flLifetime,
				  AR2_EXPLOSION_MATERIAL, AR2_QUAD_FLAGS);

	// After each line's end point the stream gives one draw that nothing reads.
	const Vector firstEnd = o + n * EngineRandomFloat(2.0f * s, 4.0f * s);
	EngineRandomInt(0, 1);
	AddStretchingLine(o, firstEnd, n * EngineRandomFloat(200.0f, 350.0f), 4.0f * s, 5.0f * s, flLifetime);

	const Vector secondEnd = o + n * EngineRandomFloat(16.0f, s / 4.0f);
	EngineRandomInt(0, 1);
	AddStretchingLine(o, secondEnd, n * EngineRandomFloat(64.0f, 128.0f), 2.0f * s, 4.0f * s, flLifetime - 0.1f);
}

namespace
{
CClientEffectRecord s_AR2ExplosionEffect("AR2Explosion", AR2ExplosionCallback);
CClientEffectRecord s_AR2ImpactEffect("AR2Impact", AR2ImpactCallback);
} // namespace

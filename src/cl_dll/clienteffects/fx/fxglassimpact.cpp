// Glass impacts: shards that tumble and bounce, and a little white dust;
// played by the named effect "GlassImpact".
#include "cl_dll/clienteffects/fx/fximpacteffects.h"

#include "cl_dll/clienteffects/fx/impactparticles.h"
#include "cl_dll/clienteffects/particles/simple3demitter.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/vprof.h"
#include "qstdlib/random.h"

namespace
{
constexpr const char *kGlassShards[2] = {"effects/fleck_glass1", "effects/fleck_glass2"};
// The share of the light's lack the shards are brightened by.
constexpr float kShardBrightening = 0.3f;
// The glass dust stays white whatever its random factor.
const unsigned char kGlassDustColour[3] = {255, 255, 255};

const CClientEffectRecord s_GlassImpactEffect("GlassImpact", GlassImpactCallback);

// Moves each channel 30% of the way to full: 0 becomes 0.3, 0.5 becomes 0.65 and 1 stays 1, so
// shards in the dark still show. Without an engine the light is white.
Vector ShardLight(const Vector &origin)
{
	Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(origin, true) : Vector(1.0f, 1.0f, 1.0f);
	for (int i = 0; i < 3; ++i)
		light[i] += (1.0f - light[i]) * kShardBrightening;
	return light;
}

unsigned char ShardShade(float light, float brightness)
{
	return ParticleByte(light * brightness);
}

// Two to four shards in one emitter, sharing one light sample and one base size so that they look
// like pieces of the same pane.
void EmitShards(const Vector &origin, const Vector &normal)
{
	ParticleEffectPtr pEffect = CSimple3DEmitter::Create("FX_GlassImpact");
	auto *pShards = static_cast<CSimple3DEmitter *>(pEffect.Get());
	pShards->SetSortOrigin(origin);
	const Vector light = ShardLight(origin);
	const PMaterialHandle hMaterials[2] = {pShards->FindOrAddMaterial(kGlassShards[0]),
										   pShards->FindOrAddMaterial(kGlassShards[1])};
	const float baseSize = RandomFloat(2.0f, 6.0f);
	const int count = RandomInt(2, 4);
	for (int i = 0; i < count; ++i)
	{
		auto *pShard = static_cast<Particle3D *>(
			pShards->AddParticle(sizeof(Particle3D), hMaterials[RandomInt(0, 1)], origin));
		if (!pShard)
			break;
		pShard->m_flLifeLeft = RandomFloat(2.5f, 5.0f);
		// Each axis draws its own speed, so the throw is not a straight line scaled by one number.
		// Even where the normal is 0 on an axis, a shard can get up to 240 either way there.
		pShard->m_vecVelocity.x = RandomFloat(1.0f, 300.0f) * (normal.x + RandomFloat(-0.8f, 0.8f));
		pShard->m_vecVelocity.y = RandomFloat(1.0f, 300.0f) * (normal.y + RandomFloat(-0.8f, 0.8f));
		pShard->m_vecVelocity.z = RandomFloat(1.0f, 300.0f) * (normal.z + RandomFloat(-0.8f, 0.8f));
		// Gives half to one and a half times the burst's base size, cut to a whole number: a base
		// of 4 yields 2 to 6.
		pShard->m_ucSize = static_cast<unsigned char>(baseSize + RandomFloat(-baseSize / 2.0f, baseSize / 2.0f));
		const Vector angles = ImpactCRandVector(0.0f, 360.0f);
		pShard->m_angAngles = QAngle(angles.x, angles.y, angles.z);
		pShard->m_flAngularSpeed = RandomFloat(-800.0f, 800.0f);
		// Blue is scaled by 210 against 200 for the others, which gives the shards a slight blue
		// cast under white light.
		const unsigned char shade[3] = {ShardShade(light.x, 200.0f), ShardShade(light.y, 200.0f),
										ShardShade(light.z, 210.0f)};
		// Both sides get the same shade, so a tumbling shard does not change colour as it turns
		// over.
		for (int axis = 0; axis < 3; ++axis)
			pShard->m_ucFrontColor[axis] = pShard->m_ucBackColor[axis] = shade[axis];
	}
	// The loop breaks on a refusal instead of returning, so shards already added still get their
	// collision. The 0.8, 1 and 300 repeat the spread and speed range used in the throw above;
	// keep them in step.
	pShards->m_Collision.Setup(origin, &normal, 0.8f, 1.0f, 300.0f, 800.0f, 0.3f);
}

// Four brief puffs and one lingering one, all starting two units off the glass.
void EmitGlassDust(const Vector &origin, const Vector &normal)
{
	const Vector position = origin + normal * 2.0f;
	for (int k = 1; k <= 4; ++k)
	{
		ImpactPuff_t puff{};
		puff.m_vecPosition = position;
		puff.m_flDieTime = RandomFloat(0.1f, 0.25f);
		// Throw and sink both grow with k: the first puff draws 8..16 out and 16..32 down, the
		// fourth 32..64 and 64..128.
		puff.m_vecVelocity = (normal + ImpactRandomVector(-0.8f, 0.8f)) * (RandomFloat(8.0f, 16.0f) * k);
		puff.m_vecVelocity.z -= RandomFloat(16.0f, 32.0f) * k;
		puff.m_nStartSize = RandomInt(1, 4);
		puff.m_nEndSize = puff.m_nStartSize * 8;
		puff.m_nStartAlpha = RandomInt(128, 255);
		puff.m_flRoll = RandomFloat(0.0f, 360.0f);
		puff.m_flRollRate = RandomFloat(-1.0f, 1.0f);
		AddImpactPuff(puff, kGlassDustColour, kImpactBloodMaterial);
	}
	ImpactPuff_t puff{};
	puff.m_vecPosition = position;
	puff.m_flDieTime = RandomFloat(1.0f, 1.5f);
	puff.m_vecVelocity = (normal + ImpactRandomVector(-0.8f, 0.8f)) * RandomFloat(2.0f, 8.0f);
	// Overwrites the vertical speed, so this last puff drifts slowly instead of sinking like the
	// four before it.
	puff.m_vecVelocity.z = RandomFloat(-2.0f, 2.0f);
	puff.m_nStartSize = RandomInt(4, 8);
	puff.m_nEndSize = puff.m_nStartSize * 4;
	puff.m_nStartAlpha = RandomInt(32, 64);
	puff.m_flRoll = RandomFloat(0.0f, 360.0f);
	puff.m_flRollRate = RandomFloat(-2.0f, 2.0f);
	AddImpactPuff(puff, kGlassDustColour, kImpactSmokeMaterial);
}
} // namespace

void FX_GlassImpact(const Vector &origin, const Vector &normal)
{
	PROFILE_SCOPE_IN_GROUP("FX_GlassImpact", kImpactEffectGroup);
	EmitShards(origin, normal);
	EmitGlassDust(origin, normal);
}

void GlassImpactCallback(const CEffectData &data)
{
	FX_GlassImpact(data.m_vOrigin, data.m_vNormal);
}

// The muzzle flashes of other characters' guns: one attached flash, for the
// usual guns living a single frame; the shotgun adds embers and sparks, the
// strider a tri-pronged flash with a glow and a light.
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"

#include "cl_dll/clienteffects/fx/muzzleflashlight.h"
#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"
#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
constexpr const char *SHOTGUN_SPARK_MATERIAL = "effects/muzzleflash1";
constexpr const char *STRIDER_FLASH_FORMAT = "effects/legionmuzzle%d";
constexpr int STRIDER_FLASH_VARIANTS = 2;
constexpr const char *STRIDER_GLOW_MATERIAL = "effects/strider_muzzle";
constexpr int STRIDER_CORE_PARTICLES = 5;
constexpr int STRIDER_PRONG_PARTICLES = 5;
// The key of an entity's muzzle-flash light is its index plus this.
constexpr int MUZZLE_FLASH_LIGHT_KEY = 0x40000000;

// The forward axis turned a little at random, each component by up to 0.05.
Vector JitteredForward(const Vector &forward)
{
	Vector direction = forward;
	direction.x += EngineRandomFloat(-0.05f, 0.05f);
	direction.y += EngineRandomFloat(-0.05f, 0.05f);
	direction.z += EngineRandomFloat(-0.05f, 0.05f);
	VectorNormalize(direction);
	return direction;
}

// One time in three, a few embers thrown forward from the muzzle.
void EmitShotgunEmbers(const Vector &origin, const Vector &forward)
{
	if (EngineRandomInt(0, 2) != 0)
		return;
	ParticleEffectPtr pEffect = CEmberEffect::Create("muzzle_embers");
	CSimpleEmitter &embers = SimpleEmitterOf(pEffect);
	embers.SetSortOrigin(origin);
	const PMaterialHandle hMaterial = embers.FindOrAddMaterial(SHOTGUN_SPARK_MATERIAL);
	const int nCount = EngineRandomInt(0, 4);
	for (int i = 0; i < nCount; ++i)
	{
		SimpleParticle *pEmber = embers.AddSimpleParticle(hMaterial, origin, EngineRandomFloat(0.2f, 0.4f), 1);
		if (!pEmber)
			return;
		pEmber->m_vecVelocity = JitteredForward(forward) * EngineRandomFloat(64.0f, 256.0f);
		pEmber->m_ucColor[0] = 255;
		pEmber->m_ucColor[1] = 128;
		pEmber->m_ucColor[2] = 64;
		pEmber->m_ucEndAlpha = 0;
		pEmber->m_ucEndSize = 0;
	}
}

// Streaks of sparks out of the muzzle, weightless, fading with age.
void EmitShotgunSparks(const Vector &origin, const Vector &forward)
{
	ParticleEffectPtr pEffect = CTrailParticles::Create("MuzzleFlash_Shotgun_NPC");
	auto &sparks = static_cast<CTrailParticles &>(SimpleEmitterOf(pEffect));
	sparks.SetSortOrigin(origin);
	sparks.AddTrailFlags(TRAIL_FADE_WITH_AGE);
	sparks.SetCollisionGravity(0.0f);
	const PMaterialHandle hMaterial = sparks.FindOrAddMaterial(SHOTGUN_SPARK_MATERIAL);
	const int nCount = EngineRandomInt(4, 8);
	for (int i = 0; i < nCount; ++i)
	{
		TrailParticle *pSpark = sparks.AddTrailParticle(hMaterial, origin);
		if (!pSpark)
			return;
		pSpark->m_flDieTime = EngineRandomFloat(0.1f, 0.2f);
		const Vector direction = JitteredForward(forward);
		const float flSpread = (1.0f - std::fabs(DotProduct(forward, direction))) * 20.0f;
		pSpark->m_vecVelocity = direction * EngineRandomFloat(256.0f, 1024.0f) * (1.0f - flSpread);
		pSpark->m_ucColour[0] = 255;
		pSpark->m_ucColour[1] = 242;
		pSpark->m_ucColour[2] = 191;
		pSpark->m_ucColour[3] = 255;
		pSpark->m_flLength = 0.05f;
		pSpark->m_flWidth = EngineRandomFloat(0.25f, 0.5f);
	}
}

// A strider flash particle: white, fading out; null when refused.
SimpleParticle *AddStriderParticle(CSimpleEmitter &emitter, const Vector &position, float flDieTime, float flSize)
{
	const PMaterialHandle hMaterial = FlashMaterial(emitter, STRIDER_FLASH_FORMAT, STRIDER_FLASH_VARIANTS);
	SimpleParticle *pParticle = AddFlashParticle(emitter, hMaterial, position, flDieTime, flSize);
	if (pParticle)
		pParticle->m_ucEndAlpha = 0;
	return pParticle;
}

// The core of the strider's flash, straight along the muzzle; false when a
// particle could not be had.
bool EmitStriderCore(CSimpleEmitter &emitter, float flScale)
{
	const float flSpeed = EngineRandomFloat(50.0f, 150.0f);
	for (int i = 1; i <= STRIDER_CORE_PARTICLES; ++i)
	{
		const Vector position(static_cast<float>(i) * flScale * 2.0f, 0.0f, 0.0f);
		const float flSize = EngineRandomFloat(6.0f, 8.0f) * (7.5f - static_cast<float>(i)) / 6.0f * flScale;
		SimpleParticle *pParticle = AddStriderParticle(emitter, position, 0.1f, flSize);
		if (!pParticle)
			return false;
		pParticle->m_vecVelocity = Vector(flSpeed, 0.0f, 0.0f);
	}
	return true;
}

// The three prongs around the core; false when a particle could not be had.
bool EmitStriderProngs(CSimpleEmitter &emitter, float flScale)
{
	const Vector prongs[] = {Vector(0.0f, 1.0f, -1.0f), Vector(0.0f, -1.0f, -1.0f), Vector(0.0f, 0.0f, 1.0f)};
	for (const Vector &prong : prongs)
	{
		const float flSpeed = EngineRandomFloat(50.0f, 150.0f);
		for (int i = 1; i <= STRIDER_PRONG_PARTICLES; ++i)
		{
			const int k = STRIDER_PRONG_PARTICLES + 1 - i;
			const float flSize = EngineRandomFloat(2.0f, 4.0f) * static_cast<float>(k) / 3.0f * flScale;
			SimpleParticle *pParticle =
				AddStriderParticle(emitter, prong * (static_cast<float>(i) * flScale), 0.2f, flSize);
			if (!pParticle)
				return false;
			pParticle->m_vecVelocity = prong * flSpeed * 0.25f;
		}
	}
	return true;
}

// The glow at the strider's muzzle; false when it could not be had.
bool EmitStriderGlow(CSimpleEmitter &emitter, float flScale)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(STRIDER_GLOW_MATERIAL);
	const float flDieTime = EngineRandomFloat(0.3f, 0.4f);
	SimpleParticle *pGlow = AddFlashParticle(emitter, hMaterial, Vector(0.0f, 0.0f, 0.0f), flDieTime,
											 EngineRandomFloat(12.0f, 16.0f) * flScale);
	if (!pGlow)
		return false;
	pGlow->m_ucEndAlpha = 0;
	pGlow->m_ucEndSize = 0;
	return true;
}

// A short blue light at the strider's muzzle, unless muzzle lights are off.
void LightStriderMuzzle(int entityIndex, int attachment)
{
	Matrix3x4 matrix;
	if (!FX_GetAttachmentMatrix(entityIndex, attachment, matrix) || !muzzleflash_light.GetInt() || !g_pEngineEffects)
		return;
	Vector origin;
	GetMatrixColumn(matrix, 3, origin);
	const int radius = EngineRandomInt(32, 128);
	DynamicLight_t *pLight = g_pEngineEffects->AllocDynamicLight(MUZZLE_FLASH_LIGHT_KEY + entityIndex, origin,
																  static_cast<float>(radius), 0.05f);
	if (!pLight)
		return;
	pLight->m_nRed = 64;
	pLight->m_nGreen = 128;
	pLight->m_nBlue = 255;
	pLight->m_nExponent = 5;
	pLight->m_flDecay = static_cast<float>(radius) * 20.0f;
}
} // namespace

void MuzzleFlash_SMG1_NPC(int entityIndex, int attachment)
{
	KeepAttachedFlashCall("MuzzleFlash_SMG1_NPC", entityIndex, attachment);
	FX_MuzzleEffectAttached(1.0f, entityIndex, attachment, nullptr, true);
}

void MuzzleFlash_Pistol_NPC(int entityIndex, int attachment)
{
	KeepAttachedFlashCall("MuzzleFlash_Pistol_NPC", entityIndex, attachment);
	FX_MuzzleEffectAttached(0.5f, entityIndex, attachment, nullptr, true);
}

void MuzzleFlash_RPG_NPC(int entityIndex, int attachment)
{
	KeepAttachedFlashCall("MuzzleFlash_RPG_NPC", entityIndex, attachment);
	FX_MuzzleEffectAttached(1.5f, entityIndex, attachment, nullptr, false);
}

void MuzzleFlash_Shotgun_NPC(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Shotgun_NPC", MUZZLE_FLASH_GROUP);
	KeepAttachedFlashCall("MuzzleFlash_Shotgun_NPC", entityIndex, attachment);
	FX_MuzzleEffectAttached(0.75f, entityIndex, attachment, nullptr, false);
	C_BaseEntity *pEntity = entityIndex >= 0 ? ClientEntityList().GetBaseEntity(entityIndex) : nullptr;
	if (!pEntity)
		return;
	Vector origin(0.0f, 0.0f, 0.0f);
	QAngle angles(0.0f, 0.0f, 0.0f);
	pEntity->GetAttachment(attachment, origin, angles);
	const Vector forward = FlashForward(angles);
	EmitShotgunEmbers(origin, forward);
	EmitShotgunSparks(origin, forward);
}

void MuzzleFlash_Strider(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Strider", MUZZLE_FLASH_GROUP);
	KeepAttachedFlashCall("MuzzleFlash_Strider", entityIndex, attachment);
	ParticleEffectPtr pEffect = CreateAttachedFlashEmitter("MuzzleFlash_Strider", entityIndex, attachment, 0);
	if (!pEffect)
		return;
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	const float flScale = EngineRandomFloat(1.0f, 1.5f);
	// A particle that cannot be had ends the whole flash, light and all.
	if (EmitStriderCore(emitter, flScale) && EmitStriderProngs(emitter, flScale) && EmitStriderGlow(emitter, flScale))
		LightStriderMuzzle(entityIndex, attachment);
}

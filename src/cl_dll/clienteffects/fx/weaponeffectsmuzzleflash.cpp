// The vehicles' muzzle flashes: the airboat's, the chopper's and the
// gunship's, each a burst of particles on the gun's attachment with a short
// light at the muzzle.
#include "cl_dll/clienteffects/fx/weaponeffects.h"

#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clienteffects/fx/muzzleflashlight.h"
#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/matrix3x4.h"

namespace
{
constexpr const char *VEHICLE_FLASH_FORMAT = "effects/legionmuzzle%d";
constexpr int VEHICLE_FLASH_VARIANTS = 2;
// Must stay below 9 while the airboat counts down from 8: a ninth particle would get a factor of 0
// and so no size.
constexpr int VEHICLE_FLASH_PARTICLES = 6;
constexpr const char *AIRBOAT_CORE_MATERIAL = "sprites/ar2_muzzle1";
constexpr const char *GUNSHIP_FLASH_MATERIAL = "effects/gunshipmuzzle";
// The key of an entity's muzzle-flash light is its index plus this.
constexpr int VEHICLE_FLASH_LIGHT_KEY = 0x40000000;
constexpr float VEHICLE_FLASH_LIGHT_SECONDS = 0.1f;

// A light at the muzzle, unless muzzle lights are off.
struct FlashLight_t
{
	unsigned char m_nRed;
	unsigned char m_nGreen;
	unsigned char m_nBlue;
	signed char m_nExponent;
	// The two ends of the range from which each flash draws its radius.
	int m_nMinRadius;
	int m_nMaxRadius;
};

constexpr FlashLight_t AIRBOAT_LIGHT{255, 192, 64, 5, 64, 128};
// Shared by the chopper and the gunship: the airboat's colour with twice its radius range.
constexpr FlashLight_t HEAVY_GUN_LIGHT{255, 192, 64, 6, 128, 256};

void LightMuzzle(const FlashLight_t &light, int entityIndex, const Matrix3x4 &attachment)
{
	if (!muzzleflash_light.GetInt() || !g_pEngineEffects)
		return;
	Vector origin;
	// Column 3 of the matrix is its translation, here the muzzle's position.
	GetMatrixColumn(attachment, 3, origin);
	// One draw serves both the light's size and its decay below, which keeps the two in
	// proportion: a radius of 100 gives a decay of 2000.
	const int radius = EngineRandomInt(light.m_nMinRadius, light.m_nMaxRadius);
	DynamicLight_t *pLight = g_pEngineEffects->AllocDynamicLight(VEHICLE_FLASH_LIGHT_KEY + entityIndex, origin,
																  static_cast<float>(radius),
																  VEHICLE_FLASH_LIGHT_SECONDS);
	if (!pLight)
		return;
	pLight->m_nRed = light.m_nRed;
	pLight->m_nGreen = light.m_nGreen;
	pLight->m_nBlue = light.m_nBlue;
	pLight->m_nExponent = light.m_nExponent;
	pLight->m_flDecay = static_cast<float>(radius) * 20.0f;
}

// The six flash particles along the attachment's x axis; false when one could
// not be had. The chopper draws its die time after taking the particle.
bool EmitVehicleFlash(CSimpleEmitter &emitter, float flScale, float flSpacing, int nFirstCountdown, bool bChopper)
{
	for (int i = 1; i <= VEHICLE_FLASH_PARTICLES; ++i)
	{
		// Counts down while the position moves outward, so the flash tapers away from the muzzle:
		// 8 to 3 for the airboat, 9 to 4 for the chopper.
		const int k = nFirstCountdown + 1 - i;
		const PMaterialHandle hMaterial = FlashMaterial(emitter, VEHICLE_FLASH_FORMAT, VEHICLE_FLASH_VARIANTS);
		// Scale stretches the flash as well as widening it. A chopper scale of 3 with a spacing of
		// 2 puts the particles at 6, 12 and so on to 36.
		const Vector position(static_cast<float>(i) * flScale * flSpacing, 0.0f, 0.0f);
		// The airboat's particles keep this life of 0.01 seconds; the chopper's is replaced just
		// below.
		SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, position, 0.01f, 0);
		// Particles added before the refusal stay in the emitter; the caller merely skips the
		// steps that depend on a full flash.
		if (!pParticle)
			return false;
		if (bChopper)
			pParticle->m_flDieTime = EngineRandomFloat(0.05f, 0.1f);
		pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
		pParticle->m_ucEndAlpha = 128;
		// With a draw of 7 and a scale of 1, the airboat's first particle has size 8 and its last
		// 3. The largest case, the chopper's 8 * 9 / 7 * 4.5, is about 46, well within a byte.
		// Start and end are equal, so the particle keeps its size.
		pParticle->m_ucStartSize = pParticle->m_ucEndSize =
			ParticleByte(EngineRandomFloat(6.0f, 8.0f) * static_cast<float>(k) * (1.0f / 7.0f) * flScale);
		pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	}
	return true;
}

// A flash particle at rest, white, fading to half; null when refused.
SimpleParticle *AddVehicleParticle(CSimpleEmitter &emitter, const char *pszMaterial, const Vector &position,
								   float flDieTime)
{
	SimpleParticle *pParticle =
		emitter.AddSimpleParticle(emitter.FindOrAddMaterial(pszMaterial), position, flDieTime, 0);
	if (!pParticle)
		return nullptr;
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
	pParticle->m_ucEndAlpha = 128;
	return pParticle;
}

// Adds one sprite at the attachment itself. Its size ignores the flash's scale, unlike the
// particles in front of it.
bool EmitAirboatCore(CSimpleEmitter &emitter)
{
	SimpleParticle *pCore = AddVehicleParticle(emitter, AIRBOAT_CORE_MATERIAL, Vector(0.0f, 0.0f, 0.0f), 0.05f);
	if (!pCore)
		return false;
	pCore->m_ucStartSize = pCore->m_ucEndSize = ParticleByte(EngineRandomFloat(16.0f, 24.0f));
	// Gives one of six rolls, the multiples of 60 from 0 to 300.
	pCore->m_flRoll = static_cast<float>(EngineRandomInt(0, 5) * 60);
	return true;
}

bool EmitGunshipFlash(CSimpleEmitter &emitter, float flScale)
{
	// The die time passed here is only a placeholder: the real one is drawn after the particle is
	// had, so a refused particle uses up no draw for it.
	SimpleParticle *pFlash =
		AddVehicleParticle(emitter, GUNSHIP_FLASH_MATERIAL, Vector(flScale * 2.0f, 0.0f, 0.0f), 0.0f);
	if (!pFlash)
		return false;
	pFlash->m_flDieTime = EngineRandomFloat(0.05f, 0.1f);
	// A draw of 7 at a scale of 4 gives 40; the upper limit, at a scale of 4.5, is about 51.
	pFlash->m_ucStartSize = pFlash->m_ucEndSize =
		ParticleByte(static_cast<float>(EngineRandomFloat(6.0f, 8.0f) * (10.0 / 7.0) * flScale));
	pFlash->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	return true;
}
// The emitter on the gun's attachment, with the attachment's matrix for its
// light; null when the attachment cannot be had.
ParticleEffectPtr OpenVehicleFlash(int entityIndex, int attachment, Matrix3x4 &matrix)
{
	// The matrix is filled before the emitter is made, so a caller that gets an emitter can rely
	// on the matrix for its light.
	if (!FX_GetAttachmentMatrix(entityIndex, attachment, matrix))
		return nullptr;
	return CreateAttachedFlashEmitter("MuzzleFlash", entityIndex, attachment, 0);
}
} // namespace

void MuzzleFlash_Airboat(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Airboat", WEAPON_EFFECT_GROUP);
	Matrix3x4 matrix;
	const ParticleEffectPtr pEffect = OpenVehicleFlash(entityIndex, attachment, matrix);
	if (!pEffect)
		return;
	// The reference is used only while pEffect, which holds the emitter, is in scope.
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	const float flScale = EngineRandomFloat(0.75f, 2.5f);
	// The order matters: the core is tried only after all six particles were added, and the light
	// only after the core, so a flash cut short gives no light.
	if (EmitVehicleFlash(emitter, flScale, 6.0f, 8, false) && EmitAirboatCore(emitter))
		LightMuzzle(AIRBOAT_LIGHT, entityIndex, matrix);
}

void MuzzleFlash_Chopper(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Chopper", WEAPON_EFFECT_GROUP);
	Matrix3x4 matrix;
	const ParticleEffectPtr pEffect = OpenVehicleFlash(entityIndex, attachment, matrix);
	if (!pEffect)
		return;
	const float flScale = EngineRandomFloat(2.5f, 4.5f);
	// Closer spacing than the airboat's is offset by the larger scale, and the countdown from 9
	// makes the particles bigger.
	if (EmitVehicleFlash(SimpleEmitterOf(pEffect), flScale, 2.0f, 9, true))
		LightMuzzle(HEAVY_GUN_LIGHT, entityIndex, matrix);
}

void MuzzleFlash_Gunship(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Gunship", WEAPON_EFFECT_GROUP);
	Matrix3x4 matrix;
	const ParticleEffectPtr pEffect = OpenVehicleFlash(entityIndex, attachment, matrix);
	if (!pEffect)
		return;
	const float flScale = EngineRandomFloat(2.5f, 4.5f);
	// One large particle takes the place of the row of six, and the light again depends on it
	// being added.
	if (EmitGunshipFlash(SimpleEmitterOf(pEffect), flScale))
		LightMuzzle(HEAVY_GUN_LIGHT, entityIndex, matrix);
}

void AirboatMuzzleFlashCallback(const CEffectData &data)
{
	MuzzleFlash_Airboat(data.m_nEntIndex, data.m_nAttachmentIndex);
}

void ChopperMuzzleFlashCallback(const CEffectData &data)
{
	MuzzleFlash_Chopper(data.m_nEntIndex, data.m_nAttachmentIndex);
}

void GunshipMuzzleFlashCallback(const CEffectData &data)
{
	MuzzleFlash_Gunship(data.m_nEntIndex, data.m_nAttachmentIndex);
}

namespace
{
// These static records pair each effect name with its handler, so a renamed effect must be changed
// here and wherever it is requested by name.
CClientEffectRecord s_AirboatMuzzleFlashEffect("AirboatMuzzleFlash", AirboatMuzzleFlashCallback);
CClientEffectRecord s_ChopperMuzzleFlashEffect("ChopperMuzzleFlash", ChopperMuzzleFlashCallback);
CClientEffectRecord s_GunshipMuzzleFlashEffect("GunshipMuzzleFlash", GunshipMuzzleFlashCallback);
} // namespace

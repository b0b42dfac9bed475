// The muzzle flashes of the player's own guns, drawn from the view model's
// muzzle attachment in the particle manager's separate pass after the world
// and entities: five bright particles along the muzzle's forward axis, the
// 357 and the pistol with a smoke puff before them, the legion gun with a
// glow at the muzzle.
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"

#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"
#include "cl_dll/clienteffects/particles/localspaceemitter.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"

namespace
{
constexpr const char *NOZ_FLASH_FORMAT = "effects/muzzleflash%d_noz";
constexpr int NOZ_FLASH_VARIANTS = 4;
constexpr const char *LEGION_FLASH_FORMAT = "effects/legionmuzzle%d_noz";
constexpr int LEGION_FLASH_VARIANTS = 2;
constexpr const char *FLASH_SMOKE_MATERIAL = "particle/particle_smokegrenade";
constexpr int PLAYER_FLASH_PARTICLES = 5;

// How one player flash places and sizes its five particles.
struct PlayerFlash_t
{
	const char *m_pszFormat;
	int m_nVariants;
	// The countdown of the first particle; each next one counts one less.
	int m_nFirstCountdown;
	// Size = RandomFloat(6, 8) x countdown / this x the size scale.
	float m_flCountdownScale;
	// Step i sits i x the size scale x this along the forward axis.
	float m_flSpacing;
	float m_flDieTime;
};

constexpr PlayerFlash_t GUN_FLASH_SMG1{NOZ_FLASH_FORMAT, NOZ_FLASH_VARIANTS, 7, 6.0f, 8.0f, 0.025f};
constexpr PlayerFlash_t GUN_FLASH_SHOTGUN{NOZ_FLASH_FORMAT, NOZ_FLASH_VARIANTS, 7, 6.0f, 8.0f, 0.0001f};
constexpr PlayerFlash_t GUN_FLASH_357{NOZ_FLASH_FORMAT, NOZ_FLASH_VARIANTS, 7, 6.0f, 8.0f, 0.01f};
constexpr PlayerFlash_t GUN_FLASH_PISTOL{NOZ_FLASH_FORMAT, NOZ_FLASH_VARIANTS, 7, 6.0f, 4.0f, 0.01f};
constexpr PlayerFlash_t LEGION_FLASH{LEGION_FLASH_FORMAT, LEGION_FLASH_VARIANTS, 11, 12.0f, 8.0f, 0.025f};

// How one smoke puff moves and grows.
struct SmokePuff_t
{
	float m_flMinSpeed;
	float m_flMinDieTime;
	float m_flMaxDieTime;
	int m_nGrowth;
	float m_flRollRate;
};

constexpr SmokePuff_t SMOKE_357{8.0f, 0.5f, 1.0f, 8, 0.5f};
constexpr SmokePuff_t SMOKE_PISTOL{48.0f, 0.25f, 0.5f, 4, 0.1f};

// Where the particles of a flash go: along forward from the origin, in
// world space or in the attachment's own space.
struct FlashPlacement_t
{
	Vector m_vecOrigin;
	Vector m_vecForward;
};

const FlashPlacement_t ATTACHMENT_SPACE{Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f)};

// The five flash particles; false when one could not be had.
bool EmitPlayerFlash(CSimpleEmitter &emitter, const PlayerFlash_t &flash, const FlashPlacement_t &placement,
					 float flSizeScale)
{
	for (int i = 1; i <= PLAYER_FLASH_PARTICLES; ++i)
	{
		const int k = flash.m_nFirstCountdown + 1 - i;
		const PMaterialHandle hMaterial = FlashMaterial(emitter, flash.m_pszFormat, flash.m_nVariants);
		const Vector position =
			placement.m_vecOrigin + placement.m_vecForward * (static_cast<float>(i) * flSizeScale * flash.m_flSpacing);
		const float flSize =
			EngineRandomFloat(6.0f, 8.0f) * static_cast<float>(k) / flash.m_flCountdownScale * flSizeScale;
		SimpleParticle *pParticle = AddFlashParticle(emitter, hMaterial, position, flash.m_flDieTime, flSize);
		if (!pParticle)
			return false;
		// 200..255: a draw of 0..55 less 56, wrapped into a byte.
		pParticle->m_ucColor[2] = static_cast<unsigned char>(EngineRandomInt(0, 55) - 56);
	}
	return true;
}

// The smoke puff before a flash; false when it could not be had.
bool EmitSmokePuff(CSimpleEmitter &emitter, const SmokePuff_t &puff, const FlashPlacement_t &placement)
{
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial(FLASH_SMOKE_MATERIAL);
	const Vector position = placement.m_vecOrigin + placement.m_vecForward * 8.0f;
	SimpleParticle *pSmoke = emitter.AddSimpleParticle(hMaterial, position, 0.0f, 0);
	if (!pSmoke)
		return false;
	pSmoke->m_vecVelocity = placement.m_vecForward * EngineRandomFloat(puff.m_flMinSpeed, 64.0f);
	pSmoke->m_vecVelocity.z += EngineRandomFloat(4.0f, 16.0f);
	pSmoke->m_flDieTime = EngineRandomFloat(puff.m_flMinDieTime, puff.m_flMaxDieTime);
	const unsigned char ucGrey = static_cast<unsigned char>(EngineRandomInt(200, 255));
	pSmoke->m_ucColor[0] = pSmoke->m_ucColor[1] = pSmoke->m_ucColor[2] = ucGrey;
	pSmoke->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(64, 128));
	pSmoke->m_ucEndAlpha = 0;
	pSmoke->m_ucStartSize = static_cast<unsigned char>(EngineRandomInt(2, 4));
	pSmoke->m_ucEndSize = static_cast<unsigned char>(pSmoke->m_ucStartSize * puff.m_nGrowth);
	pSmoke->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pSmoke->m_flRollRate = EngineRandomFloat(-puff.m_flRollRate, puff.m_flRollRate);
	return true;
}

// A flash in the attachment's space, following the muzzle: the emitter when
// all five particles were had, else none.
ParticleEffectPtr PlayAttachedPlayerFlash(const char *pszRecipe, const char *pszEmitter, const PlayerFlash_t &flash,
										  float flMinScale, float flMaxScale, int entityIndex, int attachment)
{
	KeepAttachedFlashCall(pszRecipe, entityIndex, attachment);
	ParticleEffectPtr pEffect =
		CreateAttachedFlashEmitter(pszEmitter, entityIndex, attachment, LOCAL_SPACE_FLAG_VIEW_MODEL);
	if (!pEffect)
		return pEffect;
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	emitter.SetDrawAfterEntities(true);
	const float flSizeScale = EngineRandomFloat(flMinScale, flMaxScale);
	if (!EmitPlayerFlash(emitter, flash, ATTACHMENT_SPACE, flSizeScale))
		return ParticleEffectPtr();
	return pEffect;
}

// The legion gun's glow at the muzzle, after its five flashes.
void EmitLegionGlow(CSimpleEmitter &emitter)
{
	const PMaterialHandle hMaterial = FlashMaterial(emitter, LEGION_FLASH_FORMAT, LEGION_FLASH_VARIANTS);
	SimpleParticle *pGlow = emitter.AddSimpleParticle(hMaterial, ATTACHMENT_SPACE.m_vecOrigin, 0.025f, 0);
	if (!pGlow)
		return;
	pGlow->m_ucColor[0] = pGlow->m_ucColor[1] = pGlow->m_ucColor[2] = 255;
	pGlow->m_ucStartAlpha = static_cast<unsigned char>(EngineRandomInt(64, 128));
	pGlow->m_ucEndAlpha = 32;
	pGlow->m_ucStartSize = pGlow->m_ucEndSize = ParticleByte(EngineRandomFloat(10.0f, 16.0f));
}

// A flash placed in the world from where the attachment is now; with a smoke
// puff when one is given.
void PlayWorldPlayerFlash(const char *pszName, const PlayerFlash_t &flash, float flMinScale, float flMaxScale,
						  int entityIndex, int attachment, const SmokePuff_t *pSmoke)
{
	KeepAttachedFlashCall(pszName, entityIndex, attachment);
	Vector origin;
	QAngle angles;
	if (!FX_GetAttachmentOriginAngles(entityIndex, attachment, &origin, &angles))
		return;
	const FlashPlacement_t placement{origin, FlashForward(angles)};
	ParticleEffectPtr pEffect = CSimpleEmitter::Create(pszName);
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	emitter.SetSortOrigin(origin);
	emitter.SetDrawAfterEntities(true);
	const float flSizeScale = EngineRandomFloat(flMinScale, flMaxScale);
	if (pSmoke && !EmitSmokePuff(emitter, *pSmoke, placement))
		return;
	EmitPlayerFlash(emitter, flash, placement, flSizeScale);
}
} // namespace

void MuzzleFlash_SMG1_Player(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_SMG1_Player", MUZZLE_FLASH_GROUP);
	PlayAttachedPlayerFlash("MuzzleFlash_SMG1_Player", "MuzzleFlash_SMG1_Player", GUN_FLASH_SMG1, 1.25f, 1.5f,
							entityIndex, attachment);
}

void MuzzleFlash_Shotgun_Player(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Shotgun_Player", MUZZLE_FLASH_GROUP);
	PlayWorldPlayerFlash("MuzzleFlash_Shotgun_Player", GUN_FLASH_SHOTGUN, 1.25f, 1.5f, entityIndex, attachment,
						 nullptr);
}

void MuzzleFlash_357_Player(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_357_Player", MUZZLE_FLASH_GROUP);
	PlayWorldPlayerFlash("MuzzleFlash_357_Player", GUN_FLASH_357, 1.25f, 1.5f, entityIndex, attachment, &SMOKE_357);
}

void MuzzleFlash_Pistol_Player(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Pistol_Player", MUZZLE_FLASH_GROUP);
	// Three flashes in four start with a puff of smoke.
	const SmokePuff_t *pSmoke = EngineRandomInt(0, 3) != 0 ? &SMOKE_PISTOL : nullptr;
	PlayWorldPlayerFlash("MuzzleFlash_Pistol_Player", GUN_FLASH_PISTOL, 1.0f, 1.25f, entityIndex, attachment,
						 pSmoke);
}

void MuzzleFlash_Legion_Player(int entityIndex, int attachment)
{
	PROFILE_SCOPE_IN_GROUP("MuzzleFlash_Legion_Player", MUZZLE_FLASH_GROUP);
	ParticleEffectPtr pEffect = PlayAttachedPlayerFlash("MuzzleFlash_Legion_Player", "MuzzleFlash", LEGION_FLASH, 2.0f,
														2.25f, entityIndex, attachment);
	if (pEffect)
		EmitLegionGlow(SimpleEmitterOf(pEffect));
}

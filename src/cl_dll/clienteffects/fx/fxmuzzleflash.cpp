/*
 * Builds short particle flashes at a gun's muzzle and looks up where an entity's attachment is.
 * The world-space and the attached gun flash share EmitGunFlash and differ in the space their
 * positions are given in. Each recipe opens a profiling scope and records its call before it
 * creates anything, so the call is kept even when no particle comes of it. The spark recipe uses
 * no emitter and adds discreet line effects instead. The material lists are static objects handed
 * out by reference.
 */
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char *GUN_FLASH_FORMAT = "effects/muzzleflash%d";
// The numbered names 1 to 4 also stand in s_PrecacheMuzzleFlash, so a larger count needs further
// names there.
constexpr int GUN_FLASH_VARIANTS = 4;
// Eight particles, sized down by a countdown from 11 to 4 over 9.
constexpr int GUN_FLASH_FIRST_COUNTDOWN = 11;
constexpr int GUN_FLASH_LAST_COUNTDOWN = 4;
constexpr float GUN_FLASH_COUNTDOWN_SCALE = 9.0f;
constexpr float GUN_FLASH_SECONDS = 0.1f;
// Far shorter than a usual frame, so a particle with this life does not last into a second one.
constexpr float ONE_FRAME_SECONDS = 0.0001f;
constexpr float MIN_FLASH_SCALE = 0.5f;
constexpr float MAX_FLASH_SCALE = 8.0f;
constexpr const char *BLUE_SPARK_MATERIAL = "effects/bluespark";
constexpr int BLUE_SPARK_LINES = 5;
constexpr float BLUE_SPARK_FIRST_SPEED = 100.0f;
constexpr float BLUE_SPARK_SPEED_STEP = 1.5f;
constexpr float BLUE_SPARK_LENGTH = 32.0f;
constexpr float BLUE_SPARK_WIDTH = 5.0f;
constexpr float BLUE_SPARK_SECONDS = 0.3f;

using MuzzleCallNumbers = std::vector<std::pair<std::string, double>>;

// The numbers are taken by value and moved into the record, so callers can pass a braced list.
void KeepMuzzleCall(const char *pszRecipe, const Vector &origin, const QAngle &angles, MuzzleCallNumbers numbers)
{
	fxcall_t call;
	call.m_Recipe = pszRecipe;
	call.m_vecOrigin = origin;
	call.m_angAngles = angles;
	call.m_Numbers = std::move(numbers);
	KeepFxCall(std::move(call));
}

// The size scale of a gun flash: the scale +- 0.25, kept within 0.5 to 8.
float GunFlashSizeScale(float scale)
{
	// The clamp comes after the random draw: a scale of 1 gives 0.75 to 1.25, while a scale of 0
	// draws at most 0.25 and so always ends at 0.5.
	return std::clamp(EngineRandomFloat(scale - 0.25f, scale + 0.25f), MIN_FLASH_SCALE, MAX_FLASH_SCALE);
}

// A null colour leaves the particle with the colour it already has.
void SetFlashColour(SimpleParticle &particle, const unsigned char *pColor)
{
	if (!pColor)
		return;
	particle.m_ucColor[0] = pColor[0];
	particle.m_ucColor[1] = pColor[1];
	particle.m_ucColor[2] = pColor[2];
}

// The eight particles of a gun flash, step i along direction x i x scale x 2.
void EmitGunFlash(CSimpleEmitter &emitter, const Vector &origin, const Vector &direction, float scale,
				  const unsigned char *pColor, float flDieTime)
{
	// Drawn once for the whole flash, so its particles grow or shrink together; the 6 to 9 drawn
	// in the loop varies each one separately.
	const float flSizeScale = GunFlashSizeScale(scale);
	int i = 1;
	// The countdown k sets the size while i sets the distance, so particles get smaller away from
	// the muzzle. Before the size scale, the first is 6 to 9 times 11/9, about 7.3 to 11, and the
	// last times 4/9, about 2.7 to 4. At scale 1 they lie 2 to 16 units out.
	for (int k = GUN_FLASH_FIRST_COUNTDOWN; k >= GUN_FLASH_LAST_COUNTDOWN; --k, ++i)
	{
		const PMaterialHandle hMaterial = FlashMaterial(emitter, GUN_FLASH_FORMAT, GUN_FLASH_VARIANTS);
		const Vector position = origin + direction * (static_cast<float>(i) * scale * 2.0f);
		const float flSize =
			EngineRandomFloat(6.0f, 9.0f) * static_cast<float>(k) / GUN_FLASH_COUNTDOWN_SCALE * flSizeScale;
		SimpleParticle *pParticle = AddFlashParticle(emitter, hMaterial, position, flDieTime, flSize);
		// One failed particle ends the flash; those already added stay.
		if (!pParticle)
			return;
		SetFlashColour(*pParticle, pColor);
		pParticle->m_ucEndAlpha = 128;
	}
}

CClientEffectMaterials s_PrecacheEffectMuzzleFlash{"sprites/ar2_muzzle1",
												   "sprites/ar2_muzzle3",
												   "sprites/ar2_muzzle4",
												   "sprites/muzzleflash4",
												   "particle/fire",
												   "effects/legionmuzzle1_noz",
												   "effects/legionmuzzle2_noz",
												   "effects/muzzleflash1_noz",
												   "effects/muzzleflash2_noz",
												   "effects/muzzleflash3_noz",
												   "effects/muzzleflash4_noz"};

CClientEffectMaterials s_PrecacheMuzzleFlash{"effects/muzzleflash1",
											 "effects/muzzleflash2",
											 "effects/muzzleflash3",
											 "effects/muzzleflash4",
											 "effects/bluemuzzle",
											 "effects/gunshipmuzzle",
											 "effects/gunshiptracer",
											 "sprites/forcecannon_bluelight2",
											 "effects/legionmuzzle1",
											 "effects/legionmuzzle2",
											 "effects/legionmuzzle2_nocull"};
} // namespace

CClientEffect &PrecacheEffectMuzzleFlash()
{
	return s_PrecacheEffectMuzzleFlash;
}

CClientEffect &PrecacheMuzzleFlash()
{
	return s_PrecacheMuzzleFlash;
}

// The unnamed parameter is the entity index. Neither it nor the colour goes into the kept call,
// which holds only the origin, angles and scale.
void FX_MuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int, const unsigned char *pColor)
{
	PROFILE_SCOPE_IN_GROUP("FX_MuzzleEffect", MUZZLE_FLASH_GROUP);
	KeepMuzzleCall("FX_MuzzleEffect", origin, angles, {{"scale", scale}});
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("MuzzleFlash");
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	emitter.SetSortOrigin(origin);
	EmitGunFlash(emitter, origin, FlashForward(angles), scale, pColor, GUN_FLASH_SECONDS);
}

void FX_MuzzleEffectAttached(float scale, int entityIndex, int attachment, const unsigned char *pColor,
							 bool bOneFrame)
{
	PROFILE_SCOPE_IN_GROUP("FX_MuzzleEffect", MUZZLE_FLASH_GROUP);
	KeepAttachedFlashCall("FX_MuzzleEffectAttached", entityIndex, attachment);
	ParticleEffectPtr pEffect = CreateAttachedFlashEmitter("MuzzleFlash", entityIndex, attachment, 0);
	// Without an emitter there is nothing to fill, though the call has already been kept.
	if (!pEffect)
		return;
	// Positions are relative to the attachment, so the flash starts at zero and runs along the
	// local x axis; world coordinates here would displace it.
	EmitGunFlash(SimpleEmitterOf(pEffect), Vector(0.0f, 0.0f, 0.0f), Vector(1.0f, 0.0f, 0.0f), scale, pColor,
				 bOneFrame ? ONE_FRAME_SECONDS : GUN_FLASH_SECONDS);
}

void FX_GunshipMuzzleEffect(const Vector &origin, const QAngle &angles, float scale)
{
	PROFILE_SCOPE_IN_GROUP("FX_GunshipMuzzleEffect", MUZZLE_FLASH_GROUP);
	KeepMuzzleCall("FX_GunshipMuzzleEffect", origin, angles, {{"scale", scale}});
	ParticleEffectPtr pEffect = CSimpleEmitter::Create("MuzzleFlash");
	CSimpleEmitter &emitter = SimpleEmitterOf(pEffect);
	emitter.SetSortOrigin(origin);
	const PMaterialHandle hMaterial = emitter.FindOrAddMaterial("effects/gunshipmuzzle");
	// The particle lives 0.15 seconds with a size of 40 to 50. The scale is only recorded, never
	// applied.
	SimpleParticle *pParticle =
		emitter.AddSimpleParticle(hMaterial, origin, 0.15f, ParticleByte(EngineRandomFloat(40.0f, 50.0f)));
	if (!pParticle)
		return;
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
	pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	pParticle->m_flRollRate = 0.15f;
}

// True says only that the entity was found, as the result of GetAttachment is not examined.
// Callers who must know whether the attachment itself was obtained can use FX_GetAttachmentMatrix,
// which does check it.
bool FX_GetAttachmentOriginAngles(int entityIndex, int attachment, Vector *pOrigin, QAngle *pAngles)
{
	// This case writes zeros to the outputs, whereas a failed entity lookup below leaves them
	// untouched, so callers should set their own defaults before calling.
	if (entityIndex == -1 || attachment < 1)
	{
		if (pOrigin)
			*pOrigin = Vector(0.0f, 0.0f, 0.0f);
		if (pAngles)
			*pAngles = QAngle(0.0f, 0.0f, 0.0f);
		return false;
	}
	C_BaseEntity *pEntity = entityIndex >= 0 ? ClientEntityList().GetBaseEntity(entityIndex) : nullptr;
	if (!pEntity)
		return false;
	// Fetched into locals because either output pointer may be null.
	Vector origin(0.0f, 0.0f, 0.0f);
	QAngle angles(0.0f, 0.0f, 0.0f);
	pEntity->GetAttachment(attachment, origin, angles);
	if (pOrigin)
		*pOrigin = origin;
	if (pAngles)
		*pAngles = angles;
	return true;
}

bool FX_GetAttachmentMatrix(int entityIndex, int attachment, Matrix3x4 &out)
{
	// Set before any check, so that each failing return leaves a usable identity matrix.
	SetIdentityMatrix3x4(out);
	C_BaseEntity *pEntity = entityIndex >= 0 ? ClientEntityList().GetBaseEntity(entityIndex) : nullptr;
	Vector origin;
	QAngle angles;
	// The order matters: the attachment is asked for only once the entity is known to exist, and
	// origin and angles are read only after that call succeeds.
	if (!pEntity || !pEntity->GetAttachment(attachment, origin, angles))
		return false;
	AnglesOriginToMatrix3x4(angles, origin, out);
	return true;
}

void FX_SparkMuzzleEffect(const Vector &origin, const QAngle &angles)
{
	PROFILE_SCOPE_IN_GROUP("FX_SparkMuzzleEffect", MUZZLE_FLASH_GROUP);
	KeepMuzzleCall("FX_SparkMuzzleEffect", origin, angles, {});
	const Vector forward = FlashForward(angles);
	float flSpeed = BLUE_SPARK_FIRST_SPEED;
	// Each line is half as fast again as the one before: 100, 150, 225, 337.5 and 506.25 units a
	// second. Over 0.3 seconds that gives clip lengths from 30 to about 152, which spreads the
	// sparks along one shared axis. The slowest one's clip length of 30 is below the segment
	// length of 32, so changing the first speed or the lifetime also changes how much of it can
	// show.
	for (int i = 0; i < BLUE_SPARK_LINES; ++i, flSpeed *= BLUE_SPARK_SPEED_STEP)
	{
		// Each is cut where it has gone its lifetime at its speed.
		const float flClipLength = BLUE_SPARK_SECONDS * flSpeed;
		AddDiscreetLineEffect(origin, forward, flSpeed, BLUE_SPARK_LENGTH, flClipLength, BLUE_SPARK_WIDTH,
							  BLUE_SPARK_SECONDS, BLUE_SPARK_MATERIAL);
	}
}

/*
 * Gives the muzzle-flash recipes an emitter tied to an attachment, a random material, a particle
 * with common defaults and a record of the call. The emitter and each particle can come back null,
 * so a recipe must test both before use.
 */
#include "cl_dll/clienteffects/fx/muzzleflashparticles.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"
#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"
#include "cl_dll/clienteffects/particles/localspaceemitter.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <algorithm>
#include <cstdio>
#include <utility>

ParticleEffectPtr CreateAttachedFlashEmitter(const char *pszName, int entityIndex, int attachment, int nLocalFlags)
{
	C_BaseEntity *pEntity = entityIndex >= 0 ? ClientEntityList().GetBaseEntity(entityIndex) : nullptr;
	if (!pEntity)
		return ParticleEffectPtr();
	// Passes the entity's handle rather than the pointer, which would dangle once the entity is
	// deleted.
	return CLocalSpaceEmitter::Create(pszName, pEntity->GetRefEHandle(), attachment, nLocalFlags);
}

CSimpleEmitter &SimpleEmitterOf(const ParticleEffectPtr &pEffect)
{
	// Unchecked: an empty effect must be caught before this call, and the effect must really be a
	// CSimpleEmitter.
	return *static_cast<CSimpleEmitter *>(pEffect.Get());
}

PMaterialHandle FlashMaterial(CSimpleEmitter &emitter, const char *pszFormat, int nVariants)
{
	char szName[64];
	// The format must take exactly one int. With 4 variants "effects/muzzleflash%d" ends in 1 to
	// 4; names longer than 63 characters are cut.
	std::snprintf(szName, sizeof(szName), pszFormat, EngineRandomInt(1, nVariants));
	return emitter.FindOrAddMaterial(szName);
}

SimpleParticle *AddFlashParticle(CSimpleEmitter &emitter, PMaterialHandle hMaterial, const Vector &position,
								 float flDieTime, float flSize)
{
	SimpleParticle *pParticle = emitter.AddSimpleParticle(hMaterial, position, flDieTime, ParticleByte(flSize));
	if (!pParticle)
		return nullptr;
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = 255;
	pParticle->m_flRoll = static_cast<float>(EngineRandomInt(0, 360));
	return pParticle;
}

Vector FlashForward(const QAngle &angles)
{
	Vector forward;
	// Roll turns about the forward axis and cannot change it, so it is passed as 0.
	AnglesToForward(QAngle(angles.x, angles.y, 0.0f), forward);
	return forward;
}

void KeepAttachedFlashCall(const char *pszRecipe, int entityIndex, int attachment)
{
	fxcall_t call;
	call.m_Recipe = pszRecipe;
	FX_GetAttachmentOriginAngles(entityIndex, attachment, &call.m_vecOrigin, &call.m_angAngles);
	call.m_Numbers = {{"entity", entityIndex}, {"attachment", attachment}};
	KeepFxCall(std::move(call));
}

/*
 * Runs the server half of a model that the client animates by itself. The constructor turns
 * client-side animation on, Spawn loads and sets the model, and Activate works out the sky scale,
 * which the send table passes to clients beside the base animation state. After that the
 * SetSequence input can switch the animation, and the transmit methods decide who receives the
 * entity.
 */
#include "dlls/effects/envparticlescript.h"

#include "dlls/effects/baseparticleentity.h"
#include "dlls/effects/lights/skycamera.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/edict.h"
#include "interfaces/iqengineserver.h"

#include <cstddef>

extern SendPropTable DT_BaseAnimating;

ENTITY_FACTORY(env_particlescript, CEnvParticleScript);

DATADESC_BEGIN(CEnvParticleScript)
	DATADESC_MEMBER(m_flSequenceScale, FIELD_FLOAT),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetSequence", InputSetSequence),
DATADESC_END(CEnvParticleScript)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EnvParticleScript)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	SendPropFloatNoScale("m_flSequenceScale", offsetof(CEnvParticleScript, m_flSequenceScale), sizeof(float)),
SEND_TABLE_END(DT_EnvParticleScript);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEnvParticleScript, DT_EnvParticleScript)

CEnvParticleScript::CEnvParticleScript()
{
	EnableClientSideAnimation();
}

void CEnvParticleScript::Precache()
{
	BaseClass::Precache();
	PrecacheModel(STRING(GetModelName()));
}

void CEnvParticleScript::Spawn()
{
	Precache();
	BaseClass::Spawn();
	AddEffects(EF_CASTS_NO_SHADOW);
	SetModel(STRING(GetModelName()));
}

void CEnvParticleScript::Activate()
{
	BaseClass::Activate();
	const CSkyCamera *pCamera = MarkSkyArea(this);
	float flScale = 1.0f;
	// No camera, or one with a scale of 0, leaves the value at 1; a camera with scale 16 sends 16.
	if (pCamera && pCamera->m_skyboxData.scale != 0)
		flScale = static_cast<float>(pCamera->m_skyboxData.scale);
	SetNetworked(m_flSequenceScale, flScale);
	SetPlaybackRate(1.0f);
}

int CEnvParticleScript::UpdateTransmitState()
{
	// Both transmit methods ask the same function, so the stored state and the answer in
	// ShouldTransmit follow one rule.
	return SetTransmitState(ParticleTransmitState(*this));
}

int CEnvParticleScript::ShouldTransmit(const CTransmitSelection &)
{
	return ParticleTransmitState(*this);
}

void CEnvParticleScript::InputSetSequence(inputparams_t &params)
{
	const char *pszName = STRING(params.value.StringID());
	if (!*pszName)
		return;
	const int sequence = FindSequence(pszName);
	// A name the model lacks leaves the current sequence as it is.
	if (sequence >= 0 && IsValidSequence(sequence))
		SetSequence(sequence);
}

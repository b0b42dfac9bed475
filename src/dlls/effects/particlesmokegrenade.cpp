/*
 * Keeps the server's side of a smoke cloud: its stage, its spawn time and its fade times, all of
 * which are saved and sent. The constructor stamps the spawn time, and ExpandToVolume, called by
 * code or through the "FillVolume" input, moves the cloud to stage 1 and enlarges its box. Nothing
 * here thinks or removes the cloud.
 */
#include "dlls/effects/particlesmokegrenade.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(env_particlesmokegrenade, ParticleSmokeGrenade);

// The stage is described as a character because its field is a single byte.
DATADESC_BEGIN(ParticleSmokeGrenade)
	DATADESC_MEMBER(m_CurrentStage, FIELD_CHARACTER),
	DATADESC_MEMBER(m_FadeStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_FadeEndTime, FIELD_TIME),
	DATADESC_MEMBER(m_flSpawnTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "FillVolume", InputFillVolume),
DATADESC_END(ParticleSmokeGrenade)

extern SendPropTable DT_BaseParticleEntity;

// offsetof on a class with a base and virtual functions makes GCC warn, so the warning is off for
// this table. The stage is sent as one unsigned bit, so a stage above 1 would need more bits here.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_ParticleSmokeGrenade)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_flSpawnTime", offsetof(ParticleSmokeGrenade, m_flSpawnTime), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_FadeStartTime", offsetof(ParticleSmokeGrenade, m_FadeStartTime), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_FadeEndTime", offsetof(ParticleSmokeGrenade, m_FadeEndTime), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropInt("m_CurrentStage", offsetof(ParticleSmokeGrenade, m_CurrentStage), sizeof(unsigned char), 1,
					SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_ParticleSmokeGrenade);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(ParticleSmokeGrenade, DT_ParticleSmokeGrenade)

ParticleSmokeGrenade::ParticleSmokeGrenade()
{
	m_flSpawnTime = CurrentTime();
}

void ParticleSmokeGrenade::ExpandToVolume()
{
	SetNetworked(m_CurrentStage, static_cast<unsigned char>(1));
	const Vector half(VOLUME_HALF_SIZE, VOLUME_HALF_SIZE, VOLUME_HALF_SIZE);
	// The bounds run from -50 to 50 on each axis.
	SetCollisionBounds(-half, half);
}

// Both values are stored as given, neither ordered nor clamped, so the caller keeps the start
// before the end.
void ParticleSmokeGrenade::SetFadeWindow(float fadeStart, float fadeEnd)
{
	SetNetworked(m_FadeStartTime, fadeStart);
	SetNetworked(m_FadeEndTime, fadeEnd);
}

void ParticleSmokeGrenade::InputFillVolume(inputparams_t &)
{
	ExpandToVolume();
}

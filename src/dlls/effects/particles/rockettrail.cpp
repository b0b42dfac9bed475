/*
 * Carries the settings of a rocket's smoke trail from game code to the client: colours, sizes,
 * speeds, emission and flare. Create makes an activated trail holding the class's defaults, the
 * caller then sets the fields it wants changed, and AttachToEntity makes the trail follow its
 * rocket. Every setting is both saved and sent, so a new one needs an entry in each of the two
 * tables.
 */
#include "dlls/effects/particles/rockettrail.h"

#include "dlls/effects/particles/particleentitycreate.h"
#include "dlls/effects/particles/trailattachment.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_rockettrail, RocketTrail);

// These entries have no key names, so a level cannot set them by key. m_StopEmitTime is declared
// as a time and not a plain float, because it is a point on the game clock and not a length.
DATADESC_BEGIN(RocketTrail)
	DATADESC_MEMBER(m_StartColor, FIELD_VECTOR),
	DATADESC_MEMBER(m_EndColor, FIELD_VECTOR),
	DATADESC_MEMBER(m_Opacity, FIELD_FLOAT),
	DATADESC_MEMBER(m_SpawnRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_ParticleLifetime, FIELD_FLOAT),
	DATADESC_MEMBER(m_StopEmitTime, FIELD_TIME),
	DATADESC_MEMBER(m_MinSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_MaxSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_StartSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_EndSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_SpawnRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nAttachment, FIELD_INTEGER),
	DATADESC_MEMBER(m_bDamaged, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flFlareScale, FIELD_FLOAT),
DATADESC_END(RocketTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_RocketTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_SpawnRate", offsetof(RocketTrail, m_SpawnRate), sizeof(float), 8, 0, 1.0f, 1024.0f),
	MakeSendPropVector("m_StartColor", offsetof(RocketTrail, m_StartColor), sizeof(Vector), 8, 0, 0.0f, 1.0f),
	MakeSendPropVector("m_EndColor", offsetof(RocketTrail, m_EndColor), sizeof(Vector), 8, 0, 0.0f, 1.0f),
	MakeSendPropFloat("m_ParticleLifetime", offsetof(RocketTrail, m_ParticleLifetime), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.1f, 100.0f),
	SendPropFloatNoScale("m_StopEmitTime", offsetof(RocketTrail, m_StopEmitTime), sizeof(float)),
	SendPropFloatNoScale("m_MinSpeed", offsetof(RocketTrail, m_MinSpeed), sizeof(float)),
	SendPropFloatNoScale("m_MaxSpeed", offsetof(RocketTrail, m_MaxSpeed), sizeof(float)),
	SendPropFloatNoScale("m_StartSize", offsetof(RocketTrail, m_StartSize), sizeof(float)),
	SendPropFloatNoScale("m_EndSize", offsetof(RocketTrail, m_EndSize), sizeof(float)),
	SendPropFloatNoScale("m_SpawnRadius", offsetof(RocketTrail, m_SpawnRadius), sizeof(float)),
	SendPropBool("m_bEmit", offsetof(RocketTrail, m_bEmit), sizeof(bool)),
	MakeSendPropInt("m_nAttachment", offsetof(RocketTrail, m_nAttachment), sizeof(int), 32, 0),
	SendPropFloatNoScale("m_Opacity", offsetof(RocketTrail, m_Opacity), sizeof(float)),
	SendPropBool("m_bDamaged", offsetof(RocketTrail, m_bDamaged), sizeof(bool)),
	SendPropFloatNoScale("m_flFlareScale", offsetof(RocketTrail, m_flFlareScale), sizeof(float)),
SEND_TABLE_END(DT_RocketTrail);

// Some fields in the table above are packed and lose precision. The spawn rate has 8 bits for 1 to
// 1024, so it moves in steps of about 4 (1023 / 255). Colours have 8 bits a component for 0 to 1
// and must be given in that range, not as 0 to 255.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(RocketTrail, DT_RocketTrail)

RocketTrail *RocketTrail::Create()
{
	return CreateParticleEntityOfClass<RocketTrail>("env_rockettrail");
}

void RocketTrail::AttachToEntity(CBaseEntity *pEntity, const char *pszAttachment)
{
	// The index belongs to this particular entity's model, so it has to be worked out again
	// whenever the trail is attached to another one.
	SetNetworked(m_nAttachment, TrailAttachmentIndex(pEntity, pszAttachment));
	FollowEntity(pEntity);
}

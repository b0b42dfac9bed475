/*
 * Registers the fire trail, saves and sends its lifetime and attachment index, and gives game code
 * two steps: Create makes the entity, then AttachToEntity ties it to what burns. The flames
 * themselves are left to the client.
 */
#include "dlls/effects/particles/firetrail.h"

#include "dlls/effects/particles/particleentitycreate.h"
#include "dlls/effects/particles/trailattachment.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_fire_trail, CFireTrail);

// Neither field has a key name, so these entries serve saving and not the level's keys.
DATADESC_BEGIN(CFireTrail)
	DATADESC_MEMBER(m_flLifetime, FIELD_FLOAT),
	DATADESC_MEMBER(m_nAttachment, FIELD_INTEGER),
DATADESC_END(CFireTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FireTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropInt("m_nAttachment", offsetof(CFireTrail, m_nAttachment), sizeof(int), 32, 0),
	SendPropFloatNoScale("m_flLifetime", offsetof(CFireTrail, m_flLifetime), sizeof(float)),
SEND_TABLE_END(DT_FireTrail);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFireTrail, DT_FireTrail)

CFireTrail *CFireTrail::Create()
{
	return CreateParticleEntityOfClass<CFireTrail>("env_fire_trail");
}

void CFireTrail::AttachToEntity(CBaseEntity *pEntity, const char *pszAttachment)
{
	// The name is resolved to an index on the followed entity because the client is sent only the
	// number.
	SetNetworked(m_nAttachment, TrailAttachmentIndex(pEntity, pszAttachment));
	FollowEntity(pEntity);
}

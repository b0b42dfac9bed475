/*
 * Makes a spore trail's settings available to saves and clients. The constructor gives the entity
 * an opaque white render colour, Create makes one by class name, and code then sets the public
 * fields, which DT_SporeTrail sends. Unlike the spore burst, the trail also sends an end colour
 * and its emit flag.
 */
#include "dlls/effects/particles/sporetrail.h"

#include "dlls/effects/particles/particleentitycreate.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_sporetrail, SporeTrail);

// No field here has a level key. The emit flag starts false and nothing in this class raises it,
// so the code that makes a trail has to set it.
DATADESC_BEGIN(SporeTrail)
	DATADESC_MEMBER(m_vecEndColor, FIELD_VECTOR),
	DATADESC_MEMBER(m_flSpawnRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flParticleLifetime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStartSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_flEndSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_flSpawnRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
DATADESC_END(SporeTrail)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SporeTrail)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_flSpawnRate", offsetof(SporeTrail, m_flSpawnRate), sizeof(float), 8, 0, 1.0f, 1024.0f),
	MakeSendPropVector("m_vecEndColor", offsetof(SporeTrail, m_vecEndColor), sizeof(Vector), 8, 0, 0.0f, 1.0f),
	MakeSendPropFloat("m_flParticleLifetime", offsetof(SporeTrail, m_flParticleLifetime), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.1f, 100.0f),
	SendPropFloatNoScale("m_flStartSize", offsetof(SporeTrail, m_flStartSize), sizeof(float)),
	SendPropFloatNoScale("m_flEndSize", offsetof(SporeTrail, m_flEndSize), sizeof(float)),
	SendPropFloatNoScale("m_flSpawnRadius", offsetof(SporeTrail, m_flSpawnRadius), sizeof(float)),
	SendPropBool("m_bEmit", offsetof(SporeTrail, m_bEmit), sizeof(bool)),
SEND_TABLE_END(DT_SporeTrail);

// The warning was off only for the offsetof uses above. The end colour is sent with 8 bits a
// channel over 0 to 1, so components outside that range cannot be represented.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(SporeTrail, DT_SporeTrail)

SporeTrail::SporeTrail()
{
	SetRenderColorRGB(255, 255, 255);
	SetRenderAlpha(255);
}

SporeTrail *SporeTrail::Create()
{
	// The name has to match the one given to ENTITY_FACTORY above.
	return CreateParticleEntityOfClass<SporeTrail>("env_sporetrail");
}

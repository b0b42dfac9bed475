/*
 * Makes a spore burst's settings available to saves and clients. The constructor gives the entity
 * an opaque white render colour, Create makes one by class name, and code then writes the public
 * fields, which DT_SporeExplosion sends. None of the fields described here has a level key.
 */
#include "dlls/effects/particles/sporeexplosion.h"

#include "dlls/effects/particles/particleentitycreate.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(env_sporeexplosion, SporeExplosion);

// The emit flag is listed here but has no entry in the send table below, so it survives a save
// without reaching the client.
DATADESC_BEGIN(SporeExplosion)
	DATADESC_MEMBER(m_flSpawnRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flParticleLifetime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStartSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_flEndSize, FIELD_FLOAT),
	DATADESC_MEMBER(m_flSpawnRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
DATADESC_END(SporeExplosion)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SporeExplosion)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_flSpawnRate", offsetof(SporeExplosion, m_flSpawnRate), sizeof(float), 8, 0, 1.0f,
					  1024.0f),
	MakeSendPropFloat("m_flParticleLifetime", offsetof(SporeExplosion, m_flParticleLifetime), sizeof(float), 16,
					  SENDFLAG_ROUNDUP, 0.1f, 100.0f),
	SendPropFloatNoScale("m_flStartSize", offsetof(SporeExplosion, m_flStartSize), sizeof(float)),
	SendPropFloatNoScale("m_flEndSize", offsetof(SporeExplosion, m_flEndSize), sizeof(float)),
	SendPropFloatNoScale("m_flSpawnRadius", offsetof(SporeExplosion, m_flSpawnRadius), sizeof(float)),
SEND_TABLE_END(DT_SporeExplosion);

// The warning was off only for the offsetof uses above. Lifetime has 16 bits for 0.1 to 100, steps
// of about 0.0015; sizes and radius go unscaled.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(SporeExplosion, DT_SporeExplosion)

SporeExplosion::SporeExplosion()
{
	SetRenderColorRGB(255, 255, 255);
	SetRenderAlpha(255);
}

SporeExplosion *SporeExplosion::Create()
{
	// The name has to match the one given to ENTITY_FACTORY above.
	return CreateParticleEntityOfClass<SporeExplosion>("env_sporeexplosion");
}

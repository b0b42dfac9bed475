/*
 * Describes a trail's fields for key values, saving and the network, and copies one description to
 * another. The trail entity embeds this record and its send table.
 */
#include "dlls/effects/entityparticletrailinfo.h"

#include "dlls/entities/network/entitysendprops.h"

#include <cstddef>

DATADESC_BEGIN_ROOT(EntityParticleTrailInfo_t)
	DATADESC_KEY(m_strMaterialName, FIELD_STRING, "ParticleTrailMaterial"),
	DATADESC_KEY(m_flLifetime, FIELD_FLOAT, "ParticleTrailLifetime"),
	DATADESC_KEY(m_flStartSize, FIELD_FLOAT, "ParticleTrailStartSize"),
	DATADESC_KEY(m_flEndSize, FIELD_FLOAT, "ParticleTrailEndSize"),
DATADESC_END(EntityParticleTrailInfo_t)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EntityParticleTrailInfo)
	SendPropFloatNoScale("m_flLifetime", offsetof(EntityParticleTrailInfo_t, m_flLifetime), sizeof(float)),
	SendPropFloatNoScale("m_flStartSize", offsetof(EntityParticleTrailInfo_t, m_flStartSize), sizeof(float)),
	SendPropFloatNoScale("m_flEndSize", offsetof(EntityParticleTrailInfo_t, m_flEndSize), sizeof(float)),
SEND_TABLE_END(DT_EntityParticleTrailInfo);

_Pragma("GCC diagnostic pop")

void EntityParticleTrailInfo_t::CopyFrom(const EntityParticleTrailInfo_t &other)
{
	// Plain assignment is enough here: the name isn't in the send table, and the trail sends a
	// material index of its own. The other three are networked, so they go through SetNetworked to
	// have changes noticed.
	m_strMaterialName = other.m_strMaterialName;
	SetNetworked(m_flLifetime, other.m_flLifetime);
	SetNetworked(m_flStartSize, other.m_flStartSize);
	SetNetworked(m_flEndSize, other.m_flEndSize);
}

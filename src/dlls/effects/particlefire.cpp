/*
 * Copies the entity's position and forward direction into two networked vectors at spawn. The send
 * table names no base table, so these two are all that the client gets.
 */
#include "dlls/effects/particlefire.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(env_particlefire, CParticleFire);

DATADESC_BEGIN(CParticleFire)
	DATADESC_MEMBER(m_vOrigin, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vDirection, FIELD_VECTOR),
DATADESC_END(CParticleFire)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_ParticleFire)
	MakeSendPropVector("m_vOrigin", offsetof(CParticleFire, m_vOrigin), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f, 0.0f),
	MakeSendPropVector("m_vDirection", offsetof(CParticleFire, m_vDirection), sizeof(Vector), 0, SENDFLAG_NOSCALE,
					   0.0f, 0.0f),
SEND_TABLE_END(DT_ParticleFire);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CParticleFire, DT_ParticleFire)

void CParticleFire::Spawn()
{
	BaseClass::Spawn();
	// Both values are taken once, after the base has spawned; nothing here updates them if the
	// entity moves later. Angles of zero give the direction (1, 0, 0).
	m_vOrigin = GetAbsOrigin();
	AnglesToForward(GetAbsAngles(), m_vDirection);
}

/*
 * Registers the visual part of a fire, describes its fields for the entity data system and sends
 * them to clients in a table built on the base entity's. Spawning only precaches the flame sprite,
 * and the index this gives travels with the scale and flag fields.
 */
#include "dlls/effects/fire/firesmoke.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(_firesmoke, CFireSmoke);

DATADESC_BEGIN(CFireSmoke)
	DATADESC_MEMBER(m_flStartScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_flScaleTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_nFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_nFlameModelIndex, FIELD_INTEGER),
DATADESC_END(CFireSmoke)

extern SendPropTable DT_BaseEntity;

// The class has virtual functions, so offsetof on it draws this GCC warning; push and pop keep it
// silenced for the send table alone.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FireSmoke)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flStartScale", offsetof(CFireSmoke, m_flStartScale), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flScale", offsetof(CFireSmoke, m_flScale), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flScaleTime", offsetof(CFireSmoke, m_flScaleTime), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nFlags", offsetof(CFireSmoke, m_nFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nFlameModelIndex", offsetof(CFireSmoke, m_nFlameModelIndex), sizeof(int), 11),
SEND_TABLE_END(DT_FireSmoke);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFireSmoke, DT_FireSmoke)

CFireSmoke::CFireSmoke()
{
	// No model is set on this entity, so the flag goes on before the transmit state is worked out.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

void CFireSmoke::Precache()
{
	m_nFlameModelIndex = PrecacheModel(FLAME_SPRITE);
}

void CFireSmoke::Spawn()
{
	Precache();
}

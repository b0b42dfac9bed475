/*
 * Sets up a point entity without size or collision that marks where a spotlight's beam ends.
 * Clients receive its light scale and radius on top of the base entity's data. The direction and
 * origin fields are not in its send table.
 */
#include "dlls/effects/sprites/spotlightend.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(spotlight_end, CSpotlightEnd);

DATADESC_BEGIN(CSpotlightEnd)
	DATADESC_MEMBER(m_flLightScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_Radius, FIELD_FLOAT),
	DATADESC_MEMBER(m_vSpotlightDir, FIELD_VECTOR),
	DATADESC_MEMBER(m_vSpotlightOrg, FIELD_POSITION_VECTOR),
DATADESC_END(CSpotlightEnd)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SpotlightEnd)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_flLightScale", offsetof(CSpotlightEnd, m_flLightScale), sizeof(float)),
	SendPropFloatNoScale("m_Radius", offsetof(CSpotlightEnd, m_Radius), sizeof(float)),
SEND_TABLE_END(DT_SpotlightEnd);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSpotlightEnd, DT_SpotlightEnd)

void CSpotlightEnd::Spawn()
{
	Precache();
	m_flLightScale = DEFAULT_LIGHT_SCALE;
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_FLY);
	UTIL_SetSize(this, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	// With no model set, this flag is what lets the entity be sent, so it goes in before the
	// transmit state is worked out.
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	UpdateTransmitState();
}

int CSpotlightEnd::ObjectCaps()
{
	// Neither saved nor carried to the next level.
	return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_NOT_SAVED;
}

#include "dlls/effects/precipitation.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(func_precipitation, CPrecipitation);

DATADESC_BEGIN(CPrecipitation)
	DATADESC_KEY(m_nPrecipType, FIELD_INTEGER, "preciptype"),
DATADESC_END(CPrecipitation)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

// Two bits, so that every kind the entity accepts reaches the client.
SEND_TABLE_BEGIN(DT_Precipitation)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_nPrecipType", offsetof(CPrecipitation, m_nPrecipType), sizeof(int), 2, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_Precipitation);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPrecipitation, DT_Precipitation)

void CPrecipitation::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	SetModel(STRING(GetModelName()));
	if (m_nPrecipType < 0 || m_nPrecipType >= PRECIPITATION_TYPES)
		m_nPrecipType = 0;
	SetNetworked(m_nRenderMode, RENDER_MODE);
}

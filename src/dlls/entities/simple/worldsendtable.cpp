// The world's network table DT_WORLD and its network class record.
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/simple/world.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

// Nested first and at offset 0: CBaseEntity is the first base of CWorld, so offsets in the base
// table, counted from the start of the entity, hold for a CWorld too.
extern SendPropTable DT_BaseEntity;

// CWorld has virtual methods and two bases, so GCC warns about each offsetof on it. The push here
// and the pop after the table keep the warning off for this table alone. In the table, the wave
// height gets 8 bits for 0 to 8, a step of about 0.03.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_WORLD)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropFloat("m_flWaveHeight", offsetof(CWorld, m_flWaveHeight), sizeof(float), 8, SENDFLAG_ROUNDUP, 0.0f,
					  8.0f),
	MakeSendPropVector("m_WorldMins", offsetof(CWorld, m_WorldMins), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_WorldMaxs", offsetof(CWorld, m_WorldMaxs), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	MakeSendPropInt("m_bStartDark", offsetof(CWorld, m_bStartDark), sizeof(bool), 1, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flMaxOccludeeArea", offsetof(CWorld, m_flMaxOccludeeArea), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flMinOccluderArea", offsetof(CWorld, m_flMinOccluderArea), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flMaxPropScreenSpaceWidth", offsetof(CWorld, m_flMaxPropScreenSpaceWidth), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_flMinPropScreenSpaceWidth", offsetof(CWorld, m_flMinPropScreenSpaceWidth), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
SEND_TABLE_END(DT_WORLD);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CWorld, DT_WORLD)

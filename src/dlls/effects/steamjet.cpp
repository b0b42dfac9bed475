#include "dlls/effects/steamjet.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(env_steam, CSteamJet);

DATADESC_BEGIN(CSteamJet)
	DATADESC_KEY(m_SpreadSpeed, FIELD_FLOAT, "SpreadSpeed"),
	DATADESC_KEY(m_Speed, FIELD_FLOAT, "Speed"),
	DATADESC_KEY(m_StartSize, FIELD_FLOAT, "StartSize"),
	DATADESC_KEY(m_EndSize, FIELD_FLOAT, "EndSize"),
	DATADESC_KEY(m_Rate, FIELD_FLOAT, "Rate"),
	DATADESC_KEY(m_JetLength, FIELD_FLOAT, "JetLength"),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
DATADESC_END(CSteamJet)

extern SendPropTable DT_BaseParticleEntity;

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_SteamJet)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropFloat("m_SpreadSpeed", offsetof(CSteamJet, m_SpreadSpeed), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_Speed", offsetof(CSteamJet, m_Speed), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_StartSize", offsetof(CSteamJet, m_StartSize), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_EndSize", offsetof(CSteamJet, m_EndSize), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_Rate", offsetof(CSteamJet, m_Rate), sizeof(float), 32, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_JetLength", offsetof(CSteamJet, m_JetLength), sizeof(float), 32, SENDFLAG_NOSCALE),
	SendPropBool("m_bEmit", offsetof(CSteamJet, m_bEmit), sizeof(bool)),
SEND_TABLE_END(DT_SteamJet);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSteamJet, DT_SteamJet)

void CSteamJet::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	switch (useType)
	{
	case USEMODE_ON:
		SetEmit(true);
		break;
	case USEMODE_OFF:
		SetEmit(false);
		break;
	case USEMODE_TOGGLE:
		SetEmit(!m_bEmit);
		break;
	default:
		break;
	}
}

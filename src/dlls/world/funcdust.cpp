/*
 * Holds the settings of a dust volume and sends them to clients. Map keys arrive first, some
 * through the data description and some through KeyValue, which packs them into flags or keeps
 * them for later. Spawn then merges the separate alpha into the colour. After that the inputs
 * switch the on flag through SetDustFlag, which passes the change to the network.
 */
#include "dlls/world/funcdust.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "game_shared/collision/collisionproperty.h"
#include "interfaces/icollideable.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdlib>

ENTITY_FACTORY(func_dustmotes, CFunc_DustMotes);
ENTITY_FACTORY(func_dustcloud, CFunc_DustCloud);

// m_DustFlags and m_iAlpha are plain members here because KeyValue fills them. The send table
// below limits what clients can receive: 12 unsigned bits hold 0 to 4095 for the spawn rate and
// speed, 4 bits hold 0 to 15 for the lifetimes, and 3 bits hold exactly the three dust flags, so a
// fourth flag needs a wider field.
DATADESC_BEGIN(CFunc_Dust)
	DATADESC_KEY(m_Color, FIELD_COLOR32, "Color"),
	DATADESC_KEY(m_SpawnRate, FIELD_INTEGER, "SpawnRate"),
	DATADESC_KEY(m_flSizeMin, FIELD_FLOAT, "SizeMin"),
	DATADESC_KEY(m_flSizeMax, FIELD_FLOAT, "SizeMax"),
	DATADESC_KEY(m_SpeedMax, FIELD_INTEGER, "SpeedMax"),
	DATADESC_KEY(m_LifetimeMin, FIELD_INTEGER, "LifetimeMin"),
	DATADESC_KEY(m_LifetimeMax, FIELD_INTEGER, "LifetimeMax"),
	DATADESC_KEY(m_DistMax, FIELD_INTEGER, "DistMax"),
	DATADESC_MEMBER(m_DustFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_iAlpha, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
DATADESC_END(CFunc_Dust)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

// The colour goes as its four bytes read as one little-endian word.
SEND_TABLE_BEGIN(DT_Func_Dust)
	MakeSendPropInt("m_Color", offsetof(CFunc_Dust, m_Color), sizeof(Color), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_SpawnRate", offsetof(CFunc_Dust, m_SpawnRate), sizeof(int), 12, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_SpeedMax", offsetof(CFunc_Dust, m_SpeedMax), sizeof(int), 12, SENDFLAG_UNSIGNED),
	SendPropFloatNoScale("m_flSizeMin", offsetof(CFunc_Dust, m_flSizeMin), sizeof(float)),
	SendPropFloatNoScale("m_flSizeMax", offsetof(CFunc_Dust, m_flSizeMax), sizeof(float)),
	MakeSendPropInt("m_DistMax", offsetof(CFunc_Dust, m_DistMax), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_LifetimeMin", offsetof(CFunc_Dust, m_LifetimeMin), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_LifetimeMax", offsetof(CFunc_Dust, m_LifetimeMax), sizeof(int), 4, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_DustFlags", offsetof(CFunc_Dust, m_DustFlags), sizeof(int), 3, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nModelIndex", offsetof(CFunc_Dust, m_nModelIndex), sizeof(int), 11),
	MakeSendPropDataTable("m_Collision", offsetof(CFunc_Dust, m_Collision), &DT_CollisionProperty),
SEND_TABLE_END(DT_Func_Dust);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFunc_Dust, DT_Func_Dust)

bool CFunc_Dust::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// The key is the reverse of the flag: a value starting with '1' clears DUSTFLAG_ON, and
	// anything else, even an empty value, sets it.
	if (Q_stricmp(pszKeyName, "StartDisabled") == 0)
		SetDustFlag(DUSTFLAG_ON, pszValue[0] != '1');
	else if (Q_stricmp(pszKeyName, "Alpha") == 0)
		m_iAlpha = std::atoi(pszValue);
	else if (Q_stricmp(pszKeyName, "Frozen") == 0)
		SetDustFlag(DUSTFLAG_FROZEN, pszValue[0] == '1');
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CFunc_Dust::Spawn()
{
	SetModel(STRING(GetModelName()));
	CollisionProp()->AddSolidFlags(SOLIDFLAG_VOLUME_CONTENTS);
	// Only the low byte is kept: 255 stays 255, while 300 becomes 44. Merging here rather than in
	// KeyValue makes the order of the "Color" and "Alpha" keys irrelevant.
	const int alpha = m_iAlpha & 0xFF;
	if (m_Color.a() != alpha)
	{
		// The colour is changed in place, not through SetNetworked, so the change has to be
		// announced by hand.
		NetworkStateChanged();
		m_Color.SetColor(m_Color.r(), m_Color.g(), m_Color.b(), alpha);
	}
	BaseClass::Spawn();
}

void CFunc_Dust::SetDustFlag(int flag, bool bSet)
{
	// The other bits are kept: clearing DUSTFLAG_ON from 0x3 leaves 0x2, so motes stay motes while
	// turned off.
	SetNetworked(m_DustFlags, bSet ? (m_DustFlags | flag) : (m_DustFlags & ~flag));
}

void CFunc_Dust::InputTurnOn(inputparams_t &)
{
	SetDustFlag(DUSTFLAG_ON, true);
}

void CFunc_Dust::InputTurnOff(inputparams_t &)
{
	SetDustFlag(DUSTFLAG_ON, false);
}

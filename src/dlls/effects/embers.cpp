/*
 * Publishes the ember settings and the on/off state of a brush volume to the clients. Spawn gives
 * the brush an alpha of 0 and picks the first state; EmberUse changes it afterwards. Both write
 * m_bEmit through SetNetworked, and the send table carries it with density, lifetime and speed.
 */
#include "dlls/effects/embers.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <cmath>
#include <cstddef>

extern SendPropTable DT_BaseEntity;

ENTITY_FACTORY(env_embers, CEmbers);

DATADESC_BEGIN(CEmbers)
	DATADESC_KEY(m_nDensity, FIELD_INTEGER, "density"),
	DATADESC_KEY(m_nLifetime, FIELD_INTEGER, "lifetime"),
	DATADESC_KEY(m_nSpeed, FIELD_INTEGER, "speed"),
	DATADESC_MEMBER(m_bEmit, FIELD_BOOLEAN),
	DATADESC_USE(EmberUse),
DATADESC_END(CEmbers)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Embers)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	MakeSendPropInt("m_nDensity", offsetof(CEmbers, m_nDensity), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nLifetime", offsetof(CEmbers, m_nLifetime), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nSpeed", offsetof(CEmbers, m_nSpeed), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_bEmit", offsetof(CEmbers, m_bEmit), sizeof(bool), 2, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_Embers);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CEmbers, DT_Embers)

void CEmbers::Spawn()
{
	SetModel(STRING(GetModelName()));
	SetSolid(SOLIDTYPE_NONE);
	SetRenderAlpha(0);
	SetNetworked(m_nRenderMode, RENDER_MODE);
	m_pfnUse = static_cast<USEPTR>(&CEmbers::EmberUse);
	// Nothing could address an unnamed volume to switch it on later, so it starts emitting even
	// without the flag.
	SetNetworked(m_bEmit, HasSpawnFlags(kEmbersFlagStartOn) || GetEntityName() == STRING_NONE);
}

void CEmbers::EmberUse(CBaseEntity *, CBaseEntity *, UseMode_t useType, float value)
{
	// Dropped before the switch below, so without the toggle flag this use still takes effect but
	// is the last.
	if (!HasSpawnFlags(kEmbersFlagToggle))
		m_pfnUse = nullptr;
	switch (useType)
	{
	case USEMODE_SWITCH_OFF:
		SetNetworked(m_bEmit, false);
		break;
	case USEMODE_SWITCH_ON:
		SetNetworked(m_bEmit, true);
		break;
	// Values of 0.5 and -0.9 switch it off, 1.0 and -3.0 on; NaN fails the comparison and gives
	// off.
	case USEMODE_SET:
		// Whether the value cut to an integer is not 0, for any float.
		SetNetworked(m_bEmit, std::fabs(value) >= 1.0f);
		break;
	case USEMODE_TOGGLE:
		SetNetworked(m_bEmit, !m_bEmit);
		break;
	}
}

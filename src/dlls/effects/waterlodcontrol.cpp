/*
 * Keeps two distances and networks them through a send table of its own. They come from map keys
 * while the entity is set up and from inputs later, and both paths write through SetNetworked. The
 * constructor sets up transmission, since the entity has no model that would call for it.
 */
#include "dlls/effects/waterlodcontrol.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "interfaces/edict.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdlib>

ENTITY_FACTORY(water_lod_control, CWaterLODControl);

DATADESC_BEGIN(CWaterLODControl)
	DATADESC_KEY(m_flCheapWaterStartDistance, FIELD_FLOAT, "cheapwaterstartdistance"),
	DATADESC_KEY(m_flCheapWaterEndDistance, FIELD_FLOAT, "cheapwaterenddistance"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetCheapWaterStartDistance", InputSetCheapWaterStartDistance),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetCheapWaterEndDistance", InputSetCheapWaterEndDistance),
DATADESC_END(CWaterLODControl)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_WaterLODControl)
	SendPropFloatNoScale("m_flCheapWaterStartDistance", offsetof(CWaterLODControl, m_flCheapWaterStartDistance),
						 sizeof(float)),
	SendPropFloatNoScale("m_flCheapWaterEndDistance", offsetof(CWaterLODControl, m_flCheapWaterEndDistance),
						 sizeof(float)),
SEND_TABLE_END(DT_WaterLODControl);

// The offsetof warning is off only around the table: the class has virtual methods, so it is not a
// standard-layout type.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CWaterLODControl, DT_WaterLODControl)

CWaterLODControl::CWaterLODControl()
{
	AddEFlags(ENTFLAG_TRANSMIT_WITHOUT_MODEL);
	// In a constructor this virtual call reaches this class's own override, which asks for sending
	// at all times.
	UpdateTransmitState();
}

bool CWaterLODControl::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// Key names match in any letter case. Text that is not a number makes atof give 0, which
	// replaces the default distance.
	if (pszKeyName && pszValue && !Q_stricmp(pszKeyName, "cheapwaterstartdistance"))
	{
		SetNetworked(m_flCheapWaterStartDistance, static_cast<float>(atof(pszValue)));
		return true;
	}
	if (pszKeyName && pszValue && !Q_stricmp(pszKeyName, "cheapwaterenddistance"))
	{
		SetNetworked(m_flCheapWaterEndDistance, static_cast<float>(atof(pszValue)));
		return true;
	}
	// Other keys, and null names or values, are left to the base class.
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

void CWaterLODControl::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_NONE);
}

int CWaterLODControl::ObjectCaps()
{
	// Clears one capability bit and keeps the base's others, so the entity is not carried over a
	// level change.
	return BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS;
}

int CWaterLODControl::UpdateTransmitState()
{
	return SetTransmitState(EDICTSTATE_ALWAYS);
}

void CWaterLODControl::InputSetCheapWaterStartDistance(inputparams_t &params)
{
	SetNetworked(m_flCheapWaterStartDistance, params.value.Float());
}

void CWaterLODControl::InputSetCheapWaterEndDistance(inputparams_t &params)
{
	SetNetworked(m_flCheapWaterEndDistance, params.value.Float());
}

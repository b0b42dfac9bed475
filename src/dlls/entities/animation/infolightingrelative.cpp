/*
 * Registers the lighting point with its map key, data description and network table, and ties it
 * to its landmark. Activate turns the landmark's name into a networked handle, and SetTransmit
 * then uses that handle to send the landmark along, so that the client has the entity the handle
 * refers to.
 */
#include "dlls/entities/animation/infolightingrelative.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "interfaces/checktransmitinfo.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

ENTITY_FACTORY(info_lighting_relative, CInfoLightingRelative);

DATADESC_BEGIN(CInfoLightingRelative)
	DATADESC_KEY(m_strLightingLandmark, FIELD_STRING, "LightingLandmark"),
	DATADESC_MEMBER(m_hLightingLandmark, FIELD_EHANDLE),
DATADESC_END(CInfoLightingRelative)

extern SendPropTable DT_BaseEntity;

// GCC warns about offsetof on classes that are not standard layout, so the warning is silenced
// around the table only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_InfoLightingRelative)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropEHandle("m_hLightingLandmark", static_cast<int>(offsetof(CInfoLightingRelative, m_hLightingLandmark))),
SEND_TABLE_END(DT_InfoLightingRelative);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CInfoLightingRelative, DT_InfoLightingRelative)

void CInfoLightingRelative::Activate()
{
	BaseClass::Activate();
	if (m_strLightingLandmark == STRING_NONE)
	{
		SetNetworked(m_hLightingLandmark, nullptr);
		return;
	}
	// A search that finds nothing only warns; the handle keeps the value it had.
	CBaseEntity *pLandmark = gEntList.FindEntityByName(nullptr, STRING(m_strLightingLandmark));
	if (!pLandmark)
		DevWarning("%s: Could not find lighting landmark '%s'!\n", GetClassname(), STRING(m_strLightingLandmark));
	else
		SetNetworked(m_hLightingLandmark, pLandmark);
}

void CInfoLightingRelative::SetTransmit(CTransmitSelection &info, bool bAlways)
{
	// Stopping at an entity already marked avoids repeated work, and ends the recursion between
	// landmarks that name each other once the base call has marked them.
	if (IsMarkedForTransmit(info))
		return;
	BaseClass::SetTransmit(info, bAlways);
	if (CBaseEntity *pLandmark = m_hLightingLandmark.Get())
		pLandmark->SetTransmit(info, bAlways);
}

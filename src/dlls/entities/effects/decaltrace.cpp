// The base entity's decal placement.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/effects/decallist.h"
#include "dlls/entities/effects/itempentssystem.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/recipientfilter.h"

// An unknown decal name or a null trace sends nothing. A trace that hit no entity is sent with
// entity index 0, and the filter is a broadcast one.
void CBaseEntity::DecalTrace(traceresult_t *pTrace, const char *pszDecalName)
{
	int index = DecalIndexForName(pszDecalName);
	if (index < 0 || !pTrace)
		return;
	CBroadcastRecipientFilter filter;
	int entityIndex = pTrace->m_pEntity ? pTrace->m_pEntity->entindex() : 0;
	te->Decal(filter, 0.0f, pTrace->m_vecEndPos, pTrace->m_vecStartPos, entityIndex, pTrace->m_nHitbox, index);
}

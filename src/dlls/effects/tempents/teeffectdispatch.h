// CTEEffectDispatch: the kind that carries a named client effect, its name as
// an index into the "EffectDispatch" string table and its CEffectData record.
#pragma once

#include "dlls/effects/tempents/basetempentity.h"
#include "game_shared/effectdata.h"

class IQStringTable;

class CTEEffectDispatch final : public CBaseTempEntity
{
public:
	explicit CTEEffectDispatch(const char *pszName) : CBaseTempEntity(pszName) {}
	TEMPENT_KIND_DECLARE();

	CEffectData m_EffectData;
};

// The effect names sent so far (at most 1,024); null until the engine asks
// the server for its string tables.
extern IQStringTable *g_pEffectDispatchTable;
// Takes the level's table (null for none); a full table is reported once each.
void SetEffectDispatchTable(IQStringTable *pTable);

// C_TEEffectDispatch: the receiver of a named effect from the server. The
// record's name field holds the index of the effect's name in the network
// string table "EffectDispatch"; on arrival the index is turned back into the
// name and the named effect runs with the record. An index the table has no
// string for plays nothing, silently.
#pragma once

#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "game_shared/effectdata.h"

class IQStringTable;

class C_TEEffectDispatch final : public C_BaseTempEntity
{
public:
	const char *GetClientClassName() override { return "C_TEEffectDispatch"; }
	ClientClassRegistration *GetClientClass() override;
	void PostDataUpdate(DataUpdateType_t updateType) override;

	CEffectData m_EffectData;
};

// The "EffectDispatch" table the engine announced; null until then (and the
// receiver then plays nothing).
void SetEffectDispatchStringTable(IQStringTable *pTable);
C_TEEffectDispatch &TEEffectDispatchReceiver();

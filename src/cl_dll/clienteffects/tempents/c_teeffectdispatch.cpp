/*
 * Receives a complete effect record and runs the effect it names. The nested table fills
 * m_EffectData, then PostDataUpdate turns the name index into a string and dispatches by it.
 */
#include "cl_dll/clienteffects/tempents/c_teeffectdispatch.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "interfaces/iqstringtable.h"

#include <cstddef>

namespace
{
C_TEEffectDispatch s_TEEffectDispatchReceiver;
IQStringTable *s_pEffectDispatchTable = nullptr;
} // namespace

C_TEEffectDispatch &TEEffectDispatchReceiver()
{
	return s_TEEffectDispatchReceiver;
}

void SetEffectDispatchStringTable(IQStringTable *pTable)
{
	s_pEffectDispatchTable = pTable;
}

extern RecvPropTable DT_EffectData;

// The record's own table is nested at the offset of m_EffectData, so its properties land inside
// that member.
RECEIVE_TABLE_BEGIN_DERIVED(DT_TEEffectDispatch, DT_BaseTempEntity)
	MakeRecvPropDataTable("m_EffectData", static_cast<int>(offsetof(C_TEEffectDispatch, m_EffectData)), 0,
						  &DT_EffectData),
RECEIVE_TABLE_END(DT_TEEffectDispatch);

CLIENT_TEMPENTITY_REGISTER(C_TEEffectDispatch, DT_TEEffectDispatch, CTEEffectDispatch, TEEffectDispatchReceiver)

void C_TEEffectDispatch::PostDataUpdate(DataUpdateType_t)
{
	if (!s_pEffectDispatchTable)
		return;
	const int nIndex = m_EffectData.m_iEffectName;
	// The index must lie within the table's current count: with 10 strings, 0 to 9 pass and 10 is
	// dropped.
	if (nIndex < 0 || nIndex >= s_pEffectDispatchTable->GetNumStrings())
		return;
	if (const char *pszName = s_pEffectDispatchTable->GetString(nIndex))
		DispatchEffectByName(pszName, m_EffectData);
}

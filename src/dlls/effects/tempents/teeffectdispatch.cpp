/*
 * Turns a client effect's name into a string-table index and sends the effect record with that
 * index to a filter's players. SetEffectDispatchTable has to supply the table first; until then
 * every name lookup fails and the effect is dropped. TempEntDispatchEffect looks up and sends one
 * effect, while a run of effects asks TempEntEffectNameIndexForRun once and then calls
 * TempEntSendEffect for each record. Every send goes through one shared object, which is
 * overwritten each time. The two send tables decide how the record's fields are packed, and so
 * which values survive the trip.
 */
#include "dlls/effects/tempents/teeffectdispatch.h"

#include "dlls/effects/tempents/tempentcreators.h"
#include "interfaces/iqstringtable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

IQStringTable *g_pEffectDispatchTable = nullptr;

namespace
{
bool g_bEffectDispatchTableFullReported = false;
} // namespace

// Clearing the flag with each new table lets a table that fills up later be reported again.
void SetEffectDispatchTable(IQStringTable *pTable)
{
	g_pEffectDispatchTable = pTable;
	g_bEffectDispatchTableFullReported = false;
}

namespace
{
// The surface property goes as the member plus one, so "none" (-1) is 0.
void SendProxy_SurfacePropPlusOne(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	// The property has 8 unsigned bits, so members from -1 to 254 fit: -1 goes as 0 and 7 goes as
	// 8. The reader has to subtract one again.
	pOut->m_Kind = SENDPROP_INT;
	pOut->m_nValue = *static_cast<const short *>(pData) + 1;
}
} // namespace

// GCC warns when offsetof is used on a type that is not standard layout, so the warning is off for
// these two tables only and the matching pop restores it. The unsigned bit counts below are hard
// limits on the members: 5 bits carry attachments 0 to 31, and 11 bits carry hit boxes and entity
// indices 0 to 2047.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_EffectData)
	MakeSendPropFloat("m_vOrigin[0]", offsetof(CEffectData, m_vOrigin) + 0 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropFloat("m_vOrigin[1]", offsetof(CEffectData, m_vOrigin) + 1 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropFloat("m_vOrigin[2]", offsetof(CEffectData, m_vOrigin) + 2 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropFloat("m_vStart[0]", offsetof(CEffectData, m_vStart) + 0 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropFloat("m_vStart[1]", offsetof(CEffectData, m_vStart) + 1 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropFloat("m_vStart[2]", offsetof(CEffectData, m_vStart) + 2 * sizeof(float), sizeof(float), 17, 0,
					  -16384.0f, 16384.0f),
	MakeSendPropAngles("m_vAngles", offsetof(CEffectData, m_vAngles), sizeof(QAngle), 7),
	MakeSendPropVector("m_vNormal", offsetof(CEffectData, m_vNormal), sizeof(Vector), 0, SENDFLAG_NORMAL, 0.0f, 0.0f),
	MakeSendPropInt("m_fFlags", offsetof(CEffectData, m_fFlags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flMagnitude", offsetof(CEffectData, m_flMagnitude), sizeof(float), 12, SENDFLAG_ROUNDDOWN,
					  0.0f, 1023.0f),
	MakeSendPropFloat("m_flScale", offsetof(CEffectData, m_flScale), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nAttachmentIndex", offsetof(CEffectData, m_nAttachmentIndex), sizeof(int), 5,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nSurfaceProp", offsetof(CEffectData, m_nSurfaceProp), sizeof(short), 8, SENDFLAG_UNSIGNED,
					SendProxy_SurfacePropPlusOne),
	MakeSendPropInt("m_iEffectName", offsetof(CEffectData, m_iEffectName), sizeof(int), 10, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nMaterial", offsetof(CEffectData, m_nMaterial), sizeof(int), 16, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nDamageType", offsetof(CEffectData, m_nDamageType), sizeof(int), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nHitBox", offsetof(CEffectData, m_nHitBox), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nEntIndex", offsetof(CEffectData, m_nEntIndex), sizeof(int), 11, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nColor", offsetof(CEffectData, m_nColor), sizeof(unsigned char), 8, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flRadius", offsetof(CEffectData, m_flRadius), sizeof(float), 10, SENDFLAG_ROUNDDOWN, 0.0f,
					  1023.0f),
SEND_TABLE_END(DT_EffectData);

// The record's table is nested at the offset of m_EffectData, so offsets in DT_EffectData count
// from the start of the record, not of the entity.
SEND_TABLE_BEGIN(DT_TEEffectDispatch)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseTempEntity),
	MakeSendPropDataTable("m_EffectData", offsetof(CTEEffectDispatch, m_EffectData), &DT_EffectData),
SEND_TABLE_END(DT_TEEffectDispatch);

_Pragma("GCC diagnostic pop")

TEMPENT_KIND_REGISTER(CTEEffectDispatch, DT_TEEffectDispatch)

namespace
{
// The one instance that TempEntSendEffect fills and sends; its record keeps the last effect's
// values between sends.
CTEEffectDispatch g_TEEffectDispatch("EffectDispatch");

// The name's index in the table, added when new; -1 when there is no table or
// no room in it (a full table is reported once).
int EffectNameIndex(const char *pszName)
{
	if (!g_pEffectDispatchTable)
	{
		DevWarning("DispatchEffect: \"%s\" dropped before the \"EffectDispatch\" table exists\n", pszName);
		return -1;
	}
	const int index = g_pEffectDispatchTable->AddString(pszName);
	if (index != INVALID_STRING_INDEX)
		return index;
	// Later failures return -1 silently until a new table is set, so the warning names only the
	// first effect that found no room.
	if (!g_bEffectDispatchTableFullReported)
	{
		Warning("DispatchEffect: no room for the effect name \"%s\" in the \"EffectDispatch\" table; effects with new "
				"names are dropped\n",
				pszName);
		g_bEffectDispatchTableFullReported = true;
	}
	return -1;
}
} // namespace

// The unnamed vector is the origin of the declaration. It is not read, because the record carries
// its own m_vOrigin. A null name skips the lookup and so drops the effect without a warning.
void TempEntDispatchEffect(IRecipientFilter &filter, float delay, const Vector &, const char *pszName,
						   const CEffectData &data)
{
	const int nameIndex = pszName ? EffectNameIndex(pszName) : -1;
	if (nameIndex >= 0)
		TempEntSendEffect(filter, delay, data, nameIndex);
}

int TempEntEffectNameIndexForRun(const char *pszName, size_t nEffects)
{
	// Returning here for an empty run keeps a name that no effect will use out of the table.
	if (!pszName || nEffects == 0)
		return -1;
	// A name once added keeps its index, and a full table stays full for the
	// run: one lookup answers for every effect.
	if (g_pEffectDispatchTable)
		return EffectNameIndex(pszName);
	// Each effect is dropped with its own developer warning, which below
	// developer level 1 says nothing.
	if (GetDeveloperLevel() >= 1)
	{
		// The calls are made only for their warnings; without a table each one returns -1.
		for (size_t i = 0; i < nEffects; ++i)
			EffectNameIndex(pszName);
	}
	return -1;
}

void TempEntSendEffect(IRecipientFilter &filter, float delay, const CEffectData &data, int nameIndex)
{
	// The copy replaces the whole record, name index included, so the index has to be written
	// after it. Swapping the two lines would send whatever index the caller's record held.
	g_TEEffectDispatch.m_EffectData = data;
	g_TEEffectDispatch.m_EffectData.m_iEffectName = nameIndex;
	g_TEEffectDispatch.Create(filter, delay);
}

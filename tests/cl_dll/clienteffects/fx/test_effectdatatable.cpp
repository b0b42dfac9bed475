// "DT_EffectData": the record of one named effect is received through its 20
// properties in their order, each stored in its field of the record.
#include "game_shared/effectdata.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <cstddef>

// Compares the receive table with CEffectData one property at a time, by name, kind and byte
// offset. The expected rows are written out by hand and matched to the table purely by index, so a
// property added, dropped or moved in the table must be changed at the same place here.
extern RecvPropTable DT_EffectData;

namespace
{
TEST(EffectDataTableTest, TheTableListsEveryFieldInItsOrderAtItsPlace)
{
	struct Row
	{
		const char *m_pszName;
		RecvPropKind m_eKind;
		size_t m_nOffset;
	};
	// The origin and the start are received as three floats each, at 0, 4 and 8 bytes from the
	// vector's beginning, while the angles and the normal are one vector property each.
	const Row rows[] = {
		{"m_vOrigin[0]", RECVPROP_FLOAT, offsetof(CEffectData, m_vOrigin)},
		{"m_vOrigin[1]", RECVPROP_FLOAT, offsetof(CEffectData, m_vOrigin) + sizeof(float)},
		{"m_vOrigin[2]", RECVPROP_FLOAT, offsetof(CEffectData, m_vOrigin) + 2 * sizeof(float)},
		{"m_vStart[0]", RECVPROP_FLOAT, offsetof(CEffectData, m_vStart)},
		{"m_vStart[1]", RECVPROP_FLOAT, offsetof(CEffectData, m_vStart) + sizeof(float)},
		{"m_vStart[2]", RECVPROP_FLOAT, offsetof(CEffectData, m_vStart) + 2 * sizeof(float)},
		{"m_vAngles", RECVPROP_VECTOR, offsetof(CEffectData, m_vAngles)},
		{"m_vNormal", RECVPROP_VECTOR, offsetof(CEffectData, m_vNormal)},
		{"m_fFlags", RECVPROP_INT, offsetof(CEffectData, m_fFlags)},
		{"m_flMagnitude", RECVPROP_FLOAT, offsetof(CEffectData, m_flMagnitude)},
		{"m_flScale", RECVPROP_FLOAT, offsetof(CEffectData, m_flScale)},
		{"m_nAttachmentIndex", RECVPROP_INT, offsetof(CEffectData, m_nAttachmentIndex)},
		{"m_nSurfaceProp", RECVPROP_INT, offsetof(CEffectData, m_nSurfaceProp)},
		{"m_iEffectName", RECVPROP_INT, offsetof(CEffectData, m_iEffectName)},
		{"m_nMaterial", RECVPROP_INT, offsetof(CEffectData, m_nMaterial)},
		{"m_nDamageType", RECVPROP_INT, offsetof(CEffectData, m_nDamageType)},
		{"m_nHitBox", RECVPROP_INT, offsetof(CEffectData, m_nHitBox)},
		{"m_nEntIndex", RECVPROP_INT, offsetof(CEffectData, m_nEntIndex)},
		{"m_nColor", RECVPROP_INT, offsetof(CEffectData, m_nColor)},
		{"m_flRadius", RECVPROP_FLOAT, offsetof(CEffectData, m_flRadius)},
	};
	EXPECT_STREQ(DT_EffectData.m_pNetTableName, "DT_EffectData");
	// This has to stop the test on a mismatch: the loop below runs to the table's own count, and a
	// longer table would read past the end of rows.
	ASSERT_EQ(DT_EffectData.m_nProps, static_cast<int>(std::size(rows)));
	for (int i = 0; i < DT_EffectData.m_nProps; ++i)
	{
		const RecvPropDesc &prop = DT_EffectData.m_pProps[i];
		const Row &row = rows[i];
		// Puts the expected field's name into a failure, since the index alone would not tell
		// which property is off.
		SCOPED_TRACE(row.m_pszName);
		EXPECT_STREQ(prop.m_pName, row.m_pszName);
		EXPECT_EQ(prop.m_RecvKind, row.m_eKind);
		EXPECT_EQ(prop.m_nOffset, static_cast<int>(row.m_nOffset));
	}
}
} // namespace

// A damage record and the multi-damage accumulator through a save game: every
// field comes back, handles to the same entities and positions moved with the
// landmark.
#include "saverestoretestfixture.h"

#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/multidamage.h"

#include <gtest/gtest.h>

namespace
{
class DamageSaveTest : public SaveRestoreTest
{
};
} // namespace

TEST_F(DamageSaveTest, TheAccumulatedRecordComesBackWithItsTarget)
{
	CBaseEntity *pAttacker = Create("info_landmark", "attacker");
	CBaseEntity *pTarget = Create("info_landmark", "target");
	ASSERT_TRUE(pAttacker && pTarget);
	// Both entities go into the record's table, through which the saved handles find their
	// entities again on the read.
	SetEntityTable({pAttacker, pTarget});
	m_pData->m_GameInfo.fUseLandmark = 1;
	CTakeDamageInfo info(pAttacker, pAttacker, 12.5f, DMG_BLAST, 3);
	info.SetDamageForce(Vector(1, 2, 3));
	info.SetDamagePosition(Vector(10, 20, 30));
	info.SetReportedPosition(Vector(-10, -20, -30));
	info.SetAmmoType(2);
	CMultiDamage saved;
	// Begin sets the target and leaves the damage to Accumulate: one call with 12.5 gives the 12.5
	// expected below, where counting it twice would give 25.
	saved.Begin(info, pTarget);
	saved.Accumulate(info);

	CSave save(m_pData);
	save.WriteAll(&saved, &CMultiDamage::m_DataMap);
	// Loaded where the landmark lies 100 units further along x.
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(100, 0, 0);
	Rewind();
	CMultiDamage restored;
	CRestore restore(m_pData);
	// The read goes through the same map as the write and returns 1 on success; after a failure
	// the comparisons below would mean nothing.
	ASSERT_EQ(restore.ReadAll(&restored, &CMultiDamage::m_DataMap), 1);

	EXPECT_EQ(restored.GetDamageForce(), Vector(1, 2, 3)) << "a force is no position";
	// Only the positions take the landmark's offset, which was set after the save: x goes from 10
	// to 110 and from -10 to 90, while y and z stay.
	EXPECT_EQ(restored.GetDamagePosition(), Vector(110, 20, 30));
	EXPECT_EQ(restored.GetReportedPosition(), Vector(90, -20, -30));
	EXPECT_EQ(restored.GetInflictor(), pAttacker);
	EXPECT_EQ(restored.GetAttacker(), pAttacker);
	EXPECT_EQ(restored.GetDamage(), 12.5f);
	// Compared with the accumulator that was saved, since these two values are its own work and
	// not set by the test.
	EXPECT_EQ(restored.GetMaxDamage(), saved.GetMaxDamage());
	EXPECT_EQ(restored.GetBaseDamage(), saved.GetBaseDamage());
	EXPECT_EQ(restored.GetDamageType(), DMG_BLAST);
	EXPECT_EQ(restored.GetCustomKillType(), 3);
	EXPECT_EQ(restored.GetAmmoType(), 2);
	EXPECT_EQ(restored.GetTarget(), pTarget);
	// The inherited damage fields are reached through this link, as the save and the read are
	// given the derived map alone.
	EXPECT_STREQ(CMultiDamage::m_DataMap.m_pBaseMap->m_pszClassName, "CTakeDamageInfo");
}

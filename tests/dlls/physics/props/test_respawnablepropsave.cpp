// A respawnable prop through a save and a load of the level: it keeps the
// place, angles and size it spawned with, and once broken goes back there to
// come back, not to the world's origin.
#include "../levelsaverecord.h"
#include "../propdatafixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/physics/props/physicsproprespawnable.h"
#include "game_shared/takedamageinfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Takes one prop through a save into a memory record and a load back. The record belongs to the
// fixture, and the test looks the prop up by name after the load instead of using its pointer from
// before the save.
class RespawnablePropSaveTest : public PropDataTest
{
protected:
	static constexpr int RECORD_SIZE = 1 << 20;

	void SetUp() override
	{
		PropDataTest::SetUp();
		m_pRecord = std::make_unique<levelsaverecord::CLevelSaveRecord>(RECORD_SIZE);
		WriteBoxModel("crate.mdl", "prop_data { health 0 }");
	}
	void TearDown() override
	{
		// Entities go first, while the record and the base fixture they were made under still
		// stand.
		gEntList.Clear();
		m_pRecord.reset();
		PropDataTest::TearDown();
	}
	static CPhysicsPropRespawnable *Find(const char *pszName)
	{
		// The cast is unchecked, so the name must belong to a respawnable prop; a name not found
		// stays null.
		return static_cast<CPhysicsPropRespawnable *>(gEntList.FindEntityByName(nullptr, pszName));
	}

	std::unique_ptr<levelsaverecord::CLevelSaveRecord> m_pRecord;
};
} // namespace

TEST_F(RespawnablePropSaveTest, ALoadedPropBreaksBackToWhereItSpawnedAndComesBackThere)
{
	auto *pProp = Spawn<CPhysicsPropRespawnable>("prop_physics_respawnable", {{"targetname", "crate"},
																			  {"model", "models/crate.mdl"},
																			  {"origin", "100 50 -990"},
																			  {"angles", "0 90 0"},
																			  {"RespawnTime", "5"}});
	ASSERT_NE(pProp, nullptr);
	ASSERT_NE(pProp->GetPhysicsObject(), nullptr);
	const Vector home(100, 50, -990);
	const QAngle homeAngles(0, 90, 0);
	const Vector mins = pProp->m_vecSpawnMins;
	const Vector maxs = pProp->m_vecSpawnMaxs;
	// With equal corners, such as two zero vectors, the size checks after the load would prove
	// little.
	ASSERT_NE(mins, maxs);
	// Moved off its spawn place, so a load that took the current origin for the home would give
	// -200 0 -990 and fail.
	const Vector moved(-200, 0, -990);
	pProp->Teleport(&moved, nullptr, nullptr);

	ASSERT_TRUE(m_pRecord->Save());
	m_pRecord->Load();
	CPhysicsPropRespawnable *pLoaded = Find("crate");
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_EQ(pLoaded->m_vecSpawnOrigin, home);
	EXPECT_EQ(pLoaded->m_angSpawnAngles, homeAngles);
	EXPECT_EQ(pLoaded->m_vecSpawnMins, mins);
	EXPECT_EQ(pLoaded->m_vecSpawnMaxs, maxs);

	pLoaded->Event_Killed(CTakeDamageInfo(pLoaded, pLoaded, 100.0f, 0));
	EXPECT_TRUE(pLoaded->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pLoaded->GetAbsOrigin(), home);
	EXPECT_EQ(pLoaded->GetAbsAngles(), homeAngles);
	// Called by hand, so the test need not wait out the 5 s of RespawnTime.
	pLoaded->Materialize();
	EXPECT_FALSE(pLoaded->IsEffectActive(EF_HIDDEN));
	ASSERT_NE(pLoaded->GetPhysicsObject(), nullptr);
	EXPECT_EQ(Origin(pLoaded->GetPhysicsObject()), home);
}

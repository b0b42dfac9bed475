// What other code asks of the physics world: the object of a named entity
// (with the warnings when the name is shared), and the mass-centre overrides
// waiting for the entity that builds its body.
#include "physicshookfixture.h"

#include "dlls/physics/environment/masscenteroverride.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "game_shared/keptrecords.h"
#include "interfaces/iqphysicskeys.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Runs its tests at developer level 1 and puts the earlier level back afterwards, since the level
// is shared by the whole process.
class PhysicsQueriesTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		m_nDeveloper = GetDeveloperLevel();
		SetDeveloperLevel(1);
	}
	void TearDown() override
	{
		// Undone in the reverse order of SetUp: the level first, then the base fixture.
		SetDeveloperLevel(m_nDeveloper);
		PhysicsHookTest::TearDown();
	}
	CBaseEntity *NamedBox(const char *pszName)
	{
		return Spawn("func_physbox", {{"model", "*1"}, {"targetname", pszName}});
	}
	// Counts the places where one text stands in another. The search goes on one character after
	// each hit, so overlapping hits count too: "aa" stands twice in "aaa".
	static int Count(const std::string &text, const std::string &what)
	{
		int count = 0;
		for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
			++count;
		return count;
	}

	int m_nDeveloper = 0;
};

// How many entities share the name, and how many warnings and "Found" lines one lookup must then
// print.
struct SharedNameCase
{
	int m_nEntities;
	int m_nWarnings;
	int m_nFoundLines;
};
} // namespace

TEST_F(PhysicsQueriesTest, ANamedObjectIsTheFirstEntitysAndASharedNameIsReported)
{
	// The second entity brings the one warning, and from the third on each adds a "Found" line:
	// four entities give one warning and 4 - 2 = 2 lines.
	const SharedNameCase cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 1}, {4, 1, 2}};
	for (const SharedNameCase &c : cases)
	{
		// Removes the boxes of the row before, which carry the same name and would raise the
		// counts.
		gEntList.Clear();
		CBaseEntity *pFirst = NamedBox("crate");
		for (int i = 1; i < c.m_nEntities; ++i)
			NamedBox("crate");
		// Opened after the boxes are spawned, so it holds the text of the lookup alone.
		testsupport::CSpewCapture capture;
		EXPECT_EQ(FindPhysicsObjectByName("crate"), pFirst->GetPhysicsObject()) << c.m_nEntities << " entities";
		const std::string text = capture.Text();
		EXPECT_EQ(Count(text, "Physics entity/constraint attached to more than one entity with the name crate!!!\n"),
				  c.m_nWarnings)
			<< text;
		EXPECT_EQ(Count(text, "Found func_physbox\n"), c.m_nFoundLines) << text;
	}
	// An empty name, a null name and a name that no entity carries all give null.
	EXPECT_EQ(FindPhysicsObjectByName(""), nullptr);
	EXPECT_EQ(FindPhysicsObjectByName(nullptr), nullptr);
	EXPECT_EQ(FindPhysicsObjectByName("nobody"), nullptr);
}

TEST_F(PhysicsQueriesTest, AnEntitysMassIsThatOfItsObjects)
{
	CBaseEntity *pBox = NamedBox("crate");
	ASSERT_NE(pBox->GetPhysicsObject(), nullptr);
	EXPECT_FLOAT_EQ(PhysGetEntityMass(pBox), pBox->GetPhysicsObject()->GetMass());
	EXPECT_GT(PhysGetEntityMass(pBox), 0.0f);
}

// Each override is consumed by the entity it names; it takes effect only when
// its offset from the entity is longer than 1/32 unit.
TEST_F(PhysicsQueriesTest, AMassCentreOverrideIsConsumedAndTakesEffectOnlyBeyondAThirtySecond)
{
	struct OverrideCase
	{
		Vector m_Origin;
		bool m_bTakesEffect;
	};
	// The box stands at (0, 0, 100), so the offsets are these origins less that point. The first
	// is exactly 1/32 long, which is not longer than the limit, so it has no effect. The last is
	// (0, 2, 1), about 2.24 units long, and has one.
	const OverrideCase cases[] = {
		{Vector(0.03125f, 0, 100), false}, {Vector(0, 0, 100), false}, {Vector(0.5f, 0, 100), true},
		{Vector(0, 2, 101), true}};
	CBaseEntity *pBox = Spawn("func_physbox", {{"model", "*1"}, {"targetname", "crate"}, {"origin", "0 0 100"}});
	for (const OverrideCase &c : cases)
	{
		masscenteroverride_t record;
		record.origin = c.m_Origin;
		record.iszName = pBox->GetEntityName();
		PhysAddMassCenterOverride(record);
		// Exactly one record waits because the row before consumed its own.
		ASSERT_EQ(PhysicsGameSystem().MassCenterOverrides().size(), 1u);

		// A new solid for each row, so a pointer set by one row cannot pass for the result of the
		// next.
		physsoliddesc_t solid;
		PhysApplyMassCenterOverride(pBox, nullptr, solid);
		EXPECT_TRUE(PhysicsGameSystem().MassCenterOverrides().empty()) << "consumed";
		// The offset is written into the solid in either case; what tells whether it takes effect
		// is the pointer in the params. For the first row the pointer stays null although x holds
		// 0.03125.
		EXPECT_EQ(solid.params.pMassCenterOverride != nullptr, c.m_bTakesEffect) << c.m_Origin.x;
		EXPECT_NEAR(solid.massCenterOverride.x, c.m_Origin.x, 1e-4f);
		EXPECT_NEAR(solid.massCenterOverride.z, c.m_Origin.z - 100.0f, 1e-4f);
	}
}

TEST_F(PhysicsQueriesTest, AnOverrideNamingNoEntityIsNotKeptAndOneForAnotherStays)
{
	masscenteroverride_t unnamed;
	// The record is left as constructed, with no name put in it.
	PhysAddMassCenterOverride(unnamed);
	EXPECT_TRUE(PhysicsGameSystem().MassCenterOverrides().empty());

	CBaseEntity *pBox = NamedBox("crate");
	CBaseEntity *pOther = NamedBox("barrel");
	masscenteroverride_t record;
	record.origin = Vector(4, 0, 0);
	record.iszName = pOther->GetEntityName();
	PhysAddMassCenterOverride(record);
	physsoliddesc_t solid;
	PhysApplyMassCenterOverride(pBox, nullptr, solid);
	EXPECT_EQ(solid.params.pMassCenterOverride, nullptr);
	EXPECT_EQ(PhysicsGameSystem().MassCenterOverrides().size(), 1u) << "waits for the barrel";
}

TEST_F(PhysicsQueriesTest, OverridesWhoseTargetNeverBuildsItsBodyAreNotKeptWithoutEnd)
{
	// A reference rather than a copy, so the sizes read below follow the list as it changes.
	const std::vector<masscenteroverride_t> &records = PhysicsGameSystem().MassCenterOverrides();
	// Goes past the limit several times over, and the extra 3 ends the run away from a multiple of
	// it.
	const int spawned = static_cast<int>(MAX_KEPT_RECORDS) * 4 + 3;
	for (int i = 0; i < spawned; ++i)
	{
		Spawn("info_mass_center", {{"target", "no_such_body"}, {"origin", "0 0 100"}});
		// Frees the entities already marked for deletion in each round, so they do not pile up
		// during the loop.
		gEntList.CleanupDeleteList();
		ASSERT_LE(records.size(), MAX_KEPT_RECORDS) << i;
	}
	Spawn("info_mass_center", {{"target", "crate"}, {"origin", "0.5 0 100"}});
	// Taken after the crate's record is added, when the list may already be at its limit; building
	// the crate must then take away exactly one.
	const size_t waiting = records.size();
	NamedBox("crate");
	EXPECT_EQ(records.size(), waiting - 1) << "the newest record still reaches its body";
	// The size alone would also fall by one if some other record had gone, so this makes sure that
	// the crate's own is the one missing.
	EXPECT_TRUE(std::none_of(records.begin(), records.end(), [](const masscenteroverride_t &record) {
		return std::string(STRING(record.iszName)) == "crate";
	}));
}

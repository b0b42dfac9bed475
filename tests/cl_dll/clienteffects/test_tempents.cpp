// The temporary-entity manager's records of muzzle flashes, shells and sparks:
// animation events ask for them every time a sequence passes one, so a long
// game keeps only the newest of them.
#include "cl_dll/clienteffects/tempents.h"
#include "game_shared/keptrecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

namespace
{
// Fills the shared temporary-entity manager with more requests than its cap and checks which
// records remain. The manager is one object for the whole process, so its list is emptied before
// and after each test.
class TempEntRecordsTest : public ::testing::Test
{
protected:
	void SetUp() override { TempEnts().ClearEffectRecords(); }
	void TearDown() override { TempEnts().ClearEffectRecords(); }
};

TEST_F(TempEntRecordsTest, EveryKindOfRecordStaysWithinTheCapAndKeepsTheNewest)
{
	const Vector origin(1.0f, 2.0f, 3.0f);
	const QAngle angles(0.0f, 90.0f, 0.0f);
	const struct
	{
		const char *m_pszKind;
		std::function<void(int)> m_Ask;
	} kinds[] = {
		{"muzzleflash", [&](int n) { TempEnts().MuzzleFlashAt(origin, angles, n, 1, false); }},
		{"muzzleflash_attached", [&](int n) { TempEnts().MuzzleFlashOnAttachment(n, 1, 1, true); }},
		{"shell", [&](int n) { TempEnts().EjectShell(origin, angles, angles, n); }},
		{"sparks", [&](int n) { TempEnts().SparkBurst(origin, n, 1, Vector(0.0f, 0.0f, 1.0f)); }},
	};
	// More than four times the cap, so old records have to go again and again; n is passed as each
	// request's type, which makes the last one asked - 1.
	const int asked = static_cast<int>(MAX_KEPT_RECORDS) * 4 + 3;
	for (const auto &kind : kinds)
	{
		// The types start again at 0 for each kind, so leftovers of the kind before would break
		// the run checked below.
		TempEnts().ClearEffectRecords();
		for (int n = 0; n < asked; ++n)
			kind.m_Ask(n);
		const auto &records = TempEnts().Effects();
		EXPECT_LE(records.size(), MAX_KEPT_RECORDS) << kind.m_pszKind;
		ASSERT_FALSE(records.empty()) << kind.m_pszKind;
		EXPECT_EQ(records.back().m_Kind, kind.m_pszKind);
		EXPECT_EQ(records.back().m_nType, asked - 1) << kind.m_pszKind << ": the newest is kept";
		for (size_t i = 1; i < records.size(); ++i)
			EXPECT_EQ(records[i].m_nType, records[i - 1].m_nType + 1) << kind.m_pszKind << ": in order, none lost between";
	}
}
} // namespace

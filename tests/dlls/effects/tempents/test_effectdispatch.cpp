// A run of named effects sends what its effects sent one at a time send: the
// same records, in order, to the same players, the suppressed host left out.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/tempents/teeffectdispatch.h"
#include "dlls/entities/tempentcapture.h"
#include "engine/services/networkstringtable.h"
#include "game_shared/effectdispatch.h"
#include "ostrum0/dbg.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
using SentEffect = std::pair<std::vector<int>, std::vector<std::string>>;

// Compares two readings of the temporary-entity log: one taken while each effect record goes out
// by its own DispatchEffect call, the other while the whole vector goes through DispatchEffects.
// SentBy turns the log entries that an action adds into pairs of recipients and values, so one
// equality check covers content, order and audience. Records feeds the same three distinct inputs
// to both sides. The suppressed host, the name table and the developer level are global, so the
// tests that change them also put them back.
class EffectDispatchRunTest : public EffectsPlayerTest
{
protected:
	// The recipients and values of each temporary entity the action sends.
	template <class Action> std::vector<SentEffect> SentBy(Action action)
	{
		// The log keeps what earlier actions sent, so only entries from this index on belong to
		// the action.
		const size_t before = Log().size();
		action();
		std::vector<SentEffect> sent;
		for (size_t i = before; i < Log().size(); ++i)
			sent.emplace_back(Log()[i].m_Recipients, Log()[i].m_Values);
		return sent;
	}

	static std::vector<CEffectData> Records()
	{
		std::vector<CEffectData> records(3);
		for (size_t i = 0; i < records.size(); ++i)
		{
			// The values grow with the index so that a repeated or swapped record shows in the
			// comparison: record 1 has the origin (100, -50, 9), the normal (0, 1/3, 1) and the
			// scale 1.25.
			const float f = static_cast<float>(i);
			records[i].m_vOrigin = Vector(100.0f * f, -50.0f, 8.0f + f);
			records[i].m_vNormal = Vector(0.0f, f / 3.0f, 1.0f);
			records[i].m_flScale = 0.25f + f;
		}
		return records;
	}

	// Gives the effect names a table.
	CTempEntCapture m_Capture;
};

TEST_F(EffectDispatchRunTest, ARunSendsWhatItsEffectsSendOneAtATime)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nPlayers;
		bool m_bHost;
	};
	const Case cases[] = {
		{"single player", 1, false},
		{"single player, its host suppressed", 1, true},
		{"two players", 2, false},
		{"two players, the first suppressed", 2, true},
	};
	const std::vector<CEffectData> records = Records();
	for (const Case &c : cases)
	{
		// Each case starts from an empty entity list, so its first player gets index 1 again,
		// which the expected recipients below rely on.
		gEntList.Clear();
		m_Players.clear();
		AddPlayers(c.m_nPlayers);
		IPredictionSystem::SetSuppressedHost(c.m_bHost ? m_Players[0] : nullptr);
		const std::vector<SentEffect> single = SentBy([&] {
			for (const CEffectData &data : records)
				DispatchEffect("TestRunEffect", data);
		});
		const std::vector<SentEffect> run = SentBy([&] { DispatchEffects("TestRunEffect", records); });
		EXPECT_EQ(run, single) << c.m_pszWhat;
		// Two equally wrong logs would still compare equal, so the one-player cases are also held
		// to fixed results: three sends to player 1, or none when that player is suppressed.
		if (c.m_nPlayers == 1)
		{
			const std::vector<int> expected = c.m_bHost ? std::vector<int>{} : std::vector<int>{1};
			ASSERT_EQ(run.size(), c.m_bHost ? 0u : records.size()) << c.m_pszWhat;
			for (const SentEffect &effect : run)
				EXPECT_EQ(effect.first, expected) << c.m_pszWhat;
		}
		IPredictionSystem::SetSuppressedHost(nullptr);
	}
}

TEST_F(EffectDispatchRunTest, ARunWithoutANameIndexWarnsAsItsEffectsDoOneAtATime)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bTable;
		bool m_bHost;
		const char *m_pszWarning;
		int m_nWarnings;
	};
	// A run of three effects, then the same three one at a time.
	const Case cases[] = {
		{"no table: each effect dropped with its warning", false, false, "dropped before", 3},
		{"no table, the one player suppressed: nothing said", false, true, "dropped before", 0},
		{"a full table: said once", true, false, "no room for the effect name", 1},
	};
	AddPlayers(1);
	const std::vector<CEffectData> records = Records();
	const int previousLevel = GetDeveloperLevel();
	SetDeveloperLevel(1);
	for (const Case &c : cases)
	{
		int tick = 0;
		// The table has room for one name and the filler takes it, so "TestRunEffect" can get no
		// index.
		CNetworkStringTable fullTable(0, "EffectDispatch", 1, &tick);
		fullTable.AddString("TestFillEffect");
		IQStringTable *pPreviousTable = g_pEffectDispatchTable;
		IPredictionSystem::SetSuppressedHost(c.m_bHost ? m_Players[0] : nullptr);
		auto said = [&](auto action) {
			// Set anew before each action, because the full-table warning is said once per table
			// set: the run and the single sends each expect their own count of 1.
			SetEffectDispatchTable(c.m_bTable ? &fullTable : nullptr);
			testsupport::CSpewCapture spew;
			EXPECT_TRUE(SentBy(action).empty()) << c.m_pszWhat;
			return testsupport::CountOf(spew.Text(), c.m_pszWarning);
		};
		const int run = said([&] { DispatchEffects("TestRunEffect", records); });
		const int single = said([&] {
			for (const CEffectData &data : records)
				DispatchEffect("TestRunEffect", data);
		});
		// fullTable dies at the end of this iteration, so the global pointer must leave it first.
		SetEffectDispatchTable(pPreviousTable);
		IPredictionSystem::SetSuppressedHost(nullptr);
		EXPECT_EQ(run, c.m_nWarnings) << c.m_pszWhat;
		EXPECT_EQ(single, c.m_nWarnings) << c.m_pszWhat;
	}
	SetDeveloperLevel(previousLevel);
}

TEST_F(EffectDispatchRunTest, AnEmptyRunOrNoNameSendsNothing)
{
	AddPlayers(1);
	const std::vector<CEffectData> records = Records();
	EXPECT_TRUE(SentBy([&] { DispatchEffects("TestRunEffect", {}); }).empty());
	EXPECT_TRUE(SentBy([&] { DispatchEffects(nullptr, records); }).empty());
}
} // namespace

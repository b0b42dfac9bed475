// The temporary-entity system's prediction rule: the suppressed host is left
// out of the filter unless the filter is exempt or filtering is disabled, and
// nothing is sent (the kind keeping its values) when nobody is left.
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "support/tempentityvalues.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class TempEntsSystemTest : public EffectsPlayerTest
{
protected:
	void TearDown() override
	{
		IPredictionSystem::SetSuppressedHost(nullptr);
		EffectsPlayerTest::TearDown();
	}

	// Sends a world decal of the index to every player; the recipients of each
	// decal logged since, and the index of the last one.
	std::vector<std::vector<int>> SendDecal(int index, bool bExempt)
	{
		const size_t before = Log().size();
		CBroadcastRecipientFilter filter;
		filter.SetPredictionExempt(bExempt);
		g_TempEnts->WorldDecal(filter, 0.0f, Vector(1, 2, 3), index);
		std::vector<std::vector<int>> recipients;
		for (size_t i = before; i < Log().size(); ++i)
			recipients.push_back(Log()[i].m_Recipients);
		return recipients;
	}
};

TEST_F(TempEntsSystemTest, TheSuppressedHostIsLeftOutUnlessExemptOrFilteringIsOff)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nPlayers;
		bool m_bHost;
		bool m_bExempt;
		bool m_bDisabled;
		std::vector<std::vector<int>> m_Expected;
	};
	const Case cases[] = {
		{"no host", 2, false, false, false, {{1, 2}}},
		{"the host alone", 1, true, false, false, {}},
		{"the host and a second player", 2, true, false, false, {{2}}},
		{"an exempt filter", 2, true, true, false, {{1, 2}}},
		{"filtering disabled", 2, true, false, true, {{1, 2}}},
	};
	for (const Case &c : cases)
	{
		gEntList.Clear();
		m_Players.clear();
		AddPlayers(c.m_nPlayers);
		IPredictionSystem::SetSuppressedHost(c.m_bHost ? m_Players[0] : nullptr);
		if (c.m_bDisabled)
			g_TempEnts->DisableFilter();
		EXPECT_EQ(SendDecal(7, c.m_bExempt), c.m_Expected) << c.m_pszWhat;
		if (c.m_bDisabled)
			g_TempEnts->EnableFilter();
		IPredictionSystem::SetSuppressedHost(nullptr);
	}
}

TEST_F(TempEntsSystemTest, ASuppressedSendLeavesTheKindAsItWasAndTheFilterEmptied)
{
	AddPlayers(1);
	CBroadcastRecipientFilter first;
	g_TempEnts->WorldDecal(first, 0.0f, Vector(4, 5, 6), 11);
	IPredictionSystem::SetSuppressedHost(m_Players[0]);
	CBroadcastRecipientFilter hostOnly;
	g_TempEnts->WorldDecal(hostOnly, 0.0f, Vector(40, 50, 60), 22);
	EXPECT_EQ(hostOnly.GetRecipientCount(), 0) << "the caller's filter is changed in place";
	IPredictionSystem::SetSuppressedHost(nullptr);

	// The kind's values are those of the first decal: sending it as it is shows them.
	const size_t before = Log().size();
	CBroadcastRecipientFilter everyone;
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind; pKind = pKind->GetNext())
	{
		if (std::string(pKind->GetName()) == "World Decal")
			pKind->Create(everyone, 0.0f);
	}
	ASSERT_EQ(Log().size(), before + 1);
	const auto values = testsupport::TempEntityValues(Log().back().m_Values);
	EXPECT_EQ(values.at("m_vecOrigin"), "(4 5 6)");
	EXPECT_EQ(values.at("m_nIndex"), "11");
}

TEST_F(TempEntsSystemTest, EverySystemOnTheListTakesTheSuppressedHost)
{
	AddPlayers(1);
	IPredictionSystem::SetSuppressedHost(m_Players[0]);
	EXPECT_EQ(g_TempEnts->GetSuppressHost(), m_Players[0]);
	g_TempEnts->DisableFilter();
	EXPECT_EQ(g_TempEnts->GetSuppressHost(), nullptr) << "none while filtering is disabled";
	EXPECT_TRUE(g_TempEnts->IsFilteringDisabled());
	g_TempEnts->EnableFilter();
	IPredictionSystem::SetSuppressedHost(nullptr);
	EXPECT_EQ(g_TempEnts->GetSuppressHost(), nullptr);
}

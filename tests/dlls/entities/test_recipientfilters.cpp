// Recipient filters: who a message reaches in single player and multiplayer,
// by the engine's visible and audible sets, by a sound's reach, by team, and
// under the prediction rules.
#include "playertestfixture.h"
#include "soundscriptfixture.h"

#include "dlls/gameinterface/filterprediction.h"
#include "dlls/gameinterface/recipientfilter.h"

#include <utility>
#include <vector>

namespace
{
// Lists the filter's entity indices in slot order, keeping repeats, so the tests can check the
// order of recipients and duplicates as well as who is included.
std::vector<int> Recipients(const CRecipientFilter &filter)
{
	std::vector<int> indices;
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		indices.push_back(filter.GetRecipientIndex(slot));
	return indices;
}

class RecipientFilterTest : public PlayerTest
{
protected:
	// The suppressed host is static and would carry over into the next test, so it is cleared
	// before the base fixture takes its players down.
	void TearDown() override
	{
		CRecipientFilterPrediction::SetSuppressedHost(nullptr);
		PlayerTest::TearDown();
	}
};
} // namespace

TEST_F(RecipientFilterTest, SinglePlayerSeesAndHearsEverywhere)
{
	AddPlayers(1);
	// In single player the position makes no difference: the one player is in both sets, and
	// removing by visibility from the same point empties the filter.
	const Vector farAway(100000.0f, -5000.0f, 300.0f);
	EXPECT_EQ(Recipients(CPVSFilter(farAway)), std::vector<int>{1});
	EXPECT_EQ(Recipients(CPASFilter(farAway)), std::vector<int>{1});

	CBroadcastRecipientFilter filter;
	filter.RemoveRecipientsByPVS(farAway);
	EXPECT_EQ(filter.GetRecipientCount(), 0);
	// A slot past the end gives -1, not an entity index.
	EXPECT_EQ(filter.GetRecipientIndex(0), -1);
}

TEST_F(RecipientFilterTest, MultiplayerTakesTheEnginesVisibleAndAudibleSets)
{
	AddPlayers(3);
	// The disconnected client drops out of the engine's sets, but its player entity remains, so
	// the broadcast filter still lists 2. Removing the visible players 1 and 3 then leaves just
	// that one.
	EngineServer().Clients().Disconnect(2);
	const Vector origin(10.0f, 20.0f, 30.0f);
	EXPECT_EQ(Recipients(CPVSFilter(origin)), (std::vector<int>{1, 3}));
	EXPECT_EQ(Recipients(CPASFilter(origin)), (std::vector<int>{1, 3}));

	CBroadcastRecipientFilter filter;
	ASSERT_EQ(Recipients(filter), (std::vector<int>{1, 2, 3}));
	filter.RemoveRecipientsByPVS(origin);
	EXPECT_EQ(Recipients(filter), std::vector<int>{2});
}

TEST_F(RecipientFilterTest, AttenuationLimitsTheReachOfASound)
{
	// Levels up to 50 are held at 4; above that the attenuation is 20 / (level - 50), so 51 gives
	// 20 and 70 gives 1.
	EXPECT_FLOAT_EQ(CPASAttenuationFilter::AttenuationForSoundLevel(0), 4.0f);
	EXPECT_FLOAT_EQ(CPASAttenuationFilter::AttenuationForSoundLevel(50), 4.0f);
	EXPECT_FLOAT_EQ(CPASAttenuationFilter::AttenuationForSoundLevel(51), 20.0f);
	EXPECT_FLOAT_EQ(CPASAttenuationFilter::AttenuationForSoundLevel(70), 1.0f);

	AddPlayers(4);
	CBaseEntity *pSource = Create("info_landmark");
	pSource->SetAbsOrigin(Vector(0, 0, 0));
	// The reach is 2000 / attenuation: 500 units at level 50 and 2000 at level 70. The distances
	// lie one unit on either side of each limit.
	const float distances[] = {499.0f, 501.0f, 1999.0f, 2001.0f};
	for (size_t i = 0; i < m_Players.size(); ++i)
		m_Players[i]->SetAbsOrigin(Vector(distances[i], 0.0f, 0.0f));

	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, 50)), std::vector<int>{1});
	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, 70)), (std::vector<int>{1, 2, 3}));
	// A float argument is an attenuation, not a sound level. Zero means no limit, whereas level 0
	// would mean attenuation 4 and reach only the first player.
	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, 0.0f)), (std::vector<int>{1, 2, 3, 4}));
	// A name the sound scripts do not hold sounds at the normal level (75): 2500 units.
	m_Players[3]->SetAbsOrigin(Vector(0.0f, 2501.0f, 0.0f));
	// Level 75 gives 20 / 25 = 0.8, and 2000 / 0.8 = 2500, so the fourth player is first one unit
	// outside and then one unit inside.
	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, "Ambient.Unknown")), (std::vector<int>{1, 2, 3}));
	m_Players[3]->SetAbsOrigin(Vector(0.0f, 2499.0f, 0.0f));
	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, "Ambient.Unknown")), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(RecipientFilterTest, ASoundNamesReachFollowsItsScriptedLevel)
{
	// The scripts must be loaded before any filter is built from a name, because the level is
	// looked up through them.
	CScopedSoundScripts scripts({}, "\"Ambient.Quiet\" { \"wave\" \"quiet.wav\" \"soundlevel\" \"SNDLVL_50dB\" }\n"
									"\"Ambient.Loud\" { \"wave\" \"loud.wav\" \"soundlevel\" \"SNDLVL_60dB\" }\n");
	AddPlayers(4);
	CBaseEntity *pSource = Create("info_landmark");
	pSource->SetAbsOrigin(Vector(0, 0, 0));
	const float distances[] = {499.0f, 501.0f, 1999.0f, 2001.0f};
	for (size_t i = 0; i < m_Players.size(); ++i)
		m_Players[i]->SetAbsOrigin(Vector(distances[i], 0.0f, 0.0f));
	// Level 60 gives attenuation 20 / 10 = 2 and so 1000 units, which takes in the players at 499
	// and 501 but not the one at 1999.
	const std::pair<const char *, std::vector<int>> cases[] = {
		{"Ambient.Quiet", {1}},		// 500 units
		{"Ambient.Loud", {1, 2}},	// 1000 units
		{"Ambient.Unknown", {1, 2, 3, 4}}, // the normal level: 2500 units
	};
	for (const auto &[pszName, expected] : cases)
		EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, pszName)), expected) << pszName;
}

TEST_F(RecipientFilterTest, AttenuationDoesNothingInSinglePlayer)
{
	AddPlayers(1);
	CBaseEntity *pSource = Create("info_landmark");
	// Level 140 reaches about 9000 units by the multiplayer rule, so at 90000 the player would be
	// dropped if distance counted here.
	m_Players[0]->SetAbsOrigin(Vector(90000.0f, 0.0f, 0.0f));
	EXPECT_EQ(Recipients(CPASAttenuationFilter(pSource, 140)), std::vector<int>{1});
}

TEST_F(RecipientFilterTest, PlayersCountOnceAndOnlyPlayersCount)
{
	AddPlayers(2);
	CRecipientFilter filter;
	// The repeat, the entity that is not a player and the null are each ignored. Removing a player
	// who is not listed does nothing either.
	filter.AddRecipient(m_Players[1]);
	filter.AddRecipient(m_Players[1]);
	filter.AddRecipient(Create("info_landmark"));
	filter.AddRecipient(nullptr);
	EXPECT_EQ(Recipients(filter), std::vector<int>{2});
	filter.RemoveRecipient(m_Players[0]);
	EXPECT_EQ(Recipients(filter), std::vector<int>{2});

	filter.AddAllPlayers();
	// The list is started afresh: appending to the existing 2 would have given 2, 1.
	EXPECT_EQ(Recipients(filter), (std::vector<int>{1, 2}));
	EXPECT_EQ(Recipients(CSingleUserRecipientFilter(m_Players[0])), std::vector<int>{1});
	EXPECT_FALSE(CBroadcastRecipientFilter().IsReliable());
	EXPECT_TRUE(CReliableBroadcastRecipientFilter().IsReliable());
}

TEST_F(RecipientFilterTest, CopyFromAppendsAndTakesTheFlags)
{
	AddPlayers(3);
	CRecipientFilter other;
	other.AddRecipient(m_Players[0]);
	other.AddRecipient(m_Players[2]);
	other.MakeReliable();
	other.MakeInitMessage();
	other.SetPredictionExempt(true);

	CRecipientFilter filter;
	filter.AddRecipient(m_Players[2]);
	filter.CopyFrom(other);
	// Copying appends without looking for duplicates, unlike AddRecipient, so player 3 appears
	// twice.
	EXPECT_EQ(Recipients(filter), (std::vector<int>{3, 1, 3}));
	EXPECT_TRUE(filter.IsReliable());
	EXPECT_TRUE(filter.IsInitMessage());
	EXPECT_TRUE(filter.IsPredictionExempt());
	// The source never turned the prediction rules on, so the copy does not have them either.
	EXPECT_FALSE(filter.IsUsingPredictionRules());
}

TEST_F(RecipientFilterTest, PredictionRulesLeaveOutThePlayerWhoseCommandsRun)
{
	AddPlayers(3);
	CRecipientFilterPrediction::SetSuppressedHost(m_Players[1]);

	CBroadcastRecipientFilter filter;
	// Turning the rules on removes the suppressed host already listed, and later additions skip it
	// too.
	filter.UsePredictionRules();
	EXPECT_EQ(Recipients(filter), (std::vector<int>{1, 3}));
	filter.AddRecipient(m_Players[1]);
	filter.AddAllPlayers();
	EXPECT_EQ(Recipients(filter), (std::vector<int>{1, 3}));

	// While disabled, the rules let the host in. It goes to the end of the list, and a filter that
	// turns the rules on now keeps everyone. Each PushDisable needs its PopDisable, or later
	// filters would go on including the host.
	CRecipientFilterPrediction::PushDisable();
	filter.AddRecipient(m_Players[1]);
	EXPECT_EQ(Recipients(filter), (std::vector<int>{1, 3, 2}));
	CRecipientFilter disabled;
	disabled.AddAllPlayers();
	disabled.UsePredictionRules();
	EXPECT_EQ(Recipients(disabled), (std::vector<int>{1, 2, 3}));
	CRecipientFilterPrediction::PopDisable();

	// A filter that has not asked for the rules still reaches the suppressed host.
	CBroadcastRecipientFilter withoutRules;
	EXPECT_EQ(Recipients(withoutRules), (std::vector<int>{1, 2, 3}));
}

TEST_F(RecipientFilterTest, TeamFilterTakesThePlayersOfOneTeam)
{
	AddPlayers(3);
	m_Players[0]->ChangeTeam(2);
	m_Players[2]->ChangeTeam(2);
	m_Players[1]->ChangeTeam(3);
	// The second argument makes the filter reliable; without it the filter is unreliable.
	CTeamRecipientFilter team(2, true);
	EXPECT_EQ(Recipients(team), (std::vector<int>{1, 3}));
	EXPECT_TRUE(team.IsReliable());
	EXPECT_FALSE(CTeamRecipientFilter(3).IsReliable());
	EXPECT_EQ(Recipients(CTeamRecipientFilter(3)), std::vector<int>{2});
}

TEST_F(RecipientFilterTest, BitMasksAddAndRemoveTheirPlayers)
{
	AddPlayers(3);
	CPlayerBitVec bits;
	bits.Set(0);
	bits.Set(2);
	// Bit n stands for the player with entity index n + 1. Bit 40 has no player behind it and is
	// skipped.
	bits.Set(40);
	CRecipientFilter filter;
	filter.AddPlayersFromBitMask(bits);
	EXPECT_EQ(Recipients(filter), (std::vector<int>{1, 3}));
	CPlayerBitVec first;
	first.Set(0);
	filter.RemovePlayersFromBitMask(first);
	EXPECT_EQ(Recipients(filter), std::vector<int>{3});
}

TEST(PlayerBitScan, FindsTheNextSetBit)
{
	CPlayerBitVec bits;
	EXPECT_EQ(FindNextSetPlayerBit(bits, 0), -1);
	bits.Set(5);
	bits.Set(70);
	bits.Set(255);
	// The search includes the starting bit, so 5 finds 5, and it goes on past empty stretches, as
	// from 6 to 70. A start beyond the last bit, such as 300, gives -1.
	const std::pair<int, int> cases[] = {{0, 5}, {5, 5}, {6, 70}, {64, 70}, {71, 255}, {224, 255}, {255, -1}, {300, -1}};
	for (const auto &[start, expected] : cases)
		EXPECT_EQ(FindNextSetPlayerBit(bits, start), expected) << "from " << start;
}

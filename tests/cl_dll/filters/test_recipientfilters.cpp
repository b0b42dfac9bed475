// Client recipient filters: the local player is the one recipient there can
// be, and while prediction re-runs a command with events suppressed, filters
// under the prediction rules leave it out.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/prediction/predictable/predictionstatus.h"
#include "game_shared/predictionsystem.h"

namespace
{
using namespace clientsimtest;

// One switch drives both answers: inside prediction, the command is always reported as a repeat
// and never as its first run.
class CSwitchedPredictionStatus final : public IPredictionStatus
{
public:
	bool InPrediction() override { return m_bInPrediction; }
	bool IsFirstTimePredicted() override { return !m_bInPrediction; }
	int GetIncomingPacketNumber() override { return 0; }
	bool GetRunningCommand(int &, int &) override { return false; }

	bool m_bInPrediction = false;
};

class RecipientFilterTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		SetPredictionStatus(&m_Status);
	}
	void TearDown() override
	{
		// Suppression is global state, and the installed status points at a member of this
		// fixture. Both are undone here so that later tests see neither.
		IPredictionSystem::SuppressEvents(false);
		SetPredictionStatus(nullptr);
		ClientSimTest::TearDown();
	}
	// Inside prediction, with events suppressed as on a command's second run.
	void ReRunningACommand()
	{
		// Both settings are needed, since suppression outside prediction leaves a filter
		// unchanged.
		m_Status.m_bInPrediction = true;
		IPredictionSystem::SuppressEvents(true);
	}

	CSwitchedPredictionStatus m_Status;
};

// Copies the player indices in slot order, so a test can compare the whole list and notice
// duplicates.
std::vector<int> Recipients(const C_RecipientFilter &filter)
{
	std::vector<int> recipients;
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		recipients.push_back(filter.GetRecipientIndex(slot));
	return recipients;
}

TEST_F(RecipientFilterTest, WithoutALocalPlayerEveryFilterStaysEmpty)
{
	// A player entity at the local player's index that is not the local player.
	C_TouchCounter *pOther = Networked<C_TouchCounter>(m_EngineClient.m_nLocalPlayer);
	pOther->m_bIsPlayer = true;
	CLocalPlayerFilter local;
	CPASFilter pas(Vector(0, 0, 0));
	CPASAttenuationFilter attenuation(pOther, 0.8f);
	C_RecipientFilter filter;
	filter.AddLocalPlayer();
	filter.AddRecipientsByPVS(Vector(0, 0, 0));
	CPlayerBitVec bits;
	// Bit 0 stands for player index 1. With no local player, even the matching bit adds nobody.
	bits.Set(0);
	filter.AddPlayersFromBitMask(bits);
	const std::vector<const C_RecipientFilter *> filters = {&local, &pas, &attenuation, &filter};
	for (const C_RecipientFilter *pFilter : filters)
		EXPECT_EQ(pFilter->GetRecipientCount(), 0);
}

TEST_F(RecipientFilterTest, OnlyTheLocalPlayerIsAddedAndOnlyOnce)
{
	C_BasePlayer *pLocal = MakeLocalPlayer();
	C_TouchCounter *pOther = Networked<C_TouchCounter>(2);
	pOther->m_bIsPlayer = true;

	C_RecipientFilter filter;
	// Being a player is not enough: an entity other than the local player is silently refused.
	filter.AddRecipient(pOther);
	EXPECT_EQ(filter.GetRecipientCount(), 0);
	// Three additions by two routes leave a single entry, because an existing recipient is not
	// added again.
	filter.AddRecipient(pLocal);
	filter.AddRecipient(pLocal);
	filter.AddLocalPlayer();
	EXPECT_EQ(Recipients(filter), std::vector<int>{1});

	CSingleUserRecipientFilter single(pLocal);
	// A null player is accepted and gives an empty filter.
	CSingleUserRecipientFilter none(nullptr);
	CLocalPlayerFilter local;
	// The filter is built around another entity, but it still holds the local player and not the
	// entity it was made for.
	CPASAttenuationFilter attenuation(pOther, 0.8f);
	EXPECT_EQ(Recipients(single), std::vector<int>{1});
	EXPECT_EQ(none.GetRecipientCount(), 0);
	EXPECT_EQ(Recipients(local), std::vector<int>{1});
	EXPECT_EQ(Recipients(attenuation), std::vector<int>{1});

	filter.RemoveRecipient(pLocal);
	filter.RemoveRecipient(nullptr);
	EXPECT_EQ(filter.GetRecipientCount(), 0);
}

TEST_F(RecipientFilterTest, BitMaskAddsTheLocalPlayerByItsBit)
{
	MakeLocalPlayer();
	CPlayerBitVec bits;
	// Bits are counted from zero and player indices from one, so bit 1 means player 2, who is not
	// local. Adding bit 0 then brings in player 1, while the other bit is still ignored.
	bits.Set(1);
	C_RecipientFilter filter;
	filter.AddPlayersFromBitMask(bits);
	EXPECT_EQ(filter.GetRecipientCount(), 0);
	bits.Set(0);
	filter.AddPlayersFromBitMask(bits);
	EXPECT_EQ(Recipients(filter), std::vector<int>{1});
}

TEST_F(RecipientFilterTest, SlotsOutsideTheListAnswerMinusOne)
{
	MakeLocalPlayer();
	CLocalPlayerFilter filter;
	// With one recipient, slot 0 is the only valid one and slot 1 is the first past the end. The
	// answer -1 cannot be mistaken for a player index.
	for (int slot : {-1, 1, 2, 1000})
		EXPECT_EQ(filter.GetRecipientIndex(slot), -1) << slot;
	EXPECT_EQ(filter.GetRecipientIndex(0), 1);
}

TEST_F(RecipientFilterTest, PredictionRuleOutsidePredictionChangesNothing)
{
	C_BasePlayer *pLocal = MakeLocalPlayer();
	// Events are suppressed but no prediction is running, so the request for prediction rules is
	// not even recorded and later additions work as usual.
	IPredictionSystem::SuppressEvents(true);
	C_RecipientFilter filter;
	filter.UsePredictionRules();
	EXPECT_FALSE(filter.IsUsingPredictionRules());
	filter.AddRecipient(pLocal);
	EXPECT_EQ(Recipients(filter), std::vector<int>{1});
}

TEST_F(RecipientFilterTest, SuppressedReRunEmptiesTheFilterAndRefusesAdditions)
{
	C_BasePlayer *pLocal = MakeLocalPlayer();
	// The filter is filled before the rerun begins, so turning the rules on has to remove a
	// recipient already present as well as refuse new ones.
	CLocalPlayerFilter filter;
	ReRunningACommand();
	filter.UsePredictionRules();
	EXPECT_TRUE(filter.IsUsingPredictionRules());
	EXPECT_EQ(filter.GetRecipientCount(), 0);
	filter.AddRecipient(pLocal);
	filter.AddLocalPlayer();
	EXPECT_EQ(filter.GetRecipientCount(), 0);

	// The first run of a command keeps the local player.
	IPredictionSystem::SuppressEvents(false);
	// The status still reports a repeated command here. Lifting the suppression is enough to keep
	// the player, so it is suppression that decides.
	CLocalPlayerFilter firstRun;
	firstRun.UsePredictionRules();
	EXPECT_EQ(Recipients(firstRun), std::vector<int>{1});
}

TEST_F(RecipientFilterTest, PushedSuppressionCountsAsSuppressed)
{
	C_BasePlayer *pLocal = MakeLocalPlayer();
	m_Status.m_bInPrediction = true;
	// Suppression can also be pushed and popped, apart from the flag used by the other tests, and
	// the filter has to respect both.
	RecipientFilterPredictionSystem().PushSuppressEvents();
	C_RecipientFilter filter;
	filter.UsePredictionRules();
	filter.AddRecipient(pLocal);
	EXPECT_EQ(filter.GetRecipientCount(), 0);
	RecipientFilterPredictionSystem().PopSuppressEvents();
	// The same filter accepts the player after the pop, so suppression is checked at each addition
	// and not fixed when the rules were turned on.
	filter.AddRecipient(pLocal);
	EXPECT_EQ(Recipients(filter), std::vector<int>{1});
}

TEST_F(RecipientFilterTest, AFilterIsUnreliableUntilMadeReliable)
{
	MakeLocalPlayer();
	CLocalPlayerFilter filter;
	EXPECT_FALSE(filter.IsReliable());
	filter.MakeReliable();
	EXPECT_TRUE(filter.IsReliable());
	EXPECT_EQ(Recipients(filter), std::vector<int>{1}) << "the recipients stay as they were";
}

TEST_F(RecipientFilterTest, CopyTakesFlagsAndAppendsRecipients)
{
	MakeLocalPlayer();
	CLocalPlayerFilter source;
	source.MakeReliable();
	source.SetInitMessage(true);
	source.SetPredictionExempt(true);
	// The target already holds the local player before the copy. Copying appends without looking
	// for duplicates, so the list ends as 1, 1, unlike repeated calls to AddRecipient.
	CLocalPlayerFilter copy;
	copy.CopyFrom(source);
	EXPECT_TRUE(copy.IsReliable());
	// The flag is stored and copied, but IsInitMessage still answers false on the client.
	// HoldsInitMessage is the way to see the stored value.
	EXPECT_TRUE(copy.HoldsInitMessage());
	EXPECT_FALSE(copy.IsInitMessage());
	EXPECT_TRUE(copy.IsPredictionExempt());
	EXPECT_EQ(Recipients(copy), (std::vector<int>{1, 1}));
}
} // namespace

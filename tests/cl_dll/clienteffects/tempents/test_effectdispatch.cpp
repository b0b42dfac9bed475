// Named client effects: found by name without regard to case, from the
// server's "EffectDispatch" message (its name an index into the string table)
// or from a local dispatch through the temporary-entity system.
#include "tempentsfixture.h"

#include "cl_dll/clienteffects/tempents/c_teeffectdispatch.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "engine/services/networkstringtable.h"
#include "game_shared/effectdispatch.h"
#include "support/testsupport.h"

#include <string>
#include <vector>

namespace
{
using namespace tempentstest;

// The effect callbacks are plain functions without a context argument, so they report through this
// shared list, which the fixture empties around each test.
std::vector<std::string> s_EffectsRun;
void RunImpact(const CEffectData &data)
{
	// The entity index is written along with the name to prove that the effect data reached the
	// callback.
	s_EffectsRun.push_back("Impact " + std::to_string(data.m_nEntIndex));
}
void RunGoreImpact(const CEffectData &data)
{
	s_EffectsRun.push_back("GoreImpact " + std::to_string(data.m_nEntIndex));
}
// Constructing a record is what makes its name findable, so the records live at namespace scope
// and exist before any test runs.
const CClientEffectRecord s_ImpactEffect("Impact", RunImpact);
const CClientEffectRecord s_GoreImpactEffect("GoreImpact", RunGoreImpact);

class EffectDispatchTest : public TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		s_EffectsRun.clear();
		ClearDispatchedEffects();
		m_nDeveloper = GetDeveloperLevel();
		// The "not found" message is expected in the spew below, so the developer level is raised
		// here and put back in tear-down.
		SetDeveloperLevel(1);
	}
	void TearDown() override
	{
		// Each string table is a local of a test body, so the pointer to it is dropped here,
		// before another test could look a name up through it.
		SetEffectDispatchStringTable(nullptr);
		SetDeveloperLevel(m_nDeveloper);
		ClearDispatchedEffects();
		s_EffectsRun.clear();
		TempEntsTest::TearDown();
	}
	static CEffectData Record(int entIndex)
	{
		CEffectData data;
		data.m_nEntIndex = entIndex;
		return data;
	}
	int m_nDeveloper = 0;
};

TEST_F(EffectDispatchTest, NamesMatchWithoutRegardToCaseAndOnlyWhole)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszRun;
	};
	// "Impac" and "Impacts" rule out a prefix match in either direction, and "Ímpact" shows that
	// an accented letter is not folded to its plain form.
	const Case cases[] = {
		{"Impact", "Impact 3"},		 {"IMPACT", "Impact 3"},	   {"impact", "Impact 3"},
		{"goreimpact", "GoreImpact 3"}, {"Impac", nullptr},		   {"Impacts", nullptr},
		{"", nullptr},				 {"Ímpact", nullptr},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		s_EffectsRun.clear();
		testsupport::CSpewCapture spew;
		DispatchEffectByName(c.m_pszName, Record(3));
		if (c.m_pszRun)
		{
			EXPECT_EQ(s_EffectsRun, std::vector<std::string>{c.m_pszRun});
			EXPECT_EQ(spew.Text(), "");
		}
		else
		{
			EXPECT_TRUE(s_EffectsRun.empty());
			// The message repeats the name as it was asked for, in its original case, and ends the
			// line.
			EXPECT_EQ(spew.Text(), std::string("DispatchEffect: effect '") + c.m_pszName + "' not found on client\n");
		}
	}
}

TEST_F(EffectDispatchTest, TheServersMessageTurnsTheIndexIntoTheName)
{
	// The table is given the address of this tick, so it is declared first and is destroyed after
	// the table.
	const int tick = 0;
	CNetworkStringTable table(0, "EffectDispatch", 16, &tick);
	// The empty string takes index 0, which makes "goreimpact" index 1 and "impact" index 2.
	table.AddString("");
	table.AddString("goreimpact");
	table.AddString("impact");
	SetEffectDispatchStringTable(&table);
	struct Case
	{
		int m_nIndex;
		std::vector<std::string> m_Run;
	};
	const Case cases[] = {
		{1, {"GoreImpact 9"}}, {2, {"Impact 9"}}, {5, {}}, {-1, {}}, {1023, {}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nIndex);
		s_EffectsRun.clear();
		testsupport::CSpewCapture spew;
		C_TEEffectDispatch &receiver = TEEffectDispatchReceiver();
		// The receiver is shared, so the whole record is replaced for each case before the name
		// index is set; no field is left from the case before.
		receiver.m_EffectData = Record(9);
		receiver.m_EffectData.m_iEffectName = c.m_nIndex;
		receiver.PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_EQ(s_EffectsRun, c.m_Run);
		if (c.m_Run.empty())
		{
			EXPECT_EQ(spew.Text(), "") << "an index without a string is silent";
		}
	}
	SetEffectDispatchStringTable(nullptr);
	s_EffectsRun.clear();
	// Index 2 named an effect a moment ago, so only the missing table can keep it from playing.
	TEEffectDispatchReceiver().m_EffectData.m_iEffectName = 2;
	TEEffectDispatchReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_TRUE(s_EffectsRun.empty()) << "no table yet: nothing plays";
}

TEST_F(EffectDispatchTest, TheServersMessageIsNotSuppressedByPrediction)
{
	const int tick = 0;
	CNetworkStringTable table(0, "EffectDispatch", 16, &tick);
	table.AddString("Impact");
	SetEffectDispatchStringTable(&table);
	IPredictionSystem::SuppressEvents(true);
	// The record leaves the name index at its default of 0, which is the first string added to
	// this table, "Impact".
	TEEffectDispatchReceiver().m_EffectData = Record(1);
	TEEffectDispatchReceiver().PostDataUpdate(DATA_UPDATE_CREATED);
	// Suppression is a static setting and must be switched off again, or it would silence local
	// dispatches in later tests.
	IPredictionSystem::SuppressEvents(false);
	EXPECT_EQ(s_EffectsRun, std::vector<std::string>{"Impact 1"});
}

TEST_F(EffectDispatchTest, ALocalDispatchRunsForTheLocalPlayerOnlyAndNotInARepeatedRun)
{
	// The three requests each use a different entity index, so the single entry "Impact 3" shows
	// exactly which of them ran.
	DispatchEffect("IMPACT", Record(1));
	EXPECT_TRUE(s_EffectsRun.empty()) << "no local player";
	MakeLocalPlayer();
	IPredictionSystem::SuppressEvents(true);
	DispatchEffect("Impact", Record(2));
	IPredictionSystem::SuppressEvents(false);
	EXPECT_TRUE(s_EffectsRun.empty()) << "a repeated prediction run";
	DispatchEffect("Impact", Record(3));
	EXPECT_EQ(s_EffectsRun, std::vector<std::string>{"Impact 3"});
	// The record of requests is filled before the recipient and prediction checks can turn one
	// away, so all three are there though one played.
	EXPECT_EQ(DispatchedEffects().size(), 3u) << "every request is kept, played or not";
}

TEST_F(EffectDispatchTest, TheReceiverStartsWithAUnitScale)
{
	// A fresh receiver is used and not the shared one, whose fields may still hold values from
	// earlier messages.
	C_TEEffectDispatch receiver;
	EXPECT_EQ(receiver.m_EffectData.m_flScale, 1.0f);
	EXPECT_EQ(receiver.m_EffectData.m_nEntIndex, 0);
	EXPECT_EQ(receiver.m_EffectData.m_iEffectName, 0);
}
} // namespace

// "te_tester" and the client command "te": the lifetime clamped to 1 .. 1000
// seconds, the kind chosen by a name fragment in any case, the usage line
// without a name, one sample a second, and "te stop".
#include "dlls/effects/effectsplayerfixture.h"

#include "dlls/effects/tempents/basetempentity.h"
#include "dlls/effects/tempents/tempenttester.h"
#include "dlls/entities/list/entitylist.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

using testsupport::CSpewCapture;

// Makes testers from the command's two text arguments, the lifetime and the kind's name, and
// checks both the object that comes back and what it sends when it thinks. Make calls Create with
// a fixed place and view. The two kinds of bad input end differently: a missing or empty argument
// gives null and the usage text, while an unknown name gives a tester already marked for deletion.
// The sampling test calls Think and moves the clock itself.
class TempEntTesterTest : public EffectsPlayerTest
{
protected:
	CTempEntTester *Make(const char *pszLifetime, const char *pszName)
	{
		return static_cast<CTempEntTester *>(
			CTempEntTester::Create(Vector(0, 0, 0), QAngle(0, 90, 0), pszLifetime, pszName));
	}
};

TEST_F(TempEntTesterTest, TheLifetimeIsClampedToOneThroughAThousandSeconds)
{
	struct Case
	{
		const char *m_pszLifetime;
		float m_flSeconds;
	};
	// Text without a number, such as "x", ends at the lower bound just as "0" and "-3" do.
	const Case cases[] = {{"5000", 1000.0f}, {"0", 1.0f}, {"-3", 1.0f}, {"12", 12.0f}, {"x", 1.0f}};
	for (const Case &c : cases)
	{
		CTempEntTester *pTester = Make(c.m_pszLifetime, "smoke");
		ASSERT_NE(pTester, nullptr) << c.m_pszLifetime;
		EXPECT_FLOAT_EQ(pTester->GetExpiryTime(), m_Globals.m_flCurTime + c.m_flSeconds) << c.m_pszLifetime;
	}
}

TEST_F(TempEntTesterTest, WithoutALifetimeOrANameItPrintsTheUsage)
{
	struct Case
	{
		const char *m_pszLifetime;
		const char *m_pszName;
	};
	const Case cases[] = {{"5", nullptr}, {"5", ""}, {nullptr, "smoke"}, {"", "smoke"}};
	for (const Case &c : cases)
	{
		CSpewCapture capture;
		EXPECT_EQ(Make(c.m_pszLifetime, c.m_pszName), nullptr);
		EXPECT_NE(capture.Text().find("Usage:  te <lifetime> <entname>\n"), std::string::npos);
	}
}

TEST_F(TempEntTesterTest, ANameFragmentInAnyCaseChoosesTheFirstKindOnTheListThatHoldsIt)
{
	CTempEntTester *pTester = Make("5", "SPARKS");
	ASSERT_NE(pTester, nullptr);
	ASSERT_NE(pTester->GetCurrentKind(), nullptr);
	// The expected kind is searched for here and not named, because several names hold the
	// fragment, "Metal Sparks" and "Sparks" among them, and the list's order decides which comes
	// first.
	const CBaseTempEntity *pFirst = nullptr;
	for (CBaseTempEntity *pKind = CBaseTempEntity::GetList(); pKind && !pFirst; pKind = pKind->GetNext())
	{
		std::string name = pKind->GetName();
		// The cast keeps the argument in the range std::tolower accepts, since a plain char may be
		// negative.
		for (char &ch : name)
			ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
		if (name.find("sparks") != std::string::npos)
			pFirst = pKind;
	}
	EXPECT_EQ(pTester->GetCurrentKind(), pFirst);
	EXPECT_TRUE(pTester->IsEffectActive(EF_HIDDEN));
}

TEST_F(TempEntTesterTest, AnUnknownNameRemovesTheTester)
{
	CTempEntTester *pTester = Make("5", "no such kind");
	ASSERT_NE(pTester, nullptr);
	EXPECT_EQ(pTester->GetCurrentKind(), nullptr);
	EXPECT_TRUE(pTester->IsMarkedForDeletion());
}

TEST_F(TempEntTesterTest, ItSendsASampleEverySecondUntilItExpires)
{
	AddPlayers(1);
	CTempEntTester *pTester = Make("2", "smoke");
	ASSERT_NE(pTester, nullptr);
	const size_t before = Log().size();
	// The thinks fall at about 0, 1 and 2 seconds. The last one still sends its sample before the
	// tester goes, so a lifetime of 2 gives three samples.
	for (int second = 0; second < 3; ++second)
	{
		pTester->Think();
		// Adding 0.5 rounds to the nearest whole tick: an interval of 0.015, for example, gives
		// 66.67 and so 67 ticks.
		SetTick(m_Globals.m_nTickCount + static_cast<int>(1.0f / m_Globals.m_flIntervalPerTick + 0.5f));
	}
	ASSERT_EQ(Log().size(), before + 3);
	EXPECT_EQ(Log().back().m_Table, "DT_TESmoke");
	EXPECT_TRUE(pTester->IsMarkedForDeletion()) << "gone once its two seconds are up";
}

// "hud_testelement NAME": makes the element of a test maker by name, adds it to
// the HUD, starts it as the manager starts its elements and lays its panel out
// from its section of "scripts/HudLayout.res"; an unknown name, a second make
// and a missing argument make nothing and say why.
#include "hudmanagerfixture.h"

#include "cl_dll/hud/hudtestelements.h"
#include "cl_dll/hud/hudtrain.h"
#include "game_shared/usermessages.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/network/bitbuf.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hudtestelementcommandtest
{
using hudmanagertest::ElementNames;

// What the probes were asked, in order, by all probes.
std::vector<std::string> &ProbeLog()
{
	static std::vector<std::string> s_Log;
	return s_Log;
}

// An element that is a panel named "HudTestProbePanel" and notes each start-up step it is given.
class CHudTestProbe : public CHudElement, public qgui::Panel
{
public:
	explicit CHudTestProbe(const char *pszElementName)
		: CHudElement(pszElementName), qgui::Panel(nullptr, "HudTestProbePanel")
	{
		SetBounds(1, 2, 3, 4);
	}
	void Init() override { ProbeLog().push_back("init"); }
	void VidInit() override { ProbeLog().push_back("vidinit"); }
	void Reset() override { ProbeLog().push_back("reset"); }
	void LevelInit() override { ProbeLog().push_back("levelinit"); }
};

// An element that is no panel.
class CHudTestPlainProbe : public CHudElement
{
public:
	explicit CHudTestPlainProbe(const char *pszElementName) : CHudElement(pszElementName) {}
	void Init() override { ProbeLog().push_back("plain init"); }
};

static CHudTestElementMaker s_HudTestProbeMaker("CHudTestProbe",
												[]() -> CHudElement * { return new CHudTestProbe("CHudTestProbe"); });
static CHudTestElementMaker s_HudTestPlainProbeMaker(
	"CHudTestPlainProbe", []() -> CHudElement * { return new CHudTestPlainProbe("CHudTestPlainProbe"); });

class HudTestElementCommandTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		ProbeLog().clear();
		WriteGameFile("scripts/HudLayout.res", "\"scripts/HudLayout.res\"\n{\n"
											   "\t\"SomethingElse\" { \"xpos\" \"5\" \"ypos\" \"5\" }\n"
											   "\t\"hudtestprobepanel\" { \"xpos\" \"10\" \"ypos\" \"20\" \"wide\" "
											   "\"30\" \"tall\" \"40\" \"visible\" \"0\" }\n}\n");
	}

	static CHudTestProbe *MadeProbe()
	{
		return gHUD.Elements().empty() ? nullptr : dynamic_cast<CHudTestProbe *>(gHUD.Elements().back());
	}
};

TEST_F(HudTestElementCommandTest, MakesTheNamedElementStartsItAndLaysOutItsPanel)
{
	struct Case_t
	{
		const char *m_pszTyped;
		bool m_bInGame;
		std::vector<std::string> m_Steps;
	};
	// The level start comes only while a level runs; the name is found whatever its letter case.
	const std::vector<Case_t> cases = {{"CHudTestProbe", true, {"init", "vidinit", "reset", "levelinit"}},
									   {"chudtestprobe", false, {"init", "vidinit", "reset"}}};
	for (const Case_t &c : cases)
	{
		gHUD.Shutdown();
		ProbeLog().clear();
		m_Engine.m_bInGame = c.m_bInGame;
		testsupport::CSpewCapture spew;
		RunCommand({"hud_testelement", c.m_pszTyped});
		EXPECT_EQ(ElementNames(), std::vector<std::string>{"CHudTestProbe"}) << c.m_pszTyped;
		EXPECT_EQ(ProbeLog(), c.m_Steps) << c.m_pszTyped;
		CHudTestProbe *pProbe = MadeProbe();
		ASSERT_NE(pProbe, nullptr) << c.m_pszTyped;
		int x = 0, y = 0, wide = 0, tall = 0;
		pProbe->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, 10) << c.m_pszTyped;
		EXPECT_EQ(y, 20) << c.m_pszTyped;
		EXPECT_EQ(wide, 30) << c.m_pszTyped;
		EXPECT_EQ(tall, 40) << c.m_pszTyped;
		EXPECT_FALSE(pProbe->IsVisible()) << c.m_pszTyped;
		EXPECT_EQ(spew.Text(), "hud_testelement: made 'CHudTestProbe' (panel 'HudTestProbePanel')\n");
	}
}

TEST_F(HudTestElementCommandTest, TheSectionScalesWithTheScreenAsAtStartUpAndThePanelKeepsItsOwnSetting)
{
	// Twice the proportional base's height: the section's units count double.
	m_Surface.m_nWide = 1280;
	m_Surface.m_nTall = 960;
	RunCommand({"hud_testelement", "CHudTestProbe"});
	CHudTestProbe *pProbe = MadeProbe();
	ASSERT_NE(pProbe, nullptr);
	int x = 0, y = 0, wide = 0, tall = 0;
	pProbe->GetBounds(x, y, wide, tall);
	EXPECT_EQ((std::vector<int>{x, y, wide, tall}), (std::vector<int>{20, 40, 60, 80}));
	EXPECT_FALSE(pProbe->IsProportional());
}

TEST_F(HudTestElementCommandTest, AnElementThatIsNoPanelIsMadeWithoutLayout)
{
	testsupport::CSpewCapture spew;
	RunCommand({"hud_testelement", "CHudTestPlainProbe"});
	EXPECT_EQ(ElementNames(), std::vector<std::string>{"CHudTestPlainProbe"});
	EXPECT_EQ(ProbeLog(), std::vector<std::string>{"plain init"});
	EXPECT_EQ(spew.Text(), "hud_testelement: made 'CHudTestPlainProbe'\n");
}

TEST_F(HudTestElementCommandTest, APanelWithoutItsSectionKeepsItsPlaceAndIsReported)
{
	WriteGameFile("scripts/HudLayout.res", "\"scripts/HudLayout.res\"\n{\n\t\"Other\" { \"xpos\" \"9\" }\n}\n");
	testsupport::CSpewCapture spew;
	RunCommand({"hud_testelement", "CHudTestProbe"});
	ASSERT_NE(MadeProbe(), nullptr);
	int x = 0, y = 0, wide = 0, tall = 0;
	MadeProbe()->GetBounds(x, y, wide, tall);
	EXPECT_EQ((std::vector<int>{x, y, wide, tall}), (std::vector<int>{1, 2, 3, 4}));
	EXPECT_NE(spew.Text().find("Hud element 'CHudTestProbe' doesn't have an entry 'HudTestProbePanel' in "
							   "scripts/HudLayout.res\n"),
			  std::string::npos)
		<< spew.Text();
}

TEST_F(HudTestElementCommandTest, RefusalsMakeNothingAndSayWhy)
{
	struct Case_t
	{
		std::vector<std::string> m_Words;
		const char *m_pszSaid;
	};
	const std::vector<Case_t> cases = {
		{{"hud_testelement"}, "Usage:\n   hud_testelement <element name>\nElements: "},
		{{"hud_testelement", "CHudTestProbe", "extra"}, "Usage:\n   hud_testelement <element name>\nElements: "},
		{{"hud_testelement", "CHudNoSuchThing"}, "hud_testelement: no element is named 'CHudNoSuchThing'; nothing "
												 "made. Elements: "},
		{{"hud_testelement", "CHUDTESTPROBE"}, "hud_testelement: 'CHudTestProbe' exists already; a second one is "
											   "not made\n"}};
	RunCommand({"hud_testelement", "CHudTestProbe"});
	ProbeLog().clear();
	for (const Case_t &c : cases)
	{
		testsupport::CSpewCapture spew;
		RunCommand(c.m_Words);
		EXPECT_EQ(spew.Text().rfind(c.m_pszSaid, 0), 0u) << spew.Text();
		EXPECT_EQ(ElementNames(), std::vector<std::string>{"CHudTestProbe"}) << spew.Text();
		EXPECT_TRUE(ProbeLog().empty()) << spew.Text();
		// The messages that list the names list the test makers among them.
		if (spew.Text().find("Elements: ") != std::string::npos)
		{
			EXPECT_NE(spew.Text().find(" CHudTestProbe"), std::string::npos) << spew.Text();
			EXPECT_NE(spew.Text().find("CHudTestPlainProbe"), std::string::npos) << spew.Text();
		}
	}
}

// A "Train" message of one byte, as the server sends it; whether some hook took it.
bool DispatchTrain(unsigned char nSetting)
{
	const unsigned char payload[1] = {nSetting};
	CBitReader msg(payload, sizeof(payload));
	return UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("Train"), msg);
}

TEST_F(HudTestElementCommandTest, AMadeElementReceivesItsMessages)
{
	RunCommand({"hud_testelement", "CHudTrain"});
	auto *pTrain = FindOptionalHudElement<CHudTrain>("CHudTrain");
	ASSERT_NE(pTrain, nullptr);
	EXPECT_TRUE(DispatchTrain(3));
	EXPECT_EQ(pTrain->GetTrainPosition(), 3);
}

TEST_F(HudTestElementCommandTest, MakingAgainKeepsOneHookThatReachesTheNewElement)
{
	RunCommand({"hud_testelement", "CHudTrain"});
	gHUD.Shutdown();
	RunCommand({"hud_testelement", "CHudTrain"});
	auto *pTrain = FindOptionalHudElement<CHudTrain>("CHudTrain");
	ASSERT_NE(pTrain, nullptr);
	// The hook finds the element by name when the message comes, so it reaches the one made last.
	EXPECT_TRUE(DispatchTrain(5));
	EXPECT_EQ(pTrain->GetTrainPosition(), 5);
}

TEST_F(HudTestElementCommandTest, TheCommandIsACheat)
{
	ConCommandBase *pEntry = ConCommandBase::FindCommand("hud_testelement");
	ASSERT_NE(pEntry, nullptr);
	EXPECT_TRUE(pEntry->IsFlagSet(FCVAR_CHEAT));
}
} // namespace hudtestelementcommandtest

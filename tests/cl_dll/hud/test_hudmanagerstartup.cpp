// The HUD manager's start-up: the elements made through the factories and
// started in list order, the check of "scripts/HudLayout.res" and its three
// reports, the "ResetHUD" hook, none of the standard elements (nothing makes
// them), and "hud_standins" printing those a test made.
#include "hudmanagerfixture.h"

#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudelementfactory.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace hudmanagertest
{
namespace
{
// Elements the start-up creates while a test sets a maker; the nodes make nothing otherwise.
std::function<CHudElement *()> g_StartupMakers[4];

// One function is stamped out per index because a factory is handed a plain function address,
// which can carry no state of its own. The index picks the slot of g_StartupMakers that is read at
// call time, so a test may set its maker long after the factory was built.
template <int Index> CHudElement *MakeStartupTestElement()
{
	return g_StartupMakers[Index] ? g_StartupMakers[Index]() : nullptr;
}

// These are built during static initialisation, before a test body runs. The second argument falls
// from -2000 to -2003, and the tests expect the element of maker 0 ahead of that of maker 2.
HudElementFactory s_StartupFactory0(&MakeStartupTestElement<0>, -2000);
HudElementFactory s_StartupFactory1(&MakeStartupTestElement<1>, -2001);
HudElementFactory s_StartupFactory2(&MakeStartupTestElement<2>, -2002);
HudElementFactory s_StartupFactory3(&MakeStartupTestElement<3>, -2003);

// A panel element that takes its parent in its Init, as elements do that place themselves.
class CSelfParentingHudPanel final : public CLoggingHudPanel
{
public:
	// The base gets a null parent on purpose, so the panel stays without one until Init hands over
	// the stored handle.
	CSelfParentingHudPanel(const char *pszElementName, const char *pszPanelName, HPanel hParent)
		: CLoggingHudPanel(pszElementName, pszPanelName, nullptr), m_hParent(hParent)
	{
	}
	void Init() override { SetParentHandle(m_hParent); }

private:
	HPanel m_hParent;
};

class HudStartupTest : public HudManagerTest
{
protected:
	// Makers may hold a pointer to this fixture's m_Log, so they are emptied here; one left behind
	// would write into a destroyed log when a later test starts the HUD.
	void TearDown() override
	{
		for (std::function<CHudElement *()> &maker : g_StartupMakers)
			maker = nullptr;
		HudManagerTest::TearDown();
	}
};
} // namespace

TEST_F(HudStartupTest, TheLayoutCheckReportsWhatTheLayoutDoesNotPlace)
{
	SetDeveloperLevel(1);
	// The layout names HudPlaced and HudUnparented but not HudUnplaced. CHudUnplacedTest therefore
	// earns two reports, no entry and no parent, while CHudUnparentedTest earns the parent report
	// alone.
	WriteGameFile("scripts/HudLayout.res", "\"Resource/HudLayout.res\"\n{\n"
										   "\t\"HudPlaced\"\t{ \"xpos\" \"0\" }\n"
										   "\t\"HudUnparented\"\t{ \"xpos\" \"0\" }\n}\n");
	const HPanel hRoot = Root();
	g_StartupMakers[0] = [] { return new CLoggingHudElement("CHudPlainTest", nullptr); };
	g_StartupMakers[1] = [] { return new CLoggingHudPanel("CHudUnplacedTest", "HudUnplaced", nullptr); };
	g_StartupMakers[2] = [] { return new CLoggingHudPanel("CHudUnparentedTest", "HudUnparented", nullptr); };
	// Its parent comes with its Init, which runs before the check.
	g_StartupMakers[3] = [hRoot] { return new CSelfParentingHudPanel("CHudPlacedTest", "HudPlaced", hRoot); };
	testsupport::CSpewCapture spew;
	gHUD.Init();
	const std::string text = spew.Text();
	const struct
	{
		// A needle to count in the captured text. The bare "CHudPlacedTest" with a count of 0
		// rules out a report of any kind, and it cannot match inside "CHudUnplacedTest", whose
		// "placed" is in lower case.
		const char *m_pszLine;
		int m_nCount;
	} lines[] = {
		{"Non-qgui hud element CHudPlainTest\n", 1},
		{"Hud element 'CHudUnplacedTest' doesn't have an entry 'HudUnplaced' in scripts/HudLayout.res\n", 1},
		{"Hud element 'CHudUnplacedTest'/'HudUnplaced' doesn't have a parent\n", 1},
		{"Hud element 'CHudUnparentedTest'/'HudUnparented' doesn't have a parent\n", 1},
		{"'CHudUnparentedTest' doesn't have an entry", 0},
		{"CHudPlacedTest", 0},
	};
	for (const auto &line : lines)
		EXPECT_EQ(testsupport::CountOf(text, line.m_pszLine), line.m_nCount) << line.m_pszLine;
}

TEST_F(HudStartupTest, WithoutALayoutFileTheCheckSaysNothing)
{
	// The same level as in the layout test, so the silence below comes from the missing file.
	SetDeveloperLevel(1);
	g_StartupMakers[0] = [] { return new CLoggingHudElement("CHudPlainTest", nullptr); };
	g_StartupMakers[1] = [] { return new CLoggingHudPanel("CHudUnplacedTest", "HudUnplaced", nullptr); };
	testsupport::CSpewCapture spew;
	gHUD.Init();
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "CHudPlainTest"), 0);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "CHudUnplacedTest"), 0);
	const std::vector<std::string> names = ElementNames();
	EXPECT_NE(std::find(names.begin(), names.end(), "CHudPlainTest"), names.end())
		<< "the elements are made all the same";
}

TEST_F(HudStartupTest, TheStartUpMakesTheElementsStartsThemInOrderAndHooksResetHud)
{
	// The makers copy this pointer, so the elements write to the fixture's log. Slots 1 and 3 stay
	// empty and return null, which must leave no gap or entry in the order.
	std::vector<std::string> *pLog = &m_Log;
	g_StartupMakers[0] = [pLog] { return new CLoggingHudElement("CHudMadeFirst", pLog); };
	g_StartupMakers[2] = [pLog] { return new CLoggingHudElement("CHudMadeSecond", pLog); };
	gHUD.Init();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"init CHudMadeFirst", "init CHudMadeSecond"}));

	m_Log.clear();
	CBitReader reader(nullptr, 0);
	EXPECT_TRUE(UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("ResetHUD"), reader));
	EXPECT_EQ(m_Log, (std::vector<std::string>{"reset CHudMadeFirst", "reset CHudMadeSecond"}));

	// A second start-up hooks no second handler.
	gHUD.Shutdown();
	// Only the first element is made this time. A handler hooked twice would log its reset twice,
	// so the single entry expected below proves there is one.
	g_StartupMakers[2] = nullptr;
	gHUD.Init();
	m_Log.clear();
	CBitReader again(nullptr, 0);
	UserMessages().DispatchUserMessage(UserMessages().LookupUserMessage("ResetHUD"), again);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"reset CHudMadeFirst"}));
}

TEST_F(HudStartupTest, TheStartUpMakesNoneOfTheStandardElements)
{
	// The element has no name, so none of the names looked up below can match it.
	g_StartupMakers[0] = [] { return new CLoggingHudElement(nullptr, nullptr); };
	gHUD.Init();
	EXPECT_EQ(gHUD.Elements().size(), 1u) << "only what the factories made";
	for (const char *pszName : {"CHudHistoryResource", "CHudCrosshair", "CHudVehicle", "CHudWeapon"})
		EXPECT_EQ(gHUD.FindElement(pszName), nullptr) << pszName;
}

TEST_F(HudStartupTest, TheStandInsCommandPrintsTheElementsATestMadeUntilTheShutdown)
{
	gHUD.Init();
	// The test hands both elements to gHUD and never deletes them itself.
	auto *pHistory = new CHudHistoryResource("CHudHistoryResource");
	auto *pCrosshair = new CHudCrosshair("CHudCrosshair");
	gHUD.AddHudElement(pHistory);
	gHUD.AddHudElement(pCrosshair);
	// A made element takes pick-ups from its first frame on.
	pHistory->Paint();
	// The three arguments come back in the printed line as kind 1, id 2 and count 3.
	pHistory->AddAmmoToHistory(HISTORY_PICKUP_AMMO, 2, 3);
	pCrosshair->SetCrosshairAngle(QAngle(1.0f, 2.0f, 3.0f));
	gHUD.m_flMouseSensitivity = 0.5f;
	{
		// The inner scope ends this capture before the shutdown and the second capture begin.
		testsupport::CSpewCapture spew;
		RunCommand({"hud_standins"});
		EXPECT_EQ(spew.Text(),
				  "hud history: kind 1, id 2, count 3\nhud crosshair: angle (1 2 3)\nhud sensitivity: 0.5\n");
	}
	gHUD.Shutdown();
	testsupport::CSpewCapture spew;
	RunCommand({"hud_standins"});
	EXPECT_EQ(spew.Text(), "hud sensitivity: 0.5\n") << "nothing recorded is left";
	// The shutdown leaves the sensitivity alone, as the last expected line shows, so it is put
	// back by hand for the tests that follow.
	gHUD.m_flMouseSensitivity = 0.0f;
}
} // namespace hudmanagertest

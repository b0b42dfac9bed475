// The panel meta-class manager: definition files name meta classes of
// installed panel types (types matched without regard to case), a second load
// of a file replaces its meta classes, bad definitions are reported and
// skipped, and panels are made by their type's factory with the definition's
// block at the sort order. Beside it, the readers of colours, coordinates and
// rectangles of definitions, scaled from a 640 x 480 layout.
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/panelkeyvalueparse.h"
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace panelmetaclasstest
{
// Makes plain panels and remembers what it was asked.
class CRecordingPanelFactory final : public IPanelFactory
{
public:
	// One call of Create as it arrived. The block is kept as a bare pointer that the tests read
	// after creation has returned, so it relies on the manager still holding the definitions then.
	struct Request_t
	{
		std::string m_strMetaClass;
		KeyValues *m_pKeyValues;
		void *m_pInitData;
		HPanel m_hParent;
	};

	// The request is recorded before the refusal is looked at, so a refused call is counted too.
	// The name goes in as the panel's own name, and the caller owns the result.
	qgui::Panel *Create(const char *pszMetaClassName, KeyValues *pKeyValues, void *pInitData, HPanel parent) override
	{
		m_Requests.push_back({pszMetaClassName, pKeyValues, pInitData, parent});
		if (m_bRefuse)
			return nullptr;
		auto *pPanel = new qgui::Panel(nullptr, pszMetaClassName);
		// A handle of 0 means no parent, and the panel then keeps the null parent it was
		// constructed with.
		if (parent)
			pPanel->SetParentHandle(parent);
		return pPanel;
	}

	std::vector<Request_t> m_Requests;
	bool m_bRefuse = false;
};

// Puts the temporary game files behind the global file system for the length of a test, so that
// definition files written by a test are what the manager reads.
class PanelMetaClassMgrTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		// Saved before the line below overwrites it, since TearDown has no other way back to the
		// old file system.
		m_pSavedFiles = g_pFileSystem;
		g_pFileSystem = m_Files.Get();
		// Installed in mixed case while the definitions write "test_panel" or "TEST_PANEL", so
		// each load through this manager already depends on the type match ignoring case.
		m_Manager.InstallPanelType("Test_Panel", &m_Factory);
	}
	void TearDown() override
	{
		g_pFileSystem = m_pSavedFiles;
		qguitest::CControlsTest::TearDown();
	}
	// A panel of the meta class, or null; the test owns it.
	std::unique_ptr<qgui::Panel> Make(const char *pszMetaClass, int nSortOrder = 0)
	{
		// No init data, parent 0 and no chain key. Used inside an expectation, the panel is
		// deleted at the end of that statement, so nothing of it lingers for the next check.
		return std::unique_ptr<qgui::Panel>(m_Manager.CreatePanelMetaClass(pszMetaClass, nSortOrder, nullptr, 0));
	}

	CPanelMetaClassMgrImp m_Manager;
	CRecordingPanelFactory m_Factory;

private:
	IQFileSystem *m_pSavedFiles = nullptr;
};

TEST_F(PanelMetaClassMgrTest, LoadingAFileAgainReplacesItsMetaClassesAndKeepsThoseOfOtherFiles)
{
	// The outer block only wraps the file. Each block inside it is one meta class, named by its
	// key and tied to a panel type by "type".
	WriteGameFile("scripts/first.txt", R"("first" { "one" { "type" "test_panel" } "two" { "type" "test_panel" } })");
	WriteGameFile("scripts/second.txt", R"("second" { "other" { "type" "test_panel" } })");
	m_Manager.LoadMetaClassDefinitionFile("scripts/first.txt");
	m_Manager.LoadMetaClassDefinitionFile("scripts/second.txt");
	EXPECT_NE(Make("one"), nullptr);
	EXPECT_NE(Make("two"), nullptr);

	// The same path now holds other contents. "one" and "two" are left out so that a reload which
	// merely merged the new blocks would still find them.
	WriteGameFile("scripts/first.txt", R"("first" { "three" { "type" "test_panel" } })");
	// Started after the first two loads, so only what the reload prints is compared.
	testsupport::CSpewCapture spew;
	m_Manager.LoadMetaClassDefinitionFile("scripts/first.txt");
	EXPECT_EQ(spew.Text(), "") << "a reload is no duplicate";
	EXPECT_EQ(Make("one"), nullptr);
	EXPECT_EQ(Make("two"), nullptr);
	EXPECT_NE(Make("three"), nullptr);
	// "other" came from second.txt, and a reload drops meta classes by the file they came from.
	EXPECT_NE(Make("other"), nullptr);
}

TEST_F(PanelMetaClassMgrTest, TypesAndMetaClassesMatchWithoutRegardToLetterCase)
{
	// Both the name and the type differ in case from what is asked for and installed: "Shouting"
	// is looked up as "shouting", and "TEST_PANEL" has to find "Test_Panel".
	WriteGameFile("scripts/screens.txt", R"("screens" { "Shouting" { "type" "TEST_PANEL" } })");
	testsupport::CSpewCapture spew;
	m_Manager.LoadMetaClassDefinitionFile("scripts/screens.txt");
	EXPECT_EQ(spew.Text(), "");
	EXPECT_NE(Make("shouting"), nullptr);
	ASSERT_EQ(m_Factory.m_Requests.size(), 1u);
	// Matching without regard to case leaves the text alone: the factory sees the type as the file
	// spelled it.
	EXPECT_STREQ(m_Factory.m_Requests[0].m_pKeyValues->GetString("type"), "TEST_PANEL");
}

TEST_F(PanelMetaClassMgrTest, BadDefinitionsAreReportedAndTheOthersOfTheFileStillLoad)
{
	// One bad file: its exact warnings, the meta class that must survive it, and the "which" value
	// that tells which definition survived.
	struct Case
	{
		const char *m_pszDefinitions;
		const char *m_pszWarnings;
		const char *m_pszKept;
		const char *m_pszKeptValue;
	};
	// Each bad block gives its own cause and then a "MetaClass missing" line, and the file ends
	// with one summary line. For a duplicate the first definition wins, so "which" reads "first".
	// A blank type is reported just as a missing one is.
	const Case cases[] = {
		{R"("f" { "dup" { "type" "test_panel" "which" "first" } "dup" { "type" "test_panel" "which" "second" } })",
		 "Meta class dup duplicately defined (file scripts/bad.txt)\nMetaClass missing for dup\n"
		 "Detected one or more errors parsing scripts/bad.txt\n",
		 "dup", "first"},
		{R"("f" { "untyped" { "size" "3" } "good" { "type" "test_panel" "which" "good" } })",
		 "Unable to find type of meta class untyped in file scripts/bad.txt\nMetaClass missing for untyped\n"
		 "Detected one or more errors parsing scripts/bad.txt\n",
		 "good", "good"},
		{R"("f" { "blank" { "type" "" } "good" { "type" "test_panel" "which" "good" } })",
		 "Unable to find type of meta class blank in file scripts/bad.txt\nMetaClass missing for blank\n"
		 "Detected one or more errors parsing scripts/bad.txt\n",
		 "good", "good"},
		{R"("f" { "strange" { "type" "no_such_type" } "good" { "type" "test_panel" "which" "good" } })",
		 "Type no_such_type of meta class strange undefined!\nMetaClass missing for strange\n"
		 "Detected one or more errors parsing scripts/bad.txt\n",
		 "good", "good"},
	};
	for (const Case &c : cases)
	{
		// A new manager for each row, because three rows keep a meta class called "good" and one
		// left from an earlier row would hide a failure to load.
		CPanelMetaClassMgrImp manager;
		manager.InstallPanelType("test_panel", &m_Factory);
		WriteGameFile("scripts/bad.txt", c.m_pszDefinitions);
		testsupport::CSpewCapture spew;
		manager.LoadMetaClassDefinitionFile("scripts/bad.txt");
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), c.m_pszWarnings) << c.m_pszDefinitions;
		// The earlier records point to blocks from a previous row's manager, which no longer
		// exists here.
		m_Factory.m_Requests.clear();
		// Declared after the manager, so the panel is destroyed before it at the end of each pass.
		std::unique_ptr<qgui::Panel> pPanel(manager.CreatePanelMetaClass(c.m_pszKept, 0, nullptr, 0));
		ASSERT_NE(pPanel, nullptr) << c.m_pszDefinitions;
		EXPECT_STREQ(m_Factory.m_Requests.back().m_pKeyValues->GetString("which"), c.m_pszKeptValue);
	}
}

TEST_F(PanelMetaClassMgrTest, AMissingFileIsReportedAndDefinesNothing)
{
	testsupport::CSpewCapture spew;
	// A missing file costs one warning and leaves the manager usable: the lookup after it simply
	// yields null.
	m_Manager.LoadMetaClassDefinitionFile("scripts/nothere.txt");
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "Couldn't find metaclass definition file scripts/nothere.txt\n");
	EXPECT_EQ(Make("anything"), nullptr);
}

TEST_F(PanelMetaClassMgrTest, APanelIsMadeByItsTypesFactoryWithTheBlockAtTheSortOrder)
{
	WriteGameFile("scripts/screens.txt", R"("screens" { "made" { "type" "test_panel" "size" "7" } })");
	m_Manager.LoadMetaClassDefinitionFile("scripts/screens.txt");
	// Only the address matters. The manager passes the pointer through to the factory unread, and
	// the test compares identity.
	int initData = 0;
	testsupport::CSpewCapture spew;
	std::unique_ptr<qgui::Panel> pPanel(m_Manager.CreatePanelMetaClass("made", 42, &initData, Root()));
	ASSERT_NE(pPanel, nullptr);
	// Create is given no sort order, so the manager itself must set 42 on the panel the factory
	// returns.
	EXPECT_EQ(pPanel->GetZPos(), 42);
	EXPECT_EQ(pPanel->GetParentHandle(), Root());
	ASSERT_EQ(m_Factory.m_Requests.size(), 1u);
	EXPECT_EQ(m_Factory.m_Requests[0].m_strMetaClass, "made");
	EXPECT_EQ(m_Factory.m_Requests[0].m_pInitData, &initData);
	EXPECT_EQ(m_Factory.m_Requests[0].m_pKeyValues->GetInt("size"), 7);

	EXPECT_EQ(m_Manager.CreatePanelMetaClass("unknown", 1, nullptr, 0), nullptr);
	// From here the factory returns null, which the manager must pass on without trying to set a
	// sort order on it.
	m_Factory.m_bRefuse = true;
	EXPECT_EQ(m_Manager.CreatePanelMetaClass("made", 1, nullptr, 0), nullptr);
	EXPECT_EQ(spew.Text(), "") << "an unknown meta class is no error";

	// The handle is taken while the panel is alive, since the pointer can't be used to ask about
	// it afterwards.
	const HPanel hPanel = pPanel->GetPanelHandle();
	// Ownership is released first; otherwise the unique_ptr would delete the panel a second time.
	m_Manager.DestroyPanelMetaClass(pPanel.release());
	EXPECT_EQ(GuiPanels().Client(hPanel), nullptr) << "destroyed";
	// Null is accepted and does nothing.
	m_Manager.DestroyPanelMetaClass(nullptr);
}

TEST_F(PanelMetaClassMgrTest, AChainKeyGivesEveryBlockHoldingItAFallBack)
{
	// Two blocks hold a "defaults" key, the meta class and its "inner" block, and each has
	// different contents, so the two chains can be told apart.
	WriteGameFile("scripts/screens.txt", R"("screens"
{
	"chained"
	{
		"type"	"test_panel"
		"defaults"	{ "color" "1 2 3 4" }
		"inner"	{ "own" "1" "defaults" { "depth" "2" } }
	}
})");
	m_Manager.LoadMetaClassDefinitionFile("scripts/screens.txt");
	std::unique_ptr<qgui::Panel> pPlain(m_Manager.CreatePanelMetaClass("chained", 0, nullptr, 0));
	ASSERT_EQ(m_Factory.m_Requests.size(), 1u);
	// Without a chain key "color" is not looked for inside "defaults", though it is there.
	EXPECT_STREQ(m_Factory.m_Requests[0].m_pKeyValues->GetString("color", "none"), "none") << "no chain asked for";

	std::unique_ptr<qgui::Panel> pChained(m_Manager.CreatePanelMetaClass("chained", 0, nullptr, 0, "defaults"));
	ASSERT_EQ(m_Factory.m_Requests.size(), 2u);
	KeyValues *pBlock = m_Factory.m_Requests[1].m_pKeyValues;
	EXPECT_STREQ(pBlock->GetString("color", "none"), "1 2 3 4");
	// "inner" falls back on its own "defaults", not its parent's, which shows that the chaining
	// goes down into nested blocks.
	EXPECT_EQ(pBlock->FindKey("inner")->GetInt("depth"), 2);
}

TEST_F(PanelMetaClassMgrTest, AnEmptyChainKeyNameChainsNothing)
{
	WriteGameFile("scripts/screens.txt", R"("screens" { "plain" { "type" "test_panel" "inner" { "own" "1" } } })");
	m_Manager.LoadMetaClassDefinitionFile("scripts/screens.txt");
	// An empty name counts as no chain key, for the block and for the one nested in it, so missing
	// keys still give the caller's default.
	std::unique_ptr<qgui::Panel> pPanel(m_Manager.CreatePanelMetaClass("plain", 0, nullptr, 0, ""));
	ASSERT_EQ(m_Factory.m_Requests.size(), 1u);
	KeyValues *pBlock = m_Factory.m_Requests[0].m_pKeyValues;
	EXPECT_STREQ(pBlock->GetString("missing", "none"), "none");
	EXPECT_STREQ(pBlock->FindKey("inner")->GetString("missing", "none"), "none");
}

// The client's screen as the test sets it, restored after.
class PanelKeyValueParseTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Read before the fake engine is installed, so these are the sizes that other tests expect
		// to find again.
		m_nSavedWidth = ScreenWidth();
		m_nSavedHeight = ScreenHeight();
		g_pEngineClient = &m_Engine;
		m_pValues = new KeyValues("block");
		// A key that is present without text, which the parsers treat differently from an absent
		// key: it fails, but without a warning.
		m_pValues->SetString("empty", "");
	}
	void TearDown() override
	{
		m_pValues->Destroy();
		// The old size is put back through the fake engine, so this has to come before the global
		// engine pointer is restored.
		SetScreen(m_nSavedWidth, m_nSavedHeight);
		g_pEngineClient = m_pSavedEngine;
	}
	void SetScreen(int nWide, int nTall)
	{
		m_Engine.m_nScreenWidth = nWide;
		m_Engine.m_nScreenHeight = nTall;
		// The parsers scale by the stored screen size, which changes only once this is called;
		// setting the fake's fields is not enough.
		UpdateScreenSize();
	}

	testsupport::CFakeEngineClient m_Engine;
	KeyValues *m_pValues = nullptr;

private:
	// Taken when the fixture is constructed, before SetUp replaces the global.
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	int m_nSavedWidth = 0;
	int m_nSavedHeight = 0;
};

TEST_F(PanelKeyValueParseTest, CoordinatesAreScaledFromTheLayoutTruncatingAndBadTextsFail)
{
	struct Case
	{
		int m_nScreenWide, m_nScreenTall;
		const char *m_pszText;
		bool m_bResult;
		int m_nX, m_nY;
		const char *m_pszWarning;
	};
	// At 800 x 600 the scale is 1.25, so 7 becomes 8.75 and is cut to 8. An absent key succeeds
	// with 0, 0, while a failure leaves both outputs alone, even where the first number could be
	// read, as in "12".
	const Case cases[] = {
		{640, 480, nullptr, true, 0, 0, ""},
		{640, 480, "", false, -1, -1, ""},
		{640, 480, "12", false, -1, -1, "Couldn't scan 2d coordinate values from 12\n"},
		{640, 480, "12 34", true, 12, 34, ""},
		{800, 600, "100 100", true, 125, 125, ""},
		{800, 600, "7 7", true, 8, 8, ""},
		// The screen scaled first and the value last: 31 x (1/480) x 480 falls just short of 31.
		{640, 31, "0 480", true, 0, 30, ""},
		{1280, 960, "-3 -5", true, -6, -10, ""},
	};
	for (const Case &c : cases)
	{
		SetScreen(c.m_nScreenWide, c.m_nScreenTall);
		if (c.m_pszText)
			m_pValues->SetString("pos", c.m_pszText);
		// No row expects -1 on success, so it marks outputs that were not written.
		int x = -1, y = -1;
		testsupport::CSpewCapture spew;
		const char *pszKey = c.m_pszText ? "pos" : "absent";
		EXPECT_EQ(ParseCoord(m_pValues, pszKey, x, y), c.m_bResult) << (c.m_pszText ? c.m_pszText : "absent");
		EXPECT_EQ(x, c.m_nX) << (c.m_pszText ? c.m_pszText : "absent");
		EXPECT_EQ(y, c.m_nY) << (c.m_pszText ? c.m_pszText : "absent");
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), c.m_pszWarning);
	}
}

TEST_F(PanelKeyValueParseTest, RectanglesScaleXAndWidthByTheWidthAndYAndHeightByTheHeight)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszText;
		bool m_bResult;
		int m_nRect[4];
		const char *m_pszWarning;
	};
	const Case cases[] = {
		{"absent", nullptr, true, {0, 0, 0, 0}, ""},
		{"empty", nullptr, false, {-1, -1, -1, -1}, ""},
		{"rect", "10 20 320 240", true, {20, 50, 640, 600}, ""},
		{"rect", "10 20 320", false, {-1, -1, -1, -1}, "Couldn't scan rectangle values from 10 20 320\n"},
	};
	// The scales differ on purpose, 2 across and 2.5 down: "10 20 320 240" gives 20, 50, 640 and
	// 600, and a mixed-up axis would show.
	SetScreen(1280, 1200);
	for (const Case &c : cases)
	{
		if (c.m_pszText)
			m_pValues->SetString(c.m_pszKey, c.m_pszText);
		int rect[4] = {-1, -1, -1, -1};
		testsupport::CSpewCapture spew;
		EXPECT_EQ(ParseRect(m_pValues, c.m_pszKey, rect[0], rect[1], rect[2], rect[3]), c.m_bResult) << c.m_pszKey;
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(rect[i], c.m_nRect[i]) << c.m_pszKey << " " << i;
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), c.m_pszWarning) << c.m_pszKey;
	}
}

TEST_F(PanelKeyValueParseTest, ColoursAreFourNumbersWhiteWhenAbsent)
{
	struct Case
	{
		const char *m_pszKey;
		const char *m_pszText;
		bool m_bResult;
		int m_nRGBA[4];
		const char *m_pszWarning;
	};
	// Unlike coordinates and rectangles, a colour that fails still writes its four numbers, as
	// white. Only the result and the warning tell it from an absent key, which succeeds.
	const Case cases[] = {
		{"absent", nullptr, true, {255, 255, 255, 255}, ""},
		{"empty", nullptr, false, {255, 255, 255, 255}, ""},
		{"color", "1 2 3 4", true, {1, 2, 3, 4}, ""},
		{"color", "bright", false, {255, 255, 255, 255}, "Couldn't scan four color values from bright\n"},
	};
	for (const Case &c : cases)
	{
		if (c.m_pszText)
			m_pValues->SetString(c.m_pszKey, c.m_pszText);
		int rgba[4] = {-1, -1, -1, -1};
		testsupport::CSpewCapture spew;
		EXPECT_EQ(ParseRGBA(m_pValues, c.m_pszKey, rgba[0], rgba[1], rgba[2], rgba[3]), c.m_bResult) << c.m_pszKey;
		for (int i = 0; i < 4; ++i)
			EXPECT_EQ(rgba[i], c.m_nRGBA[i]) << c.m_pszKey << " " << i;
		EXPECT_EQ(spew.TextOf(SPEW_WARNING), c.m_pszWarning) << c.m_pszKey;

		// The colour form changes its colour only on success.
		Color clr(9, 9, 9, 9);
		const bool bResult = ParseRGBA(m_pValues, c.m_pszKey, clr);
		EXPECT_EQ(bResult, c.m_bResult);
		const Color parsed(c.m_nRGBA[0], c.m_nRGBA[1], c.m_nRGBA[2], c.m_nRGBA[3]);
		// An absent key counts as success and turns the colour white. "empty" and "bright" fail,
		// so there the 9s must remain.
		const Color expected = bResult ? parsed : Color(9, 9, 9, 9);
		EXPECT_EQ(clr, expected) << c.m_pszKey;
	}
}
} // namespace panelmetaclasstest

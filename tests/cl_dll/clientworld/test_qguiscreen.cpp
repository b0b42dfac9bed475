// The client's in-world screen: its class pairs with the server's "CQGuiScreen"
// by "DT_QGuiScreen"; its panel comes from the screen panel definitions; the
// local player's view is the panel's cursor and his attack buttons its mouse
// buttons; the search for the screen in view keeps to the screens the player
// may work.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/clientworld/c_qguiscreen.h"
#include "cl_dll/clientworld/qguiscreenenumerator.h"
#include "cl_dll/clientworld/screenresfiles.h"
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/viewstate.h"
#include "engine/services/stringtableset.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/iqengineclientstringtable.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/recvtable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "support/boundguiservices.h"
#include "support/nullguiinput.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qguiscreentest
{
using namespace clientsimtest;

// The path is relative to the temporary game directory: SetUp writes the text there and the loader
// then reads it back under the same relative name.
constexpr const char *DEFINITIONS_FILE = "scripts/qgui_screens_test.txt";
// Each key is a name a test can hand to Screen(). A name left out here, such as "absent", still
// gets its place in the string table but finds no definition.
constexpr const char *DEFINITIONS = R"("screens"
{
	"plain"	{ "type" "qgui_screen_panel" }
	"sized"	{ "type" "QGUI_Screen_Panel" "pixelswide" "100" "pixelshigh" "50" }
	"flat"	{ "type" "qgui_screen_panel" "pixelshigh" "0" }
	"deaf"	{ "type" "qgui_screen_panel" "acceptsinput" "0" }
	"withres"	{ "type" "qgui_screen_panel" "resfile" "resource/nothere.res" }
	"strange"	{ "type" "no_such_panel" }
}
)";

// The client's string tables: only "QguiScreen".
class CPanelNamesOnly final : public IQEngineClientStringTable
{
public:
	// The table is borrowed: the fixture's m_Tables owns it and must outlive this object.
	explicit CPanelNamesOnly(IQStringTable *pNames) : m_pNames(pNames) {}
	IQStringTable *FindTable(const char *pszTableName) const override
	{
		// A request for another table yields null, so a lookup that strays from the panel names
		// cannot quietly read them.
		return std::strcmp(pszTableName, "QguiScreen") == 0 ? m_pNames : nullptr;
	}
	IQStringTable *GetTable(int) const override { return m_pNames; }
	int GetNumTables() const override { return 1; }
	// Registration is refused and the callback dropped, so a name added during a test is announced
	// to nobody; the tests call the update methods themselves.
	bool SetStringChangedCallback(IQStringTable *, void *, StringTableChangedFn) override { return false; }

private:
	IQStringTable *m_pNames;
};

// The UI input the screen feeds, as a list of events.
class CRecordingUIInput final : public testsupport::CNullGuiInput
{
public:
	// Both ways of moving the cursor end in the same "move x y" event, so a test need not care
	// which one the screen uses.
	void SetCursorPos(int x, int y) override { InternalCursorMoved(x, y); }
	bool InternalCursorMoved(int x, int y) override
	{
		m_Events.push_back("move " + std::to_string(x) + " " + std::to_string(y));
		return true;
	}
	bool InternalMousePressed(MouseCode_t code) override
	{
		// The code is written as its number, which is why the expected events read "press 0" and
		// "press 1".
		m_Events.push_back("press " + std::to_string(code));
		return true;
	}
	bool InternalMouseReleased(MouseCode_t code) override
	{
		m_Events.push_back("release " + std::to_string(code));
		return true;
	}

	// Oldest first. Nothing empties the list but the tests, which clear it before each step they
	// want to judge alone.
	std::vector<std::string> m_Events;
};

// Runs a screen against a temporary file system, a private name table and a recording input. SetUp
// swaps the client's global pointers for these and TearDown puts them back, so no later test sees
// pointers into a destroyed fixture. Screen() and Viewer() then build the scene: a rectangle in
// the plane y = 0 and a player looking at it.
class QGuiScreenTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		// The cast to IQFileSystem comes before the pointer turns into void*: whoever takes it out
		// again as that interface would otherwise get a wrong address if the base does not lie at
		// the start of the object.
		m_pBound = std::make_unique<testsupport::CBoundGuiServices>(std::map<std::string, void *>{
			{QFILESYSTEM_INTERFACE_VERSION, static_cast<IQFileSystem *>(m_Files.Get())}});
		m_pSavedFiles = g_pFileSystem;
		g_pFileSystem = m_Files.Get();
		// An ofstream creates a file but no directories, so the folder has to exist first.
		std::filesystem::create_directories(m_Files.GameDir() / "scripts");
		// The stream is a temporary, closed and flushed at the end of this statement, so the load
		// on the next line sees the whole text.
		std::ofstream(m_Files.GameDir() / DEFINITIONS_FILE, std::ios::binary) << DEFINITIONS;
		GetPanelMetaClassMgr()->LoadMetaClassDefinitionFile(DEFINITIONS_FILE);
		// Screen() adds panel names to this table and stores the index it gets; the screens reach
		// the same table through g_pNetworkStringTables.
		m_pNames = m_Tables.CreateStringTable("QguiScreen", 256);
		m_pClientTables = std::make_unique<CPanelNamesOnly>(m_pNames);
		m_pSavedTables = g_pNetworkStringTables;
		g_pNetworkStringTables = m_pClientTables.get();
		m_pSavedMode = g_pClientMode;
		g_pClientMode = nullptr;
		// The UI input feed the client's start-up keeps.
		g_pQGuiInputInternal = &m_Input;
	}
	void TearDown() override
	{
		// The feed points at a member of this fixture, so it is cleared before that member goes.
		g_pQGuiInputInternal = nullptr;
		g_pClientMode = m_pSavedMode;
		g_pNetworkStringTables = m_pSavedTables;
		// Resource files are kept outside the fixture; without this a file from an earlier test
		// would upset the count of 1 that the definitions test expects.
		ClearScreenResFiles();
		g_pFileSystem = m_pSavedFiles;
		// The GUI services stay bound until the base fixture has finished, so whatever it destroys
		// can still reach them.
		ClientSimTest::TearDown();
		m_pBound.reset();
	}

	// An active screen of the panel, 64 x 32 units, its bottom-left corner at
	// the origin, its width along +x and its height up +z, facing -y.
	C_QGuiScreen *Screen(int index, const char *pszPanel, const Vector &origin = Vector(0, 0, 0))
	{
		// Each screen alive at the same time needs an entity index of its own; the tests count up
		// from 10 and keep 30 for the owner.
		auto *pScreen = Networked<C_QGuiScreen>(index);
		pScreen->m_flWidth = 64.0f;
		pScreen->m_flHeight = 32.0f;
		pScreen->m_fScreenFlags = QGUI_SCREEN_ACTIVE;
		// The name travels as an index into the string table, as it would from the server. Adding
		// a name that is already there is harmless to the callers, which use only the returned
		// index.
		pScreen->m_nPanelName = m_pNames->AddString(pszPanel);
		pScreen->CollisionProp()->SetSolid(SOLIDTYPE_ORIENTED_BOX);
		pScreen->CollisionProp()->SetSolidFlags(SOLIDFLAG_NOT_SOLID);
		// The bounds are in the screen's own space: x is the width, y the height, z the thickness.
		// After the turn by 90 degrees of roll, the local corner (64, 32, 0) lies at world (64, 0,
		// 32).
		pScreen->CollisionProp()->SetCollisionBounds(Vector(0, 0, -0.1f), Vector(64, 32, 0.1f));
		pScreen->SetDormant(false);
		// These two calls play the arrival of the first update, so the fields above must be filled
		// before them.
		pScreen->PostDataUpdate(DATA_UPDATE_CREATED);
		pScreen->OnDataChanged(DATA_UPDATE_CREATED);
		pScreen->SetAbsOrigin(origin);
		// Forward +x, left +z, up -y.
		pScreen->SetAbsAngles(QAngle(0, 0, 90));
		// This must follow the placing, since the entry has to cover where the screen stands now,
		// not where it was created.
		pScreen->UpdatePartitionListEntry();
		return pScreen;
	}
	// The local player with its eye at the point, looking at the point aimed at.
	C_BasePlayer *Viewer(const Vector &eye, const Vector &aim)
	{
		// An existing local player is reused, so a test can call this again just to move the eye
		// or turn the view.
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pPlayer)
			pPlayer = MakeLocalPlayer();
		pPlayer->SetAbsOrigin(eye);
		// With no view offset the eye is exactly the origin, which keeps the distances in the
		// tests true to their numbers.
		pPlayer->SetViewOffset(Vector(0, 0, 0));
		pPlayer->pl.v_angle = AnglesTo(eye, aim);
		return pPlayer;
	}
	// From (32, -60, 16) to (32, 0, 16) the direction is (0, 60, 0), which gives pitch 0 and yaw
	// 90.
	static QAngle AnglesTo(const Vector &from, const Vector &to)
	{
		QAngle angles;
		VectorToAnglesPrecise(to - from, angles);
		return angles;
	}

	testsupport::CTempGameFileSystem m_Files{"GAME"};
	IQFileSystem *m_pSavedFiles = nullptr;
	// Owns the table behind m_pNames. It is declared before m_pClientTables, so it is destroyed
	// after it.
	CStringTableSet m_Tables;
	IQStringTable *m_pNames = nullptr;
	std::unique_ptr<CPanelNamesOnly> m_pClientTables;
	std::unique_ptr<testsupport::CBoundGuiServices> m_pBound;
	IQEngineClientStringTable *m_pSavedTables = nullptr;
	IClientMode *m_pSavedMode = nullptr;
	CRecordingUIInput m_Input;
};
} // namespace qguiscreentest

using namespace qguiscreentest;

TEST_F(QGuiScreenTest, TheClassReceivesTheServersSixValuesUnderTheBaseEntity)
{
	const ClientClassRegistration *pClass = FindClientClass("CQGuiScreen");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_QGuiScreen");
	const char *names[] = {"baseclass",		 "m_flWidth",		  "m_flHeight",		   "m_fScreenFlags",
						   "m_nPanelName", "m_nAttachmentIndex", "m_nOverlayMaterial"};
	// Six values and the base class entry make 7. The count is asserted first so that the loop
	// cannot run past the array, and names are compared by position, so their order counts too.
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 7);
	for (int i = 0; i < 7; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]);
}

TEST_F(QGuiScreenTest, ThePanelTakesItsSizeAndInputFromItsDefinition)
{
	struct Case
	{
		const char *m_pszPanel;
		bool m_bPanel;
		int m_nWide;
		int m_nHigh;
		// Expected true even in the three rows without a panel: only a definition that says so
		// turns input off.
		bool m_bAcceptsInput;
	};
	const Case cases[] = {
		{"plain", true, 240, 160, true},   // no size given
		{"sized", true, 100, 50, true},	   // the type in another case
		{"flat", false, 0, 0, true},	   // refused by its factory
		{"deaf", true, 240, 160, false},   // drawn, never worked
		{"withres", true, 240, 160, true}, // its missing resource file loads nothing
		{"strange", false, 0, 0, true},	   // a type nobody installed
		{"absent", false, 0, 0, true},	   // no definition
	};
	int index = 10;
	for (const Case &c : cases)
	{
		C_QGuiScreen *pScreen = Screen(index++, c.m_pszPanel);
		EXPECT_EQ(pScreen->GetPanel() != nullptr, c.m_bPanel) << c.m_pszPanel;
		EXPECT_EQ(pScreen->m_nPixelsWide, c.m_nWide) << c.m_pszPanel;
		EXPECT_EQ(pScreen->m_nPixelsHigh, c.m_nHigh) << c.m_pszPanel;
		EXPECT_EQ(pScreen->AcceptsInput(), c.m_bAcceptsInput) << c.m_pszPanel;
		// The name comes from the string table, so it can be read back even when no panel was
		// made.
		EXPECT_STREQ(pScreen->GetPanelName(), c.m_pszPanel);
	}
	// Only "withres" names a resource file, hence a count of 1 for all seven screens.
	EXPECT_EQ(ScreenResFileCount(), 1) << "the missing file is kept, empty";
}

TEST_F(QGuiScreenTest, TheScreensPanelIsAnEditablePanelWithItsMaps)
{
	C_QGuiScreen *pScreen = Screen(10, "plain");
	auto *pPanel = dynamic_cast<qgui::EditablePanel *>(pScreen->GetPanel());
	ASSERT_NE(pPanel, nullptr);
	EXPECT_EQ(pPanel->GetPanel(), pScreen->GetPanel());
	// The lookup adds a map when the name is unknown, and such a fresh map could not be the
	// panel's own; equal pointers therefore prove that the panel registered under this name.
	EXPECT_EQ(pPanel->GetMessageMap(), qgui::FindOrAddPanelMessageMap("CQGuiScreenPanel"));
	EXPECT_EQ(pPanel->GetMessageMap()->m_pBaseMap, qgui::FindOrAddPanelMessageMap("EditablePanel"));
	EXPECT_EQ(pPanel->GetAnimMap()->m_pBaseMap, qgui::FindOrAddPanelAnimationMap("EditablePanel"));
	EXPECT_STREQ(pPanel->GetClassName(), "CQGuiScreenPanel");
}

TEST_F(QGuiScreenTest, ANewPanelNameRebuildsThePanel)
{
	C_QGuiScreen *pScreen = Screen(10, "plain");
	// The order of a later update: the screen is told before the field changes, so it can compare
	// the old name with the new one in OnDataChanged.
	pScreen->PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	pScreen->m_nPanelName = m_pNames->AddString("sized");
	// A held button is planted here to show that the rebuild clears it.
	pScreen->m_nButtons = 0x1;
	pScreen->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pScreen->m_nPixelsWide, 100);
	EXPECT_EQ(pScreen->m_nPixelsHigh, 50);
	EXPECT_EQ(pScreen->m_nButtons, 0);
}

TEST_F(QGuiScreenTest, TheViewOnTheRectangleIsTheCursorRoundedToTheNearestPixel)
{
	struct Case
	{
		float m_flU;
		float m_flV;
		int m_nX;
		int m_nY;
	};
	// The pixel is u * 240 and v * 160, rounded. 0.9999 * 240 = 239.976 gives 240, and 0.999 * 160
	// = 159.84 gives 160, so the cursor can reach one past the last pixel. Neighbouring rows
	// differ, so each think sends exactly one move.
	const Case cases[] = {
		{0.5f, 0.25f, 120, 40},
		{0.9999f, 0.5f, 240, 80},
		{0.0f, 0.0f, 0, 0},
		{0.25f, 0.999f, 60, 160},
	};
	C_QGuiScreen *pScreen = Screen(10, "plain");
	pScreen->ListenToButtons();
	for (const Case &c : cases)
	{
		m_Input.m_Events.clear();
		// v runs down from the top edge while z runs up: v = 0.25 aims at z = 24, and u = 0.5 at x
		// = 32.
		const Vector aim(64.0f * c.m_flU, 0.0f, 32.0f - 32.0f * c.m_flV);
		Viewer(Vector(32, -60, 16), aim);
		pScreen->ClientThink();
		EXPECT_EQ(pScreen->m_nCursorX, c.m_nX) << c.m_flU << " " << c.m_flV;
		EXPECT_EQ(pScreen->m_nCursorY, c.m_nY) << c.m_flU << " " << c.m_flV;
		ASSERT_EQ(m_Input.m_Events.size(), 1u);
		EXPECT_EQ(m_Input.m_Events[0], "move " + std::to_string(c.m_nX) + " " + std::to_string(c.m_nY));
	}
	m_Input.m_Events.clear();
	pScreen->ClientThink();
	EXPECT_TRUE(m_Input.m_Events.empty()) << "an unmoved cursor is not sent again";

	// x = 100 lies beyond the width of 64, so the ray meets the plane but misses the rectangle.
	// The cursor keeps the 60 of the last row.
	Viewer(Vector(32, -60, 16), Vector(100, 0, 16));
	pScreen->ClientThink();
	EXPECT_TRUE(m_Input.m_Events.empty()) << "off the rectangle the cursor stays";
	EXPECT_EQ(pScreen->m_nCursorX, 60);
}

TEST_F(QGuiScreenTest, TheAttackButtonsAreTheMouseButtonsAndAStopReleasesTheHeldOne)
{
	C_QGuiScreen *pScreen = Screen(10, "plain");
	Viewer(Vector(32, -60, 16), Vector(32, 0, 16));
	pScreen->ListenToButtons();
	struct Step
	{
		int m_nButtons;
		const char *m_pszEvent;
	};
	// Events come from the change against the step before: 0x1 held again sends nothing, 0x801
	// adds only the second button, 0x800 drops only the first.
	const Step steps[] = {
		{0x1, "press 0"}, {0x1, ""}, {0x801, "press 1"}, {0x800, "release 0"}, {0x0, "release 1"},
	};
	// The first think uses up the cursor's move to (120, 80), so the steps below see button events
	// alone.
	pScreen->ClientThink();
	for (const Step &step : steps)
	{
		m_Input.m_Events.clear();
		pScreen->SetButtons(step.m_nButtons);
		pScreen->ClientThink();
		if (*step.m_pszEvent)
		{
			ASSERT_EQ(m_Input.m_Events.size(), 1u) << step.m_nButtons;
			EXPECT_EQ(m_Input.m_Events[0], step.m_pszEvent);
		}
		else
			EXPECT_TRUE(m_Input.m_Events.empty()) << step.m_nButtons;
	}

	// A button is pressed again so that one is held when the view turns away and input stops.
	pScreen->SetButtons(0x1);
	pScreen->ClientThink();
	Viewer(Vector(32, -60, 16), Vector(200, 0, 16));
	StopScreenInput(pScreen);
	// Clearing after the stop shows that the release is sent by the next think, not by the stop
	// itself.
	m_Input.m_Events.clear();
	pScreen->ClientThink();
	ASSERT_FALSE(m_Input.m_Events.empty()) << "released off the rectangle too";
	EXPECT_EQ(m_Input.m_Events.back(), "release 0");
	EXPECT_FALSE(pScreen->m_bReleaseOnNextThink);
	// A null screen must be accepted by all three helpers; the test passes if none of them
	// crashes.
	StartScreenInput(nullptr);
	SetScreenButtons(nullptr, 1);
	StopScreenInput(nullptr);
}

TEST_F(QGuiScreenTest, TheScreenInViewIsOneThePlayerMayWorkWithinReach)
{
	C_BaseEntity *pOwner = Networked(30);
	pOwner->ChangeTeam(2);
	struct Case
	{
		const char *m_pszWhat;
		const char *m_pszPanel;
		int m_fFlags;
		bool m_bOwned;
		float m_flEyeY;
		int m_nTeam;
		bool m_bFound;
	};
	// The reach ends between 79.9 and 81 units. The last four rows show the team rule: it refuses
	// only a player on another team than the owner, so a player of team 0 and a screen without an
	// owner both pass.
	const Case cases[] = {
		{"in reach", "plain", QGUI_SCREEN_ACTIVE, false, -60, 3, true},
		{"81 units in front", "plain", QGUI_SCREEN_ACTIVE, false, -81, 3, false},
		{"80 units in front", "plain", QGUI_SCREEN_ACTIVE, false, -79.9f, 3, true},
		{"behind its plane", "plain", QGUI_SCREEN_ACTIVE, false, 20, 3, false},
		{"inactive", "plain", 0, false, -60, 3, false},
		{"no input", "deaf", QGUI_SCREEN_ACTIVE, false, -60, 3, false},
		{"team-only, owner on another team", "plain", QGUI_SCREEN_ACTIVE | QGUI_SCREEN_OWNER_TEAM_ONLY, true, -60, 3,
		 false},
		{"team-only, owner's team", "plain", QGUI_SCREEN_ACTIVE | QGUI_SCREEN_OWNER_TEAM_ONLY, true, -60, 2, true},
		{"team-only, no team", "plain", QGUI_SCREEN_ACTIVE | QGUI_SCREEN_OWNER_TEAM_ONLY, true, -60, 0, true},
		{"team-only, no owner", "plain", QGUI_SCREEN_ACTIVE | QGUI_SCREEN_OWNER_TEAM_ONLY, false, -60, 3, true},
	};
	int index = 10;
	for (const Case &c : cases)
	{
		C_QGuiScreen *pScreen = Screen(index++, c.m_pszPanel);
		// Replaces the active flag that Screen() set, which is how the inactive row comes about.
		pScreen->m_fScreenFlags = c.m_fFlags;
		pScreen->SetOwnerEntity(c.m_bOwned ? pOwner : nullptr);
		const Vector eye(32, c.m_flEyeY, 16);
		// Every row looks through the middle of the rectangle, even the one from behind at y = 20,
		// so a refusal there comes from the side seen and not from a miss.
		const C_QGuiScreen *pFound = FindScreenInView(eye, AnglesTo(eye, Vector(32, 0, 16)), c.m_nTeam);
		EXPECT_EQ(pFound, c.m_bFound ? pScreen : nullptr) << c.m_pszWhat;
		// All rows place their screen at the same spot, so it has to go before the next search or
		// it could be found instead.
		pScreen->Release();
	}
}

TEST_F(QGuiScreenTest, OfTwoScreensInViewTheNearerAlongTheRayIsFound)
{
	C_QGuiScreen *pFar = Screen(10, "plain", Vector(0, 0, 0));
	// From the eye at y = -60 this one is 40 units away and the other 60, both within reach, so
	// only the distance decides.
	C_QGuiScreen *pNear = Screen(11, "plain", Vector(0, -20, 0));
	const Vector eye(32, -60, 16);
	EXPECT_EQ(FindScreenInView(eye, AnglesTo(eye, Vector(32, 0, 16)), 0), pNear);
	// Switched off, the nearer screen neither answers nor hides the one behind it.
	pNear->m_fScreenFlags = 0;
	EXPECT_EQ(FindScreenInView(eye, AnglesTo(eye, Vector(32, 0, 16)), 0), pFar);
	// The ray climbs 84 units over 60: it passes y = -20 at z = 72 and y = 0 at z = 100, above the
	// top edge at 32 both times.
	EXPECT_EQ(FindScreenInView(eye, AnglesTo(eye, Vector(32, 0, 100)), 0), nullptr) << "above both";
}

TEST_F(QGuiScreenTest, ATeamOnlyScreenIsNotDrawnForAnotherTeamNorAScreenSeenFromBehind)
{
	C_BaseEntity *pOwner = Networked(30);
	pOwner->ChangeTeam(2);
	C_QGuiScreen *pScreen = Screen(10, "plain");
	// The current view is shared by the whole client, so it is saved here and restored on the last
	// line.
	const Vector savedOrigin = CurrentViewOrigin();
	const QAngle savedAngles = CurrentViewAngles();
	const int nSavedId = CurrentViewId();
	C_BasePlayer *pPlayer = Viewer(Vector(32, -60, 16), Vector(32, 0, 16));
	SetCurrentView(Vector(32, -60, 16), pPlayer->pl.v_angle, VIEW_ID_MAIN);
	pPlayer->ChangeTeam(3);
	EXPECT_EQ(pScreen->DrawModel(0), 1);
	// Owner and flag are both needed for the refusal below; the same player on team 3 saw the
	// screen drawn just before.
	pScreen->SetOwnerEntity(pOwner);
	pScreen->m_fScreenFlags |= QGUI_SCREEN_OWNER_TEAM_ONLY;
	EXPECT_EQ(pScreen->DrawModel(0), 0);
	EXPECT_FALSE(pScreen->IsVisibleToTeam(3));
	EXPECT_TRUE(pScreen->IsVisibleToTeam(2));
	pPlayer->ChangeTeam(2);
	EXPECT_EQ(pScreen->DrawModel(0), 1);
	SetCurrentView(Vector(32, 20, 16), QAngle(0, -90, 0), VIEW_ID_MAIN);
	EXPECT_EQ(pScreen->DrawModel(0), 0) << "seen from behind";
	// The view goes back in front, so the 0 that follows can only come from the cleared flags.
	SetCurrentView(Vector(32, -60, 16), pPlayer->pl.v_angle, VIEW_ID_MAIN);
	pScreen->m_fScreenFlags = 0;
	EXPECT_EQ(pScreen->DrawModel(0), 0) << "inactive";
	SetCurrentView(savedOrigin, savedAngles, nSavedId);
}

TEST_F(QGuiScreenTest, AttackWorksTheScreenOnlyOnceItIsTheActiveOne)
{
	C_QGuiScreen *pScreen = Screen(10, "plain");
	C_BasePlayer *pPlayer = Viewer(Vector(32, -60, 16), Vector(32, 0, 16));
	CUserCmd command;
	command.m_angViewAngles = pPlayer->pl.v_angle;
	command.m_iButtons = 0x1;
	pPlayer->CreateMove(0.015f, &command);
	// No screen is active yet, so the attack bit stays in the command and the screen is not taken
	// up.
	EXPECT_EQ(command.m_iButtons, 0x1) << "held fire does not grab a screen";
	EXPECT_EQ(pPlayer->m_hActiveScreen.Get(), nullptr);

	// A button other than the attack ones does not stand in the way: the screen in view becomes
	// active and the command is left as it is.
	command.m_iButtons = 0x4;
	pPlayer->CreateMove(0.015f, &command);
	EXPECT_EQ(pPlayer->m_hActiveScreen.Get(), pScreen);
	EXPECT_EQ(command.m_iButtons, 0x4);

	// With the screen active both attack bits move from the command to the screen, and both count
	// as newly pressed.
	command.m_iButtons = 0x801;
	pPlayer->CreateMove(0.015f, &command);
	EXPECT_EQ(command.m_iButtons, 0) << "the weapon does not fire";
	EXPECT_EQ(pScreen->m_nButtons, 0x801);
	EXPECT_EQ(pScreen->m_nButtonsPressed, 0x801);

	// The command's angles, not the player's, now point far off the rectangle at x = 300. While
	// attack is held the screen is kept and still swallows the button.
	command.m_angViewAngles = AnglesTo(Vector(32, -60, 16), Vector(300, 0, 16));
	command.m_iButtons = 0x1;
	pPlayer->CreateMove(0.015f, &command);
	EXPECT_EQ(pPlayer->m_hActiveScreen.Get(), pScreen) << "held on, it stays the screen worked";
	EXPECT_EQ(command.m_iButtons, 0);

	// Letting go while looking away ends the work; the flag leaves the release of the mouse button
	// to the screen's next think.
	command.m_iButtons = 0;
	pPlayer->CreateMove(0.015f, &command);
	EXPECT_EQ(pPlayer->m_hActiveScreen.Get(), nullptr) << "released away from it";
	EXPECT_TRUE(pScreen->m_bReleaseOnNextThink);
}

TEST_F(QGuiScreenTest, ADeadPlayerLetsGoOfHisScreen)
{
	C_QGuiScreen *pScreen = Screen(10, "plain");
	C_BasePlayer *pPlayer = Viewer(Vector(32, -60, 16), Vector(32, 0, 16));
	CUserCmd command;
	command.m_angViewAngles = pPlayer->pl.v_angle;
	pPlayer->CreateMove(0.015f, &command);
	ASSERT_EQ(pPlayer->m_hActiveScreen.Get(), pScreen);
	// The player still looks straight at the screen, so only his life state can make him drop it;
	// his attack then stays in the command.
	pPlayer->m_lifeState = 2;
	command.m_iButtons = 0x1;
	pPlayer->CreateMove(0.015f, &command);
	EXPECT_EQ(pPlayer->m_hActiveScreen.Get(), nullptr);
	EXPECT_TRUE(pScreen->m_bReleaseOnNextThink);
	EXPECT_EQ(command.m_iButtons, 0x1);
}

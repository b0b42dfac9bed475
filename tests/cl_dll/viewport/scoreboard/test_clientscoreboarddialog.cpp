// The scoreboard: made by name and listening while it lives, one row per
// connected player from the game resources (display-safe names, the local row
// selected, team colours), rows sorted by frags, deaths and age, leavers gone
// and joiners in their team's section at the next update a second later, the
// relay-TV count and the server's name from game events, and the panel's size.
#include "cl_dll/viewport/viewportpanelfixture.h"

#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/scoreboard/clientscoreboarddialog.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/sectionedlistpanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace viewporttest
{
namespace
{
// The size tests rest on these numbers. The frame is 400 by 120 and the list starts at 24, which
// leaves it 96. The server label is only 40 wide, so a longer host name has to widen it.
constexpr const char *SCOREBOARD_LAYOUT = R"("Resource/UI/ScoreBoard.res"
{
	"scores"		{ "ControlName" "Frame" "fieldName" "scores" "xpos" "0" "ypos" "0" "wide" "400" "tall" "120" }
	"ServerName"	{ "ControlName" "Label" "fieldName" "ServerName" "xpos" "8" "ypos" "4" "wide" "40" "tall" "16" "labelText" "" }
	"PlayerList"	{ "ControlName" "SectionedListPanel" "fieldName" "PlayerList" "xpos" "0" "ypos" "24" "wide" "400" "tall" "96" "linespacing" "20" }
}
)";

// Player slots and teams as a test sets them; every other slot is empty.
class CFakeGameResources final : public IGameResources
{
public:
	// AddPlayer fills this by position, so a field that moves must move in its braces as well, or
	// a score would land in the deaths.
	struct Player_t
	{
		std::string m_strName;
		int m_nTeam = 0;
		int m_nScore = 0;
		int m_nDeaths = 0;
		int m_nPing = 0;
	};

	// A team without an entry is called "Unknown". A found name points into the map's own string
	// and lasts until that entry changes.
	const char *GetTeamName(int team) override
	{
		const auto found = m_TeamNames.find(team);
		return found != m_TeamNames.end() ? found->second.c_str() : "Unknown";
	}
	int GetTeamScore(int) override { return 0; }
	// The caller gets a reference, so the fallback for a team without a colour is a static object;
	// a local one would be gone on return.
	const Color &GetTeamColor(int team) override
	{
		static const Color s_None;
		const auto found = m_TeamColors.find(team);
		return found != m_TeamColors.end() ? found->second : s_None;
	}
	// Being in the map is what connected means here: erasing the entry makes a player leave, and
	// count() looks without adding one.
	bool IsPlayerConnected(int index) override { return m_Players.count(index) > 0; }
	bool IsPlayerAlive(int index) override { return IsPlayerConnected(index); }
	bool GetPlayerInfoFlag1(int) override { return false; }
	bool IsLocalPlayerIndex(int index) override { return index == m_nLocal; }
	// Each of these getters checks the slot before it indexes the map. operator[] on an empty slot
	// would insert a default player, and the slot would count as connected from then on.
	const char *GetPlayerDisplayName(int index) override
	{
		return IsPlayerConnected(index) ? m_Players[index].m_strName.c_str() : "unconnected";
	}
	// The board's "frags" column has to come from here. A board that asked GetPlayerFrags would
	// list 666 in every row.
	int GetPlayerScore(int index) override { return IsPlayerConnected(index) ? m_Players[index].m_nScore : 0; }
	int GetPlayerPing(int index) override { return IsPlayerConnected(index) ? m_Players[index].m_nPing : 0; }
	int GetPlayerDeaths(int index) override { return IsPlayerConnected(index) ? m_Players[index].m_nDeaths : 0; }
	// As the player resource: one number for every slot.
	int GetPlayerFrags(int) override { return 666; }
	int GetPlayerTeam(int index) override { return IsPlayerConnected(index) ? m_Players[index].m_nTeam : 0; }
	int GetPlayerHealth(int) override { return 100; }

	std::map<int, Player_t> m_Players;
	std::map<int, std::string> m_TeamNames;
	std::map<int, Color> m_TeamColors;
	// Slot 1 is the local player unless a test says otherwise; its row is the one the board
	// selects.
	int m_nLocal = 1;
};

// One row as the list holds it.
struct Row_t
{
	std::string m_strName;
	int m_nFrags;
	int m_nDeaths;
	int m_nSection;

	// Compares every field, so that EXPECT_EQ on two lists of rows checks names, numbers, sections
	// and order in one go.
	bool operator==(const Row_t &other) const
	{
		return m_strName == other.m_strName && m_nFrags == other.m_nFrags && m_nDeaths == other.m_nDeaths &&
			   m_nSection == other.m_nSection;
	}
};

// GoogleTest finds this through Row_t's own namespace and prints a failed comparison as, for
// example, {Bob 10 1 s0}.
std::ostream &operator<<(std::ostream &out, const Row_t &row)
{
	return out << "{" << row.m_strName << " " << row.m_nFrags << " " << row.m_nDeaths << " s" << row.m_nSection << "}";
}
} // namespace

class ScoreBoardTest : public ViewportPanelTest
{
protected:
	// The base goes first because it puts the fixture's event manager in place, and the board
	// registers with that one as it is made. Layout, resources and client count are also set
	// before the board exists.
	void SetUp() override
	{
		ViewportPanelTest::SetUp();
		WriteGameFile("Resource/UI/ScoreBoard.res", SCOREBOARD_LAYOUT);
		SetGameResources(&m_Resources);
		m_Engine.m_nMaxClients = 8;
		m_pBoard.reset(new CClientScoreBoardDialog(&m_ViewPort));
	}
	// The reverse of SetUp. The board goes first, since its destruction takes it off the event
	// manager, which the base then swaps back.
	void TearDown() override
	{
		m_pBoard.reset();
		SetGameResources(m_pSavedResources);
		ViewportPanelTest::TearDown();
	}

	qgui::SectionedListPanel &List() { return *m_pBoard->GetPlayerList(); }
	// The rows in the order the list shows them.
	std::vector<Row_t> Rows()
	{
		// Brings the sorted order up to date, so that reading by row position gives what the list
		// would show.
		List().RebuildSortedRows();
		std::vector<Row_t> rows;
		for (int i = 0; i < List().GetItemCount(); ++i)
		{
			// A row's position and its item ID are different numbers; data and section are asked
			// for by the ID.
			const int nItemID = List().GetItemIDFromRow(i);
			KeyValues *pData = List().GetItemData(nItemID);
			rows.push_back({pData->GetString("name"), pData->GetInt("frags"), pData->GetInt("deaths"),
							List().GetItemSection(nItemID)});
		}
		return rows;
	}
	void AddPlayer(int index, const char *pszName, int nTeam, int nScore, int nDeaths, int nPing = 0)
	{
		// Replaces the whole entry, so adding a slot again also resets its ping to the default of
		// 0.
		m_Resources.m_Players[index] = {pszName, nTeam, nScore, nDeaths, nPing};
	}
	// The client clock moves on; the viewport's think updates the shown panel when it asks.
	void ThinkAt(float flTime)
	{
		m_Globals.m_flCurTime = flTime;
		// Both must hold: a call too soon after the last update, or on a hidden board, leaves the
		// rows as they were.
		if (m_pBoard->NeedsUpdate() && m_pBoard->IsVisible())
			m_pBoard->Update();
	}
	void FireEvent(KeyValues *pEvent) { m_Events.FireEventClientSide(pEvent); }

	CFakeGameResources m_Resources;
	// Initialised while the fixture object is constructed, which is before SetUp puts the fake
	// resources in.
	IGameResources *m_pSavedResources = GetGameResources();
	std::unique_ptr<CClientScoreBoardDialog> m_pBoard;
};

TEST_F(ScoreBoardTest, MadeByNameItListensToGameEventsWhileItLives)
{
	// SetUp has already made a board that registered itself, so its entry is dropped to leave only
	// those of the panel made here.
	m_Events.m_Log.clear();
	IViewPortPanel *pMade = CViewPortPanelFactory::Create("scores", &m_ViewPort);
	ASSERT_NE(dynamic_cast<CClientScoreBoardDialog *>(pMade), nullptr);
	EXPECT_STREQ(pMade->GetName(), "scores");
	EXPECT_TRUE(pMade->HasInputElements());
	EXPECT_EQ(m_Events.m_Log, (std::vector<std::string>{"add client"}));
	// The panel belongs to the test, and deleting it through the interface must still run the
	// board's own clean-up, which the "remove" shows.
	delete pMade;
	EXPECT_EQ(m_Events.m_Log, (std::vector<std::string>{"add client", "remove"}));
}

TEST_F(ScoreBoardTest, TheOnePlayerOfASinglePlayerGameIsListedAndSelected)
{
	m_Engine.m_nMaxClients = 1;
	AddPlayer(1, "Player", 0, 3, 1, 25);
	m_pBoard->ShowPanel(true);
	EXPECT_TRUE(m_pBoard->IsVisible());
	// Team 0 has no section of its own: its players stand in section 0, below the header.
	EXPECT_EQ(Rows(), (std::vector<Row_t>{{"Player", 3, 1, 0}}));
	const int nItemID = List().GetItemIDFromRow(0);
	EXPECT_EQ(List().GetSelectedItem(), nItemID);
	KeyValues *pData = List().GetItemData(nItemID);
	EXPECT_EQ(pData->GetInt("ping"), 25);
	EXPECT_EQ(pData->GetInt("playerIndex"), 1);
	// The lookup goes from player slot to list item, and a slot without a row gives -1.
	EXPECT_EQ(m_pBoard->FindItemIDForPlayerIndex(1), nItemID);
	EXPECT_EQ(m_pBoard->FindItemIDForPlayerIndex(2), -1);
	EXPECT_EQ(List().GetColumnCountBySection(0), 4) << "the header section's columns";
	EXPECT_STREQ(List().GetColumnNameBySection(0, 3), "ping");
}

TEST_F(ScoreBoardTest, MoreFragsFirstThenFewerDeathsThenTheOlderRow)
{
	// Cid leads with 12 frags in spite of the most deaths. Of the three with 10, Ann's two deaths
	// put her last. Bob and Dan tie at 10 and 1, so Bob, whose lower slot was listed first, stays
	// ahead. Slot 4 is left empty to show that a gap does not end the listing.
	AddPlayer(1, "Ann", 0, 10, 2);
	AddPlayer(2, "Bob", 0, 10, 1);
	AddPlayer(3, "Cid", 0, 12, 5);
	AddPlayer(5, "Dan", 0, 10, 1);
	m_pBoard->ShowPanel(true);
	const std::vector<Row_t> expected = {{"Cid", 12, 5, 0}, {"Bob", 10, 1, 0}, {"Dan", 10, 1, 0}, {"Ann", 10, 2, 0}};
	EXPECT_EQ(Rows(), expected);
	// The board was shown at 10.0, so at 11.5 its second is up and the rows are really sorted
	// again.
	ThinkAt(11.5f);
	EXPECT_EQ(Rows(), expected) << "equal rows keep their order from one update to the next";
}

TEST_F(ScoreBoardTest, ALeaverGoesAndAJoinerGetsItsTeamsSectionAtTheNextUpdate)
{
	m_Resources.m_TeamNames[2] = "Red";
	m_Resources.m_TeamColors[2] = Color(200, 40, 40, 255);
	AddPlayer(1, "Player", 0, 1, 0);
	AddPlayer(2, "Bob", 0, 0, 1);
	m_pBoard->ShowPanel(true);
	ASSERT_EQ(Rows().size(), 2u);

	m_Resources.m_Players.erase(2);
	// Eve's slot comes before Sam's, so section 2 is made before section 1 and is listed above it.
	AddPlayer(3, "Eve", 2, 4, 0);
	AddPlayer(4, "Sam", 1, 0, 0);
	ThinkAt(10.5f);
	EXPECT_EQ(Rows().size(), 2u) << "no update within the second";
	ThinkAt(11.01f);
	// Sections follow each other in the order they were made.
	EXPECT_EQ(Rows(), (std::vector<Row_t>{{"Player", 1, 0, 0}, {"Eve", 4, 0, 2}, {"Sam", 0, 0, 1}}));
	EXPECT_EQ(std::wstring(List().GetColumnTextBySection(2, 0)), L"Red") << "the team's section is titled by its name";
	EXPECT_EQ(List().GetColumnCountBySection(2), 4);
	EXPECT_EQ(List().GetColumnCountBySection(1), 2) << "the spectators have a name and a score";

	// A team's row is drawn in the team's colour. The fixture's surface readies
	// a new row at the next frame (the host's at once): the update after that colours it.
	RunFrame();
	// 1.09 seconds after the update at 11.01, so another one is due.
	ThinkAt(12.1f);
	// Drops the drawing recorded so far; only the next frame's calls are searched for the colour.
	m_Surface.Forget();
	RunFrame();
	std::wstring drawnRed;
	for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
	{
		// Text may reach the surface letter by letter or as a string, so both kinds are gathered
		// into one text before the names are looked for.
		if ((call.m_strOp == "Char" || call.m_strOp == "PrintText") && call.m_Color == Color(200, 40, 40, 255))
			drawnRed += call.m_Text;
	}
	EXPECT_NE(drawnRed.find(L"Eve"), std::wstring::npos) << std::string(drawnRed.begin(), drawnRed.end());
	EXPECT_EQ(drawnRed.find(L"Player"), std::wstring::npos);
}

TEST_F(ScoreBoardTest, NamesAreShownSafely)
{
	// Only a leading # is replaced, so "##" keeps its second one and "a#b" is untouched. A %
	// becomes * and an & is doubled.
	const struct
	{
		const char *m_pszName;
		const char *m_pszShown;
	} rows[] = {
		{"#Bob", "*Bob"}, {"a#b", "a#b"}, {"##", "*#"}, {"100%", "100*"}, {"Tom & Jerry", "Tom && Jerry"},
	};
	// Slots count from 1 and the table from 0, so slot i shows the name of rows[i - 1].
	int index = 1;
	for (const auto &row : rows)
		AddPlayer(index++, row.m_pszName, 0, 0, 0);
	m_pBoard->ShowPanel(true);
	for (int i = 1; i < index; ++i)
	{
		KeyValues *pData = List().GetItemData(m_pBoard->FindItemIDForPlayerIndex(i));
		ASSERT_NE(pData, nullptr);
		EXPECT_STREQ(pData->GetString("name"), rows[i - 1].m_pszShown) << rows[i - 1].m_pszName;
	}
}

TEST_F(ScoreBoardTest, ServerSpawnNamesTheServerAtOnceEvenWhileHidden)
{
	// The board is never shown in this test, so the label can only change through the event
	// itself.
	auto *pServerName = dynamic_cast<qgui::Label *>(m_pBoard->FindChildByName("ServerName"));
	ASSERT_NE(pServerName, nullptr);
	KeyValues *pEvent = new KeyValues("server_spawn");
	pEvent->SetString("hostname", "The Vantira arena");
	FireEvent(pEvent);
	char szText[64] = {};
	pServerName->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "The Vantira arena");
	int wide = 0;
	int tall = 0;
	pServerName->GetContentSize(wide, tall);
	EXPECT_EQ(pServerName->GetWide(), wide) << "the label fits its text";
	// 40 is the width in the layout, so a larger one proves that the label was resized.
	EXPECT_GT(wide, 40);
	FireEvent(new KeyValues("server_spawn"));
	pServerName->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "") << "no host name: an empty label";

	// The server's name is shown as a player's is: never a localisation token, a hot key or a format.
	pEvent = new KeyValues("server_spawn");
	pEvent->SetString("hostname", "#Spectators & 100%");
	FireEvent(pEvent);
	pServerName->GetText(szText, sizeof(szText));
	EXPECT_STREQ(szText, "*Spectators && 100*");
}

TEST_F(ScoreBoardTest, AnEventUpdatesTheShownBoardAndQdtvStatusCountsTheSpectators)
{
	AddPlayer(1, "Player", 0, 0, 0);
	m_pBoard->ShowPanel(true);
	// Bob joins while the clock still stands at 10.0, so no timed update can list him, only the
	// event.
	AddPlayer(2, "Bob", 0, 0, 0);
	KeyValues *pStatus = new KeyValues("qdtv_status");
	pStatus->SetInt("clients", 7);
	pStatus->SetInt("proxies", 2);
	FireEvent(pStatus);
	// The proxies are taken off the clients: 7 - 2 = 5.
	EXPECT_EQ(m_pBoard->GetRelayTVSpectators(), 5);
	pStatus = new KeyValues("qdtv_status");
	// INT_MIN - 1 does not fit an int, so the count stops at INT_MIN instead of wrapping round to
	// a large positive number.
	pStatus->SetInt("clients", INT_MIN);
	pStatus->SetInt("proxies", 1);
	FireEvent(pStatus);
	EXPECT_EQ(m_pBoard->GetRelayTVSpectators(), INT_MIN) << "a difference out of range is held";
	EXPECT_EQ(Rows().size(), 2u) << "the event updated the shown board before its second was up";

	m_pBoard->ShowPanel(false);
	AddPlayer(3, "Cid", 0, 0, 0);
	FireEvent(new KeyValues("player_death"));
	EXPECT_EQ(Rows().size(), 2u) << "a hidden board is not updated";
}

TEST_F(ScoreBoardTest, ItGrowsToShowEveryRowAndStaysCentred)
{
	m_pBoard->ShowPanel(true);
	EXPECT_EQ(m_pBoard->GetTall(), 120) << "the file's height while the rows fit";
	EXPECT_EQ(List().GetTall(), 120 - 24) << "the list fills the panel below its top";
	for (int i = 1; i <= 8; ++i)
		AddPlayer(i, ("P" + std::to_string(i)).c_str(), 0, i, 0);
	m_pBoard->Update();
	int wide = 0;
	int tall = 0;
	List().GetContentSize(wide, tall);
	EXPECT_GT(tall, 120);
	EXPECT_EQ(m_pBoard->GetTall(), 24 + tall) << "the last row is not cut off below the frame";
	EXPECT_EQ(List().GetTall(), tall);
	EXPECT_EQ(m_pBoard->GetWide(), 400);
	// The fixture's screen is 640 by 480, so the left edge is at (640 - 400) / 2 = 120. The top
	// edge is worked out from the grown height, not the 120 of the file.
	EXPECT_EQ(qguitest::PanelXPos(*m_pBoard), (640 - 400) / 2);
	EXPECT_EQ(qguitest::PanelYPos(*m_pBoard), (480 - 24 - tall) / 2);
}

TEST_F(ScoreBoardTest, WithoutGameResourcesNothingIsListed)
{
	AddPlayer(1, "Player", 0, 0, 0);
	// Slot 1 stays filled in the fake, so an empty list can only come from the missing resources.
	SetGameResources(nullptr);
	m_pBoard->ShowPanel(true);
	EXPECT_TRUE(Rows().empty());
	KeyValues *pData = new KeyValues("data");
	EXPECT_FALSE(m_pBoard->GetPlayerInfo(1, pData));
	// The data stays with the caller when GetPlayerInfo fails, so the test frees it.
	pData->Destroy();
}

TEST_F(ScoreBoardTest, HidingTurnsInputOffAndShowingAgainStartsAfresh)
{
	AddPlayer(1, "Player", 0, 0, 0);
	m_pBoard->ShowPanel(true);
	EXPECT_FALSE(m_pBoard->NeedsUpdate());
	m_pBoard->ShowPanel(false);
	EXPECT_FALSE(m_pBoard->IsVisible());
	EXPECT_FALSE(m_pBoard->IsMouseInputEnabled());
	EXPECT_FALSE(m_pBoard->IsKeyBoardInputEnabled());
	// The clock does not move between the two showings, so the old row can only go because showing
	// rebuilds the list.
	m_Resources.m_Players.clear();
	AddPlayer(2, "Bob", 0, 0, 0);
	m_pBoard->ShowPanel(true);
	EXPECT_EQ(Rows(), (std::vector<Row_t>{{"Bob", 0, 0, 0}}));
}
} // namespace viewporttest

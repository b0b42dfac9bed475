// The death notices: each kill joins the list at the bottom (the oldest goes
// when four show), is told on the console as a sentence and is drawn killer,
// icon and victim from the right edge; notices last the whole seconds of
// "hud_deathnotice_time" and never longer than that from the clock.
#include "cl_dll/hud/hudmanagerfixture.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/hud/huddeathnotice.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace huddeathnoticetest
{
// The player resource's names by player index; other queries answer nothing.
class CNamedPlayers final : public IGameResources
{
public:
	const char *GetTeamName(int) override { return "Unknown"; }
	int GetTeamScore(int) override { return 0; }
	const Color &GetTeamColor(int) override { return m_clrTeam; }
	// A player counts as connected exactly while m_Names holds an entry for the index, so a test
	// adds or removes a player by editing the map alone.
	bool IsPlayerConnected(int index) override { return m_Names.count(index) != 0; }
	bool IsPlayerAlive(int) override { return true; }
	bool GetPlayerInfoFlag1(int) override { return false; }
	// Index 1, Ann, is the local player.
	bool IsLocalPlayerIndex(int index) override { return index == 1; }
	const char *GetPlayerDisplayName(int index) override
	{
		// The lookup uses find because operator[] would insert an empty name for an unknown index,
		// and IsPlayerConnected would then report that player as connected.
		const auto it = m_Names.find(index);
		// The pointer refers to the string inside the map, so it holds only until that entry is
		// changed or removed.
		return it == m_Names.end() ? nullptr : it->second.c_str();
	}
	int GetPlayerScore(int) override { return 0; }
	int GetPlayerPing(int) override { return 0; }
	int GetPlayerDeaths(int) override { return 0; }
	int GetPlayerFrags(int) override { return 0; }
	int GetPlayerTeam(int) override { return 0; }
	int GetPlayerHealth(int) override { return 100; }

	std::map<int, std::string> m_Names;
	Color m_clrTeam;
};

// A texture record of "hud/killicons" at a rectangle.
CHudTexture KillIcon(const char *pszName, int x, int nWide)
{
	return hudmanagertest::TextureRecord(pszName, "hud/killicons", x, 0, nWide, 16);
}

// One painted row: the text drawn at each pen start, and the icon's rectangle and colour.
struct PaintedRow_t
{
	std::vector<std::pair<int, std::string>> m_Texts;
	// The -1 stays in place when no icon was painted on the row, so a missing icon cannot pass for
	// one drawn at x 0.
	int m_nIconX = -1;
	int m_nIconY = -1;
	Color m_clrIcon;
};

// Player indexes 1 to 6 with user ids 101 to 106, named Ann, Ben, Cid, Dan, Eve, Fay.
class HudDeathNoticeTest : public hudmanagertest::HudManagerTest
{
protected:
	void SetUp() override
	{
		HudManagerTest::SetUp();
		// The scheme is loaded before the element is made and laid out below, so the font is there
		// when the layout runs.
		LoadSchemeWith("\t\t\"HudNumbersSmall\" { \"1\" { \"name\" \"DejaVu Sans\" \"tall\" \"16\" } }\n");

		const char *names[] = {"Ann", "Ben", "Cid", "Dan", "Eve", "Fay"};
		for (int i = 0; i < 6; ++i)
		{
			m_Players.m_Names[i + 1] = names[i];
			// Events carry user ids while names go by player index, and this table links the two:
			// 101 leads to 1, which is Ann. Ids without an entry, such as 0 and 999 in the console
			// test, stand for no player.
			m_Engine.m_UserIdPlayers[101 + i] = i + 1;
		}
		SetGameResources(&m_Players);
		m_Engine.m_nScreenWidth = 640;
		m_Engine.m_nScreenHeight = 480;
		UpdateScreenSize();
		// With the clock at 100 and a display time of 6, a notice added now lasts until 106. The
		// expiry tests count from these two numbers.
		m_Globals.m_flCurTime = 100.0f;
		hud_deathnotice_time.SetValue("6");

		// The returned pointers are kept because the tests compare a notice's icon by address. The
		// weapon "dnrifle" finds its icon under "d_dnrifle".
		m_pSkull = gHUD.AddHudTexture(KillIcon("d_skull", 0, 24));
		m_pRifle = gHUD.AddHudTexture(KillIcon("d_dnrifle", 24, 32));
		gHUD.AddHudTexture(KillIcon("d_teammate", 56, 20));
		gHUD.AddHudTexture(KillIcon("d_world", 76, 20));

		m_pNotice = std::make_unique<CHudDeathNotice>("CHudDeathNotice");
		m_pNotice->SetParentHandle(Root());
		m_pNotice->InvalidateLayout(true, true);
		gHUD.AddHudElement(m_pNotice.get());
		m_pNotice->Init();
		m_pNotice->VidInit();
		MakeLocalPlayer();
	}
	void TearDown() override
	{
		m_pNotice.reset();
		// The notices point at this test's kill icons, which go with the HUD's textures.
		std::fill(std::begin(g_DeathNotices), std::end(g_DeathNotices), DeathNoticeRecord_t{});
		// m_Players is a member of the fixture, so the global pointer to it has to be dropped
		// before the fixture is destroyed.
		SetGameResources(nullptr);
		// The variable and the whole seconds taken from it are globals that outlive a test. Both
		// go back to 6, or the test that sets 2.9 would shorten the notices of later tests.
		hud_deathnotice_time.SetValue("6");
		g_iDeathNoticeDisplayTime = 6;
		HudManagerTest::TearDown();
	}

	// A death event: user ids of killer and victim, the weapon's name.
	void Kill(int nKiller, int nVictim, const char *pszWeapon)
	{
		// The event belongs to this helper, which destroys it right after the call, so the element
		// must copy what it needs from it.
		KeyValues *pEvent = new KeyValues("player_death");
		pEvent->SetInt("killer", nKiller);
		pEvent->SetInt("victim", nVictim);
		pEvent->SetString("weapon", pszWeapon);
		m_pNotice->FireGameEvent(pEvent);
		pEvent->Destroy();
	}

	// The rows painted, top first, keyed by their y.
	std::map<int, PaintedRow_t> Paint()
	{
		// Calls recorded by an earlier paint are dropped first, otherwise their characters would
		// mix into these rows.
		m_Surface.Forget();
		m_pNotice->Paint();
		std::map<int, PaintedRow_t> rows;
		int nLastCharX = -1000;
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_strOp == "Char")
			{
				PaintedRow_t &row = rows[call.m_n[1]];
				// A character continues the current text only when it stands exactly one character
				// width after the last one. Ann starting at 550 has characters at 550, 558 and
				// 566, so Ben at 611 is not the expected 574 and opens a second text. The empty
				// check is needed because nLastCharX carries over from one row to the next.
				if (row.m_Texts.empty() || call.m_n[0] != nLastCharX + qguitest::CControlsSurface::CHAR_WIDE)
					row.m_Texts.emplace_back(call.m_n[0], "");
				// The cast keeps plain ASCII only, which is enough for the names used here.
				row.m_Texts.back().second += static_cast<char>(call.m_Text[0]);
				nLastCharX = call.m_n[0];
			}
			else if (call.m_strOp == "SubRect")
			{
				PaintedRow_t &row = rows[call.m_n[1]];
				row.m_nIconX = call.m_n[0];
				row.m_nIconY = call.m_n[1];
				row.m_clrIcon = call.m_Color;
			}
		}
		return rows;
	}

	CNamedPlayers m_Players;
	std::unique_ptr<CHudDeathNotice> m_pNotice;
	CHudTexture *m_pSkull = nullptr;
	CHudTexture *m_pRifle = nullptr;
};

TEST_F(HudDeathNoticeTest, AKillIsDrawnKillerIconVictimFromTheRightEdge)
{
	EXPECT_FALSE(m_pNotice->ShouldDraw()) << "no notice";
	Kill(101, 102, "dnrifle");
	EXPECT_TRUE(m_pNotice->ShouldDraw());

	const std::map<int, PaintedRow_t> rows = Paint();
	ASSERT_EQ(rows.size(), 1u);
	// Row 0 at 480 x 140 / 480 + 100; the victim (3 characters, 24 pixels) ends 5 from the edge after the
	// icon, the killer 5 before the icon.
	const PaintedRow_t &row = rows.at(240);
	// 640 - 5 - 24 puts the victim at 611. An icon 32 wide then starts at 579 and the killer at
	// 550.
	const int nVictimX = 640 - 5 - 24;
	const int nIconX = nVictimX - m_pRifle->Width();
	const std::vector<std::pair<int, std::string>> texts = {{nIconX - 5 - 24, "Ann"}, {nVictimX, "Ben"}};
	EXPECT_EQ(row.m_Texts, texts);
	EXPECT_EQ(row.m_nIconX, nIconX);
	EXPECT_EQ(row.m_clrIcon, Color(255, 80, 0, 255));
}

TEST_F(HudDeathNoticeTest, AFifthKillDropsTheOldestAndJoinsAtTheBottom)
{
	// All five kills happen at the same clock time, so none can expire and the first one leaves
	// purely because of the count.
	Kill(101, 102, "dnrifle");
	Kill(101, 103, "dnrifle");
	Kill(101, 104, "dnrifle");
	Kill(101, 105, "dnrifle");
	Kill(101, 106, "dnrifle");
	const char *expected[] = {"Cid", "Dan", "Eve", "Fay"};
	for (int i = 0; i < DEATH_NOTICES_SHOWN; ++i)
		EXPECT_STREQ(g_DeathNotices[i].m_szVictim, expected[i]) << i;
	// The slot just past the shown ones must be empty again after the list has moved up.
	EXPECT_FALSE(g_DeathNotices[DEATH_NOTICES_SHOWN].IsInUse());

	const std::map<int, PaintedRow_t> rows = Paint();
	ASSERT_EQ(rows.size(), 4u);
	int i = 0;
	for (const auto &[y, row] : rows)
	{
		// The map runs by ascending y, so the rows come top first at 240, 260, 280 and 300, in the
		// same order as the list.
		EXPECT_EQ(y, 240 + 20 * i);
		ASSERT_EQ(row.m_Texts.size(), 2u);
		EXPECT_EQ(row.m_Texts[1].second, expected[i]);
		++i;
	}
}

TEST_F(HudDeathNoticeTest, EachKillIsToldOnTheConsole)
{
	struct LineCase_t
	{
		int m_nKiller;
		int m_nVictim;
		const char *m_pszWeapon;
		const char *m_pszLine;
		bool m_bSuicide;
		bool m_bTeamKill;
	};
	const LineCase_t cases[] = {
		{101, 102, "dnrifle", "Ann killed Ben with dnrifle\n", false, false},
		{101, 102, "egon", "Ann killed Ben with gluon gun\n", false, false},
		{101, 102, "gauss", "Ann killed Ben with tau cannon\n", false, false},
		{101, 102, "teammate", "Ann killed his teammate Ben\n", false, true},
		{102, 102, "dnrifle", "Ben killed self with dnrifle\n", true, false},
		{0, 103, "world", "Cid died\n", true, false},
		{0, 103, "dnrifle", "Cid killed self with dnrifle\n", true, false},
		{999, 103, "dnrifle", "Cid killed self with dnrifle\n", true, false},
	};
	for (const LineCase_t &kill : cases)
	{
		// Init empties the list, so each case lands in slot 0. Without it the checks below would
		// keep reading the first case's notice.
		m_pNotice->Init();
		testsupport::CSpewCapture spew;
		Kill(kill.m_nKiller, kill.m_nVictim, kill.m_pszWeapon);
		EXPECT_EQ(spew.Text(), kill.m_pszLine);
		EXPECT_EQ(g_DeathNotices[0].m_iSuicide, kill.m_bSuicide ? 1 : 0) << kill.m_pszLine;
		EXPECT_EQ(g_DeathNotices[0].m_iTeamKill, kill.m_bTeamKill ? 1 : 0) << kill.m_pszLine;
	}
}

TEST_F(HudDeathNoticeTest, AWorldKillOrASuicideShowsNoKillerName)
{
	struct SuicideCase_t
	{
		int m_nKiller;
		int m_nVictim;
		const char *m_pszWeapon;
		const char *m_pszVictim;
	};
	const SuicideCase_t cases[] = {{0, 103, "world", "Cid"}, {102, 102, "dnrifle", "Ben"}};
	for (const SuicideCase_t &kill : cases)
	{
		m_pNotice->Init();
		Kill(kill.m_nKiller, kill.m_nVictim, kill.m_pszWeapon);
		const std::map<int, PaintedRow_t> rows = Paint();
		ASSERT_EQ(rows.size(), 1u);
		const PaintedRow_t &row = rows.begin()->second;
		// Only one text is expected: the victim stays at 611 and nothing is painted to the left of
		// the icon.
		const std::vector<std::pair<int, std::string>> texts = {{640 - 5 - 24, kill.m_pszVictim}};
		EXPECT_EQ(row.m_Texts, texts) << kill.m_pszWeapon;
		// The width is read from the notice because the two cases use different icons, "d_world"
		// and "d_dnrifle".
		EXPECT_EQ(row.m_nIconX, 640 - 5 - 24 - g_DeathNotices[0].m_pIcon->Width()) << kill.m_pszWeapon;
	}
}

TEST_F(HudDeathNoticeTest, ATeamKillIconIsGreen)
{
	// The weapon name "teammate" is what marks a team kill. The player resource reports team 0 for
	// everybody, yet kills with other weapons are not marked.
	Kill(101, 102, "teammate");
	const std::map<int, PaintedRow_t> rows = Paint();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows.begin()->second.m_clrIcon, Color(10, 240, 10, 255));
}

TEST_F(HudDeathNoticeTest, AWeaponWithoutAnIconShowsTheSkull)
{
	Kill(101, 102, "nosuchgun");
	EXPECT_EQ(g_DeathNotices[0].m_pIcon, m_pSkull);
	Kill(101, 103, "dnrifle");
	EXPECT_EQ(g_DeathNotices[1].m_pIcon, m_pRifle);
}

TEST_F(HudDeathNoticeTest, TheDisplayTimeIsTheWholeSecondsOfTheVariable)
{
	// The value is cut to whole seconds, not rounded: 2.9 gives 2, so the notice ends at 100 + 2 =
	// 102.
	hud_deathnotice_time.SetValue("2.9");
	Kill(101, 102, "dnrifle");
	EXPECT_EQ(g_iDeathNoticeDisplayTime, 2);
	EXPECT_FLOAT_EQ(g_DeathNotices[0].m_flDisplayUntil, 102.0f);

	m_Globals.m_flCurTime = 101.9f;
	EXPECT_EQ(Paint().size(), 1u);
	m_Globals.m_flCurTime = 102.5f;
	// Painting is what removes expired notices, so this call has to come before the ShouldDraw
	// check below.
	EXPECT_TRUE(Paint().empty());
	EXPECT_FALSE(m_pNotice->ShouldDraw()) << "the expired notice left the list";
}

TEST_F(HudDeathNoticeTest, AnExpiredNoticeInTheMiddleMovesTheLaterOnesUp)
{
	Kill(101, 102, "dnrifle");
	m_Globals.m_flCurTime = 103.0f;
	Kill(101, 103, "dnrifle");
	Kill(101, 104, "dnrifle");
	// Notices normally expire oldest first, so the middle one is given an earlier end by hand. At
	// 105 Ben (until 106) and Dan (until 109) remain while Cid (until 104) goes.
	g_DeathNotices[1].m_flDisplayUntil = 104.0f;
	m_Globals.m_flCurTime = 105.0f;
	const std::map<int, PaintedRow_t> rows = Paint();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows.at(240).m_Texts.back().second, "Ben");
	// Dan was third, at y 280, and moves up one row to 260.
	EXPECT_EQ(rows.at(260).m_Texts.back().second, "Dan");
	EXPECT_FALSE(g_DeathNotices[2].IsInUse());
}

TEST_F(HudDeathNoticeTest, AClockThatWentBackShortensTheNotice)
{
	Kill(101, 102, "dnrifle");
	EXPECT_FLOAT_EQ(g_DeathNotices[0].m_flDisplayUntil, 106.0f);
	m_Globals.m_flCurTime = 50.0f;
	// Paint limits the end to the clock plus the display time, 50 + 6 = 56. Left at 106, the
	// notice would stay for another 56 seconds.
	Paint();
	EXPECT_FLOAT_EQ(g_DeathNotices[0].m_flDisplayUntil, 56.0f);
}

TEST_F(HudDeathNoticeTest, WithoutThePlayerResourceNothingIsAdded)
{
	SetGameResources(nullptr);
	testsupport::CSpewCapture spew;
	Kill(101, 102, "dnrifle");
	EXPECT_FALSE(g_DeathNotices[0].IsInUse());
	// The console line needs the names too, so nothing may be printed either.
	EXPECT_EQ(spew.Text(), "");
}

TEST_F(HudDeathNoticeTest, LongNamesAndWeaponsAreCut)
{
	m_Players.m_Names[1] = std::string(60, 'k');
	Kill(101, 102, std::string(80, 'w').c_str());
	// Of the 60 characters 31 are kept. The 80 character weapon name matches no icon and falls
	// back to the skull.
	EXPECT_EQ(std::string(g_DeathNotices[0].m_szKiller), std::string(31, 'k'));
	EXPECT_EQ(g_DeathNotices[0].m_pIcon, m_pSkull);
	Paint();
}
} // namespace huddeathnoticetest

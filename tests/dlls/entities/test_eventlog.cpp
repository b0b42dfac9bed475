// The event log: the server log lines of player events, what it leaves alone,
// and names that try to break out of their field.
#include "playertestfixture.h"

#include "dlls/gameinterface/eventlog.h"
#include "dlls/gameinterface/gamerules/team.h"
#include "dlls/gameinterface/logtext.h"
#include "engine/services/gameeventmanager.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <memory>
#include <string>

namespace
{
// Lets a unique_ptr release the event through KeyValues' own Destroy instead of a plain delete.
struct DestroyEvent
{
	void operator()(KeyValues *pEvent) const { pEvent->Destroy(); }
};
using EventPtr = std::unique_ptr<KeyValues, DestroyEvent>;

// Events are built by hand and passed straight to PrintEvent, so most of the tests need no event
// manager; the last one connects the log to the engine's.
class EventLogTest : public PlayerTest
{
protected:
	// The players, then the teams the log names: the global list is in
	// team-number order, and teams 0 and 1 have no name.
	void AddPlayers(int count)
	{
		PlayerTest::AddPlayers(count);
		int number = 0;
		// number goes up with each team, so "Red" is team 2 and "Blue" is team 3, the numbers the
		// tests use.
		for (const char *pszName : {"", "", "Red", "Blue"})
		{
			auto *pTeam = static_cast<CTeam *>(Create("team_manager"));
			pTeam->Init(pszName, number++);
			AddGlobalTeam(pTeam);
		}
	}
	void TearDown() override
	{
		// The teams are cleared while their entities still exist, and the log is shut down before
		// the manager pointer is reset, since it may still be listening there. Shutdown also runs
		// after tests that never called Init.
		ClearGlobalTeams();
		m_Log.Shutdown();
		g_pGameEventManager = nullptr;
		PlayerTest::TearDown();
	}

	// The returned pointer owns the event. In a call such as Print(Event("x").get()) the temporary
	// lives until the whole expression ends, so the event outlasts the printing.
	EventPtr Event(const char *pszName) { return EventPtr(new KeyValues(pszName)); }

	// What the log printed for the event, and whether it was handled.
	std::string Print(KeyValues *pEvent, bool bExpectHandled = true)
	{
		testsupport::CSpewCapture capture;
		// A wrong result is reported but does not stop the helper, so the caller's comparison of
		// the text still runs.
		EXPECT_EQ(m_Log.PrintEvent(pEvent), bExpectHandled) << pEvent->GetName();
		// Overwritten by each call, so a test has to read it before it prints another event.
		m_DevText = capture.TextOf(SPEW_MESSAGE);
		return capture.TextOf(SPEW_LOG);
	}

	// "name<userid><LOCAL><team>" of a test player.
	std::string Field(int nPlayer, const char *pszTeam)
	{
		// The team is passed in and not read from the player, because some lines are expected to
		// show another team than the player's present one, or none.
		return std::string(m_Players[nPlayer]->GetPlayerName()) + "<" + std::to_string(UserId(nPlayer)) + "><LOCAL><" +
			   pszTeam + ">";
	}
	int UserId(int nPlayer) { return m_Players[nPlayer]->GetUserID(); }

	CEventLog m_Log;
	std::string m_DevText;
};
} // namespace

TEST_F(EventLogTest, PlayerEventsWriteTheirLines)
{
	AddPlayers(2);
	m_Players[0]->ChangeTeam(2);
	m_Players[1]->ChangeTeam(3);

	EventPtr connect = Event("player_connect");
	connect->SetString("name", "newcomer");
	connect->SetInt("userid", 42);
	connect->SetString("networkid", "LOCAL");
	connect->SetString("address", "loopback");
	// The line is built from the event's own fields, and the team is left blank.
	EXPECT_EQ(Print(connect.get()), "\"newcomer<42><LOCAL><>\" connected, address \"loopback\"\n");

	EventPtr activate = Event("player_activate");
	activate->SetInt("userid", UserId(0));
	// The team is blank here although the player is already on Red.
	EXPECT_EQ(Print(activate.get()), "\"" + Field(0, "") + "\" entered the game\n");

	EventPtr team = Event("player_team");
	team->SetInt("userid", UserId(0));
	team->SetInt("oldteam", 3);
	team->SetInt("team", 2);
	// The team in the player's field is the event's old one, 3 for "Blue", even though the player
	// is on Red by now.
	EXPECT_EQ(Print(team.get()), "\"" + Field(0, "Blue") + "\" joined team \"Red\"\n");
	// No team has the number 7, so the name comes out empty and the line is still written.
	team->SetInt("team", 7);
	EXPECT_EQ(Print(team.get()), "\"" + Field(0, "Blue") + "\" joined team \"\"\n");
	// A team change caused by leaving counts as handled but writes no line.
	team->SetInt("disconnect", 1);
	EXPECT_EQ(Print(team.get()), "");

	EventPtr rename = Event("player_changename");
	rename->SetInt("userid", UserId(1));
	rename->SetString("oldname", "player2");
	rename->SetString("newname", "Bob");
	EXPECT_EQ(Print(rename.get()), "\"" + Field(1, "Blue") + "\" changed name to \"Bob\"\n");

	EventPtr death = Event("player_death");
	// The same event is printed with three attackers: another player gives a "killed" line, the
	// victim itself a suicide with "test_util_player", and the unknown id 999 a suicide with
	// "world".
	death->SetInt("userid", UserId(0));
	death->SetInt("attacker", UserId(1));
	EXPECT_EQ(Print(death.get()), "\"" + Field(1, "Blue") + "\" killed \"" + Field(0, "Red") + "\"\n");
	death->SetInt("attacker", UserId(0));
	EXPECT_EQ(Print(death.get()), "\"" + Field(0, "Red") + "\" committed suicide with \"test_util_player\"\n");
	death->SetInt("attacker", 999);
	EXPECT_EQ(Print(death.get()), "\"" + Field(0, "Red") + "\" committed suicide with \"world\"\n");

	EventPtr disconnect = Event("player_disconnect");
	disconnect->SetInt("userid", UserId(1));
	disconnect->SetString("name", "player2");
	disconnect->SetString("networkid", "LOCAL");
	disconnect->SetString("reason", "quit");
	EXPECT_EQ(Print(disconnect.get()), "\"" + Field(1, "Blue") + "\" disconnected (reason \"quit\")\n");
	// With no player for the id, the line falls back to the name and network id carried by the
	// event, with a blank team.
	disconnect->SetInt("userid", 999);
	EXPECT_EQ(Print(disconnect.get()), "\"player2<999><LOCAL><>\" disconnected (reason \"quit\")\n");
}

TEST_F(EventLogTest, EventsItDoesNotLogWriteNothing)
{
	AddPlayers(1);
	// server_spawn is reported as handled without a line, whereas the events in the loop below are
	// not handled at all.
	EXPECT_EQ(Print(Event("server_spawn").get()), "");
	for (const char *pszName : {"team_score", "game_newmap", "round_start", "player_hurt"})
	{
		EventPtr event = Event(pszName);
		event->SetInt("userid", UserId(0));
		EXPECT_EQ(Print(event.get(), false), "");
	}

	EventPtr lost = Event("player_activate");
	lost->SetInt("userid", 999);
	// The level is raised for this one message and put back at once, so that it doesn't affect
	// what follows.
	const int developer = GetDeveloperLevel();
	SetDeveloperLevel(1);
	EXPECT_EQ(Print(lost.get(), false), "");
	SetDeveloperLevel(developer);
	EXPECT_EQ(m_DevText, "CEventLog::PrintPlayerEvent: Failed to find player (userid: 999, event: player_activate)\n");

	// A longer name that begins with a known one takes its branch.
	EventPtr longer = Event("player_activated");
	longer->SetInt("userid", UserId(0));
	EXPECT_EQ(Print(longer.get()), "\"" + Field(0, "") + "\" entered the game\n");
}

TEST_F(EventLogTest, NamesCannotForgeLogLines)
{
	AddPlayers(1);
	// The quote and the backslash are expected back with a backslash before them, while the
	// newline, the 0x7f and the tab are dropped.
	m_Players[0]->SetPlayerName("Ev\"il\\\nName\x7f\t");
	EventPtr activate = Event("player_activate");
	activate->SetInt("userid", UserId(0));
	const std::string field = "Ev\\\"il\\\\Name<" + std::to_string(UserId(0)) + "><LOCAL><>";
	EXPECT_EQ(Print(activate.get()), "\"" + field + "\" entered the game\n");

	EventPtr connect = Event("player_connect");
	// The name holds the end of a connect line and the start of another. With its quotes escaped
	// and its newline removed, the result stays a single line with a single address field.
	connect->SetString("name", "x\" connected, address \"1.2.3.4\"\n\"admin");
	connect->SetInt("userid", 5);
	connect->SetString("address", "a\r\nb");
	EXPECT_EQ(Print(connect.get()),
			  "\"x\\\" connected, address \\\"1.2.3.4\\\"\\\"admin<5><><>\" connected, address \"ab\"\n");

	EXPECT_EQ(LogSafeText(nullptr), "");
	EXPECT_EQ(LogSafeText("plain name"), "plain name");
}

TEST_F(EventLogTest, ListensToTheEngineBetweenInitAndShutdown)
{
	// The manager pointer has to be set before Init, which is when the log starts to listen.
	g_pGameEventManager = &GameEventManager();
	EventPtr definitions(new KeyValues("events"));
	// The event has to be defined, with its userid field, before CreateEvent can make one of that
	// name.
	KeyValues *pActivate = definitions->FindKey("player_activate", true);
	pActivate->SetString("userid", "short");
	GameEventManager().AddDefinitions(definitions.get(), "test");
	AddPlayers(1);

	ASSERT_TRUE(m_Log.Init());
	// One capture spans both firings, so the same text after the second shows that the log wrote
	// nothing once it was shut down.
	testsupport::CSpewCapture capture;
	IGameEvent *pEvent = GameEventManager().CreateEvent("player_activate");
	ASSERT_NE(pEvent, nullptr);
	pEvent->SetInt("userid", UserId(0));
	GameEventManager().FireEventServerOnly(pEvent);
	EXPECT_EQ(capture.TextOf(SPEW_LOG), "\"" + Field(0, "") + "\" entered the game\n");

	m_Log.Shutdown();
	pEvent = GameEventManager().CreateEvent("player_activate");
	pEvent->SetInt("userid", UserId(0));
	GameEventManager().FireEventServerOnly(pEvent);
	EXPECT_EQ(capture.TextOf(SPEW_LOG), "\"" + Field(0, "") + "\" entered the game\n");
	GameEventManager().TakeClientQueue();
}

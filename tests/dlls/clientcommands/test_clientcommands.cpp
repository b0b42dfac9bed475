// What the server does with a client's command lines: the dispatcher's answer to
// commands nothing handles, chat with its limits and clean-up, and the cheat
// commands that give, move and turn the player.
#include "clientcommandfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/hostsay.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/player/baseplayer.h"
#include "engine/console/hostconsole.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

TEST_F(ClientCommandTest, UnhandledCommandsAreReportedByNameUpTo128Characters)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	ASSERT_NE(pPlayer, nullptr);
	const std::string at128(128, 'x');
	const std::string at129(129, 'x');
	struct Case
	{
		std::string m_Line;
		Lines m_Expected;
	};
	// The limit is tested on both sides: a name of 128 characters is repeated in full, and one of
	// 129 gets the fixed answer without the name. The first row shows that the arguments are not
	// reported.
	const Case cases[] = {
		{"frobnicate 1 2", {"Unknown command: frobnicate\n"}},
		{at128, {"Unknown command: " + at128 + "\n"}},
		{at129, {"Console command too long.\n"}},
		// Handled by the dispatcher itself: nothing printed.
		{"fade", {}},
		{"killtarget nothing", {}},
	};
	for (const Case &c : cases)
	{
		Send(pPlayer, c.m_Line);
		// Reading the console also empties it, so each case sees just its own answer.
		EXPECT_EQ(TakeConsole(pPlayer), c.m_Expected) << c.m_Line.substr(0, 20);
	}
}

TEST_F(ClientCommandTest, ControlBytesOfAClientReachNeitherItsConsoleNorTheTerminal)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	ASSERT_NE(pPlayer, nullptr);
	testsupport::CSpewCapture terminal;
	// Only the control bytes are dropped and the printable rest of each sequence stays, so the
	// escape followed by "[2J" leaves "[2J". Without its escape byte a terminal shows that as
	// plain text.
	Send(pPlayer, "frob\x1b[2J\x1b]2Xowned\x07nicate 1");
	EXPECT_EQ(TakeConsole(pPlayer), Lines{"Unknown command: frob[2J]2Xownednicate\n"});
	// A direct print takes the same way to the terminal. Its line ends have to survive while the
	// escape and the bell go.
	EngineServer().ClientPrintf(pPlayer->edict(), "two\x1b[31m\nlines\x07\n");
	TakeConsole(pPlayer);
	EXPECT_EQ(terminal.Text().find_first_of("\x1b\x07"), std::string::npos) << terminal.Text();
	EXPECT_NE(terminal.Text().find("alice (console): Unknown command: frob[2J]2Xownednicate\n"), std::string::npos)
		<< terminal.Text();
	EXPECT_NE(terminal.Text().find("alice (console): two[31m\nlines\n"), std::string::npos) << terminal.Text();
}

// The target has to outlive the first two tries, so one entity serves all three steps.
TEST_F(ClientCommandTest, KillTargetRemovesOnlyWithDeveloperOn)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	CBaseEntity *pTarget = Create("info_landmark", "doomed");
	ASSERT_NE(pTarget, nullptr);
	Send(pPlayer, "killtarget doomed");
	EXPECT_FALSE(pTarget->IsMarkedForDeletion());
	// Read as a whole number, 0.5 becomes 0, which counts as off.
	Run("developer 0.5");
	Send(pPlayer, "killtarget doomed");
	EXPECT_FALSE(pTarget->IsMarkedForDeletion()) << "the switch is read as a whole number";
	Run("developer 1");
	Send(pPlayer, "killtarget doomed");
	EXPECT_TRUE(pTarget->IsMarkedForDeletion());
}

// The clock is set by hand, so the interval between two lines is exact. A line that comes too soon
// is dropped and not kept for later.
TEST_F(ClientCommandTest, ChatReachesEveryoneOnceWithinItsInterval)
{
	StartGame(true, 3);
	CBasePlayer *pAlice = AddPlayer("alice");
	AddPlayer("bob");
	AddPlayer("carol");
	m_Globals.m_flCurTime = 10.0f;
	Send(pAlice, "say hello there");
	// Half a second after the first line is too soon.
	m_Globals.m_flCurTime = 10.5f;
	Send(pAlice, "say again");
	const auto chat = TakeChat();
	// One line went to three players, the sender among them. The second line would have made it 6.
	ASSERT_EQ(chat.size(), 3u);
	for (const auto &[recipient, text] : chat)
		EXPECT_EQ(text, "alice: hello there\n") << recipient;
	// This is 0.7 s after the line that was delivered but only 0.2 s after the one that was
	// refused. It goes through, so a refused line does not start the interval again.
	m_Globals.m_flCurTime = 10.7f;
	Send(pAlice, "say later");
	EXPECT_EQ(TakeChat().size(), 3u);
}

// With no team mates the line comes back to its sender alone, marked as team chat. From the
// server's console there is no sender, and it reaches nobody.
TEST_F(ClientCommandTest, TeamChatReachesOnlyTeamMatesAndTheSender)
{
	StartGame(true, 2);
	CBasePlayer *pAlice = AddPlayer("alice");
	AddPlayer("bob");
	m_Globals.m_flCurTime = 1.0f;
	// The deathmatch rules make nobody a team mate.
	Send(pAlice, "say_team psst");
	const auto chat = TakeChat();
	ASSERT_EQ(chat.size(), 1u);
	EXPECT_EQ(chat[0].first, pAlice->entindex());
	EXPECT_EQ(chat[0].second, "(TEAM) alice: psst\n");
	Send(nullptr, "say_team from the console");
	EXPECT_TRUE(TakeChat().empty());
}

TEST_F(ClientCommandTest, ChatTextIsCleanedAndTheLineFitsOneMessage)
{
	struct Case
	{
		const char *m_pszName;
		std::string m_Text;
		std::string m_Cleaned;
	};
	// Surrounding quotes are taken off, a single quote leaves nothing, and control bytes vanish
	// without a space in their place. The literal is split after \x7f because the "d" that follows
	// is a hexadecimal digit and would be read as part of the escape.
	const Case cases[] = {
		{"quotes", "\"quoted words\"", "quoted words"},
		{"lone quote", "\"", ""},
		{"controls", std::string("a\nb\rc\x01\x7f" "d\te"), "abcde"},
		{"long", std::string(300, 'y'), std::string(MAX_CHAT_TEXT, 'y')},
	};
	for (const Case &c : cases)
		EXPECT_EQ(CleanChatText(c.m_Text), c.m_Cleaned) << c.m_pszName;

	StartGame(false);
	// A name and a text of 200 characters each are together too long for one message. The line is
	// cut to MAX_CHAT_LINE and still has to end with its line break.
	CBasePlayer *pPlayer = AddPlayer(std::string(200, 'n').c_str());
	m_Globals.m_flCurTime = 1.0f;
	Send(pPlayer, "say " + std::string(200, 'z'));
	const auto chat = TakeChat();
	ASSERT_EQ(chat.size(), 1u) << "the line is delivered, not dropped as too long";
	EXPECT_EQ(chat[0].second.size(), MAX_CHAT_LINE);
	EXPECT_EQ(chat[0].second.back(), '\n');
}

// Both the name and the text try to close their quoted field and begin another, and the text also
// tries to start a new log line.
TEST_F(ClientCommandTest, ChatLogLinesCannotBeForged)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("eve\" say \"x");
	m_Globals.m_flCurTime = 1.0f;
	testsupport::CSpewCapture capture;
	Send(pPlayer, "say \"hi\" there\n\"Console<0><Console><Console>\" say \"forged");
	const std::string log = capture.TextOf(SPEW_LOG);
	// A single line break means a single entry, so the second half of the text cannot pass for a
	// line of its own.
	EXPECT_EQ(testsupport::CountOf(log, "\n"), 1) << log;
	// Quotes inside the name are written with a backslash, which lets a reader of the log tell
	// them from the quotes around the field. The next check shows the same for the text.
	EXPECT_NE(log.find("\"eve\\\" say \\\"x<"), std::string::npos) << log;
	EXPECT_NE(log.find("say \"hi\\\" there"), std::string::npos) << log;
	const auto chat = TakeChat();
	ASSERT_EQ(chat.size(), 1u);
	EXPECT_EQ(chat[0].second.find_first_of("\r\x01"), std::string::npos);
	// The first line break found is also the last character, so the chat line has no other.
	EXPECT_EQ(chat[0].second.find('\n'), chat[0].second.size() - 1);
}

TEST_F(ClientCommandTest, GiveNeedsCheatsOnlyInMultiplayer)
{
	struct Case
	{
		bool m_bMultiplayer;
		bool m_bCheats;
		bool m_bSuit;
	};
	// In single player the suit is given with cheats off. In multiplayer the same command does
	// nothing until cheats are on.
	const Case cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
	for (const Case &c : cases)
	{
		StartGame(c.m_bMultiplayer);
		Run(c.m_bCheats ? "sv_cheats 1" : "sv_cheats 0");
		CBasePlayer *pPlayer = AddPlayer("alice");
		ASSERT_NE(pPlayer, nullptr);
		Send(pPlayer, "give ITEM_SUIT");
		EXPECT_EQ(pPlayer->m_Local.m_bWearingSuit, c.m_bSuit) << c.m_bMultiplayer << c.m_bCheats;
		// Each case starts a game of its own, so the rules, the entities and the number of slots
		// are put back here. TearDown would do it only after the last case.
		delete g_pGameRules;
		g_pGameRules = nullptr;
		gEntList.Clear();
		EngineServer().SetMaxClients(1);
	}
}

TEST_F(ClientCommandTest, WithoutCheatsGiveHandsOutOnlyWeaponsAndItems)
{
	StartGame(false);
	Run("sv_cheats 0");
	CBasePlayer *pPlayer = AddPlayer("alice");
	ASSERT_NE(pPlayer, nullptr);
	// These three classes can be created by name but have neither of the two permitted prefixes.
	// Each try must leave no entity behind and explain itself with one line.
	for (const char *pszName : {"worldspawn", "point_servercommand", "info_landmark"})
	{
		SCOPED_TRACE(pszName);
		Send(pPlayer, std::string("give ") + pszName);
		EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, pszName), nullptr);
		EXPECT_EQ(TakeConsole(pPlayer),
				  Lines{"give: only weapons and items (\"weapon_...\", \"item_...\") without sv_cheats\n"});
	}
	// The flag is cleared just before the command, so finding it set afterwards shows that the
	// give itself marked the player as changed.
	pPlayer->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
	Send(pPlayer, "give item_suit");
	EXPECT_TRUE(pPlayer->m_Local.m_bWearingSuit);
	EXPECT_TRUE(pPlayer->edict()->m_fStateFlags & EDICTSTATE_CHANGED) << "the client hears of it";

	Run("sv_cheats 1");
	Send(pPlayer, "give info_landmark");
	EXPECT_NE(gEntList.FindEntityByClassname(nullptr, "info_landmark"), nullptr) << "anything with cheats";
}

// The player gets a solid box of 32 by 32 by 72 units whose origin is at the middle of its base.
// The noclip tests need it, since leaving a wall depends on the size of the box.
class CheatCommandTest : public ClientCommandTest
{
protected:
	void SetUp() override
	{
		ClientCommandTest::SetUp();
		StartGame(false);
		Run("sv_cheats 1");
		m_pPlayer = AddPlayer("alice");
		// A fatal failure in SetUp keeps the test's body from running, so the tests can use the
		// player without checking it again.
		ASSERT_NE(m_pPlayer, nullptr);
		m_pPlayer->SetSolid(SOLIDTYPE_BOX);
		UTIL_SetSize(m_pPlayer, Vector(-16, -16, 0), Vector(16, 16, 72));
	}
	CBasePlayer *m_pPlayer = nullptr;
};

TEST_F(CheatCommandTest, SetPosKeepsTheHeightUnlessGivenAndRefusesBadNumbers)
{
	m_pPlayer->SetAbsOrigin(Vector(1, 2, 3));
	struct Case
	{
		const char *m_pszLine;
		Vector m_Expected;
		bool m_bRefused;
	};
	// The rows run in order on one player. The first keeps the height of 3, the second sets the
	// position to 10 20 30, and the refused rows after it must leave just that. The value 1e30 is
	// a proper number and is refused for its size.
	const Case cases[] = {
		{"setpos 10 20", Vector(10, 20, 3), false},
		{"setpos 10 20 30", Vector(10, 20, 30), false},
		{"setpos 5", Vector(10, 20, 30), true},
		{"setpos nan 1 1", Vector(10, 20, 30), true},
		{"setpos 1 inf", Vector(10, 20, 30), true},
		{"setpos 1 2 1e30", Vector(10, 20, 30), true},
		{"setpos x 2", Vector(10, 20, 30), true},
	};
	for (const Case &c : cases)
	{
		Send(m_pPlayer, c.m_pszLine);
		EXPECT_EQ(m_pPlayer->GetAbsOrigin(), c.m_Expected) << c.m_pszLine;
		EXPECT_EQ(TakeConsole(m_pPlayer).size(), c.m_bRefused ? 1u : 0u) << c.m_pszLine;
	}
}

TEST_F(CheatCommandTest, SetAngSnapsTheViewAndRefusesNonFiniteAngles)
{
	Send(m_pPlayer, "setang 10 20 5");
	EXPECT_EQ(m_pPlayer->pl.v_angle, QAngle(10, 20, 5));
	// The absolute mode has the client take over the server's angles; without it, the client's own
	// view would replace them.
	EXPECT_EQ(m_pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	// The four lines fail for different reasons: no number, infinite, too large, and an angle
	// missing. The view set before stays as it was, and each refusal prints one line.
	for (const char *pszLine : {"setang nan 0", "setang 0 -inf", "setang 1 2 1e9", "setang 4"})
	{
		Send(m_pPlayer, pszLine);
		EXPECT_EQ(m_pPlayer->pl.v_angle, QAngle(10, 20, 5)) << pszLine;
		EXPECT_EQ(TakeConsole(m_pPlayer).size(), 1u) << pszLine;
	}
}

TEST_F(CheatCommandTest, CheatsAreRefusedWhileSvCheatsIsOff)
{
	Run("sv_cheats 0");
	m_pPlayer->SetAbsOrigin(Vector(1, 2, 3));
	for (const char *pszLine : {"setpos 10 20 30", "noclip", "god", "notarget"})
		Send(m_pPlayer, pszLine);
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(1, 2, 3));
	EXPECT_NE(m_pPlayer->GetMoveType(), MOVETYPE_NOCLIP);
	// Both flags are tested with one mask, so either of them being set fails the check.
	EXPECT_EQ(m_pPlayer->GetFlags() & (PLAYER_FL_GODMODE | FL_IGNORED_BY_SIGHT), 0);
}

TEST_F(CheatCommandTest, GodAndNotargetToggle)
{
	Send(m_pPlayer, "god");
	Send(m_pPlayer, "notarget");
	EXPECT_NE(m_pPlayer->GetFlags() & PLAYER_FL_GODMODE, 0);
	EXPECT_NE(m_pPlayer->GetFlags() & FL_IGNORED_BY_SIGHT, 0);
	// The second "god" switches off what the first switched on. The console shows the three
	// changes in the order of the commands.
	Send(m_pPlayer, "god");
	EXPECT_EQ(m_pPlayer->GetFlags() & PLAYER_FL_GODMODE, 0);
	EXPECT_EQ(TakeConsole(m_pPlayer), (Lines{"godmode ON\n", "notarget ON\n", "godmode OFF\n"}));
}

ENTITY_FACTORY(test_noclip_vehicle, CDrivableTestVehicle);

// noclip in a vehicle gets the player out first, then flies it.
TEST_F(CheatCommandTest, NoclipInAVehicleGetsThePlayerOutAndFlies)
{
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(CreateEntityByName("test_noclip_vehicle"));
	ASSERT_NE(pVehicle, nullptr);
	// The player has to be seated first, since it is then attached to the vehicle and a change of
	// the move type alone would leave it in the seat.
	ASSERT_TRUE(m_pPlayer->GetInVehicle(pVehicle->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
	Send(m_pPlayer, "noclip");
	EXPECT_FALSE(m_pPlayer->IsInAVehicle());
	// Getting out has to undo both sides: the player's parent and the vehicle's note of its
	// driver.
	EXPECT_EQ(m_pPlayer->GetMoveParent(), nullptr);
	EXPECT_EQ(pVehicle->GetServerVehicle()->GetPassenger(VEHICLE_ROLE_DRIVER), nullptr);
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_NOCLIP);
	EXPECT_EQ(TakeConsole(m_pPlayer), (Lines{"noclip ON\n"}));
}

TEST_F(CheatCommandTest, NoclipOffInsideAWallFindsTheWayOutOrGoesBack)
{
	struct Case
	{
		const char *m_pszName;
		const char *m_pszBlock;
		bool m_bFree;
	};
	// The first block ends 64 units from the player, near enough to be left. The second ends 2000
	// units away, farther than the search goes, so no free place is found.
	const Case cases[] = {
		{"a thin block", "( -64 -64 -64 ) ( 64 64 64 )", true},
		{"a block larger than the search", "( -2000 -2000 -2000 ) ( 2000 2000 2000 )", false},
	};
	for (const Case &c : cases)
	{
		LoadLevel("walls", (std::string("{ \"classname\" \"worldspawn\"\n{ box ") + c.m_pszBlock + " } }\n").c_str());
		// The player starts in the middle of the block, so leaving noclip there would have it
		// stuck in solid ground.
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 0));
		// A view of zero angles looks along +x, which makes the direction of the search, and so
		// the place where it ends, predictable.
		m_pPlayer->pl.v_angle.Init(0, 0, 0);
		Send(m_pPlayer, "noclip");
		EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_NOCLIP) << c.m_pszName;
		Send(m_pPlayer, "noclip");
		EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_WALKING) << c.m_pszName;
		const Lines console = TakeConsole(m_pPlayer);
		if (c.m_bFree)
		{
			// Forward (+x) a unit at a time until the box clears the block's face.
			EXPECT_EQ(console, (Lines{"noclip ON\n", "noclip OFF\n"})) << c.m_pszName;
			// The block's face is at x = 64 and the player's box reaches 16 units from its origin,
			// so it is clear from x = 80. The search goes in steps of one unit, which gives about
			// 81, and the tolerance allows for one step more or less.
			EXPECT_NEAR(m_pPlayer->GetAbsOrigin().x, 81.0f, 1.01f) << c.m_pszName;
			EXPECT_EQ(m_pPlayer->GetAbsOrigin().y, 0.0f) << c.m_pszName;
		}
		else
		{
			// The walking mode comes back even though no way out was found. The player is told so
			// and stands again where it was.
			EXPECT_EQ(console, (Lines{"noclip ON\n", "noclip OFF\n", "Can't find the world\n"})) << c.m_pszName;
			EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(0, 0, 0)) << c.m_pszName;
		}
	}
}
} // namespace

namespace
{
variant_t CommandValue(const char *pszText)
{
	variant_t value;
	// The text is pooled, so the value does not depend on how long the caller's characters live.
	value.SetString(POOLED_STRING(pszText));
	return value;
}

TEST_F(ClientCommandTest, CommandEntitiesRunTheirTextOnTheServerOrTheClient)
{
	StartGame(false);
	CBasePlayer *pPlayer = AddPlayer("alice");
	CBaseEntity *pClientCommand = Create("point_clientcommand");
	CBaseEntity *pServerCommand = Create("point_servercommand");
	ASSERT_TRUE(pClientCommand && pServerCommand);
	pClientCommand->AcceptInput("Command", nullptr, nullptr, CommandValue("echo to the client"), 0);
	// An empty command sends nothing, so the list below has one entry. That entry ends with a line
	// break which the input's text did not have.
	pClientCommand->AcceptInput("Command", nullptr, nullptr, CommandValue(""), 0);
	const auto *pPending = EngineServer().Clients().PendingCommands(pPlayer->entindex());
	ASSERT_NE(pPending, nullptr);
	EXPECT_EQ(std::vector<std::string>(pPending->begin(), pPending->end()),
			  std::vector<std::string>{"echo to the client\n"});

	testsupport::CSpewCapture capture;
	pServerCommand->AcceptInput("Command", nullptr, nullptr, CommandValue("echo from the server"), 0);
	// The server's command is only put into the buffer by the input. It runs and prints when the
	// console works the buffer off.
	Console().Execute();
	EXPECT_NE(capture.Text().find("from the server\n"), std::string::npos) << capture.Text();
}
} // namespace

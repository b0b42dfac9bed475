// What engine plug-ins read of a player and how they drive a bot: a bot runs
// the commands a plug-in gives it, a human player does not.
#include "commandplayerfixture.h"

#include "dlls/player/playerinfo.h"

namespace
{
// A command whose fields all follow from the number or are fixed non-zero values, so a field lost
// on the way to the player shows up. The tick count is ten times the number: command 7 carries
// tick 70.
CBotCmd BotCommand(int number)
{
	CBotCmd command;
	command.command_number = number;
	command.tick_count = 10 * number;
	command.viewangles = QAngle(0.0f, 45.0f, 0.0f);
	command.forwardmove = 100.0f;
	command.buttons = 0x8;
	command.impulse = 3;
	command.random_seed = 99;
	command.mousedx = -4;
	return command;
}
} // namespace

TEST_F(CommandPlayerTest, ABotRunsItsCommands)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	// The run is noted but CBasePlayer::PlayerRunCommand is skipped, so the checks below see what
	// RunPlayerMove itself did and no movement.
	pPlayer->m_bRecordOnly = true;
	pPlayer->AddFlag(FL_BOT);
	// AddPlayer leaves the fix mode at none, so it is set here to show that running the move
	// clears it.
	pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_ABSOLUTE;
	IBotController *pControls = pPlayer->GetPlayerInfo();
	CBotCmd command = BotCommand(7);

	pControls->RunPlayerMove(&command);
	ASSERT_EQ(pPlayer->m_Runs.size(), 1u);
	EXPECT_EQ(pPlayer->m_Runs[0].m_iCommandNumber, 7);
	EXPECT_EQ(pPlayer->m_Runs[0].m_iTickCount, 70);
	// The clock still reads the 15 seconds of SetUp once the bot's move is over.
	EXPECT_EQ(m_Globals.m_flCurTime, 15.0f);
	EXPECT_EQ(pPlayer->PreviousCommand().m_iCommandNumber, 7);
	EXPECT_EQ(pPlayer->PreviousCommand().m_sMouseDx, -4);
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_NONE);
	// The tick base is the fixture's global tick count of 1000, not the 70 carried by the command.
	EXPECT_EQ(pPlayer->GetTickBase(), 1000);
	EXPECT_EQ(pPlayer->GetPlayerInfo()->GetLastUserCommand().random_seed, 99);

	// Stores a command directly, without RunPlayerMove; it replaces number 7 as the last one.
	pControls->SetLastUserCommand(BotCommand(9));
	EXPECT_EQ(pPlayer->GetPlayerInfo()->GetLastUserCommand().command_number, 9);
}

TEST_F(CommandPlayerTest, AHumanDoesNotRunBotCommands)
{
	// The same setup as for the bot but without FL_BOT, the one difference that makes the controls
	// refuse.
	CCommandTestPlayer *pPlayer = AddPlayer();
	pPlayer->m_bRecordOnly = true;
	pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_ABSOLUTE;
	IBotController *pControls = pPlayer->GetPlayerInfo();
	CBotCmd command = BotCommand(7);

	pControls->RunPlayerMove(&command);
	// A null command must also be harmless for a human.
	pControls->RunPlayerMove(nullptr);
	EXPECT_TRUE(pPlayer->m_Runs.empty());
	EXPECT_EQ(pPlayer->PreviousCommand().m_iCommandNumber, 0);
	EXPECT_EQ(pPlayer->pl.fixmode, CBasePlayer::FIXANGLE_ABSOLUTE);
	pControls->SetLastUserCommand(BotCommand(9));
	// Number 0 is that of an untouched command: neither the refused move nor the refused store
	// left a trace.
	EXPECT_EQ(pPlayer->GetPlayerInfo()->GetLastUserCommand().command_number, 0);
}

TEST_F(CommandPlayerTest, BotControlsOfAHumanChangeNothing)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	IBotController *pControls = pPlayer->GetPlayerInfo();
	// The flag is certainly set, so the false answer of HasAnyFlag below comes from the player not
	// being a bot.
	pPlayer->AddFlag(FL_GROUNDED);
	pPlayer->AddEffects(EF_NO_INTERPOLATION);
	pControls->PostClientMessagesSent();
	EXPECT_TRUE(pPlayer->GetEffects() & EF_NO_INTERPOLATION);
	EXPECT_FALSE(pControls->HasAnyFlag(FL_GROUNDED));
	// Nothing is checked after these two calls; they have to return normally for a human, even
	// with a weapon name that does not exist.
	pControls->SetActiveWeapon("weapon_nosuchthing");
	pControls->RemoveAllItems(true);

	pPlayer->AddFlag(FL_BOT);
	pControls->PostClientMessagesSent();
	EXPECT_FALSE(pPlayer->GetEffects() & EF_NO_INTERPOLATION);
	// One matching bit is enough: the grounded flag answers for the pair, while 0x2 alone is not
	// set.
	EXPECT_TRUE(pControls->HasAnyFlag(FL_GROUNDED | 0x2));
	EXPECT_FALSE(pControls->HasAnyFlag(0x2));
}

TEST_F(CommandPlayerTest, PlayerInformationReadsThePlayer)
{
	CCommandTestPlayer *pPlayer = AddPlayer();
	IPlayerInfo *pInfo = pPlayer->GetPlayerInfo();
	EXPECT_STREQ(pInfo->GetName(), "commander");
	// A player without a name reads as an empty string, not as a null pointer, so callers can
	// print or compare it.
	pPlayer->SetPlayerName(nullptr);
	EXPECT_STREQ(pInfo->GetName(), "");
	pPlayer->m_iFrags = 3;
	pPlayer->m_iDeaths = 2;
	pPlayer->m_iHealth = 40;
	pPlayer->m_iMaxHealth = 120;
	EXPECT_EQ(pInfo->GetFragCount(), 3);
	EXPECT_EQ(pInfo->GetDeathCount(), 2);
	EXPECT_EQ(pInfo->GetHealth(), 40);
	EXPECT_EQ(pInfo->GetMaxHealth(), 120);
	EXPECT_TRUE(pInfo->IsPlayer());
	EXPECT_FALSE(pInfo->IsFakeClient());
	EXPECT_FALSE(pInfo->IsDead());
	EXPECT_FALSE(pInfo->IsObserver());
	EXPECT_FALSE(pInfo->IsInAVehicle());
	EXPECT_EQ(pInfo->GetWeaponName(), nullptr);
	EXPECT_STREQ(pInfo->GetModelName(), "");
	EXPECT_EQ(pInfo->GetAbsOrigin(), Vector(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pInfo->GetPlayerMins(), pPlayer->GetPlayerMins());
	EXPECT_EQ(pInfo->GetPlayerMaxs(), pPlayer->GetPlayerMaxs());
	// Death is read from the life state and observing from the physics flags; both are changed
	// after the checks above saw them false through the same pointer.
	pPlayer->m_lifeState = 2;
	pPlayer->m_afPhysicsFlags |= CBasePlayer::PFLAG_SPECTATING;
	EXPECT_TRUE(pInfo->IsDead());
	EXPECT_TRUE(pInfo->IsObserver());

	CBotCmd reset;
	reset.command_number = 5;
	reset.Reset();
	EXPECT_EQ(reset.command_number, 0);
	EXPECT_EQ(reset.viewangles, QAngle(0.0f, 0.0f, 0.0f));
}

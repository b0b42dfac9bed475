// CommandPlayerTest: the entity framework over a level with a floor and a pool
// 40 units deep around (600, 0), the host's traces and a player in client slot 1 whose runs of user commands are recorded.
#pragma once

#include "dlls/entities/leveltracefixture.h"

#include "dlls/player/baseplayer.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "support/convarnamed.h"

#include <memory>
#include <string>
#include <vector>

// A player that notes each command it is given; with m_bRecordOnly it runs none.
class CCommandTestPlayer : public CBasePlayer
{
public:
	struct Run
	{
		int m_iCommandNumber;
		int m_iTickCount;
		float m_flForwardMove;
		float m_flSideMove;
	};
	void PlayerRunCommand(CUserCmd *pCommand, IMoveHelper *pMoveHelper) override
	{
		m_Runs.push_back(
			{pCommand->m_iCommandNumber, pCommand->m_iTickCount, pCommand->m_flForwardMove, pCommand->m_flSideMove});
		if (!m_bRecordOnly)
			CBasePlayer::PlayerRunCommand(pCommand, pMoveHelper);
	}
	// The angles the movement left, before the post-think levels them.
	void PostThink() override
	{
		m_angAfterMove = GetLocalAngles();
		CBasePlayer::PostThink();
	}
	std::vector<Run> m_Runs;
	bool m_bRecordOnly = false;
	QAngle m_angAfterMove{0.0f, 0.0f, 0.0f};
};

class CommandPlayerTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		LoadLevel("floor", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
						   "  { box ( 500 -100 0 ) ( 700 100 40 ) contents water } }\n");
		m_Globals.m_nTickCount = 1000;
		m_Globals.m_flCurTime = 15.0f;
		m_Globals.m_nLoadType = MapLoad_NewGame;
	}
	void TearDown() override
	{
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// The player of client slot index, standing on the floor at the origin.
	CCommandTestPlayer *AddPlayer(int index = 1, int maxClients = 1)
	{
		m_Globals.m_nMaxClients = maxClients;
		EngineServer().SetMaxClients(maxClients);
		EngineServer().Clients().Connect("commander", false);
		auto *pPlayer = static_cast<CCommandTestPlayer *>(CreateEntityByName("test_command_player", index));
		pPlayer->SetPlayerName("commander");
		pPlayer->SharedSpawn();
		pPlayer->pl.fixmode = CBasePlayer::FIXANGLE_NONE;
		pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		pPlayer->AddFlag(FL_GROUNDED);
		return pPlayer;
	}

	// count commands, newest first: slot s has command number newest - s and
	// tick count 10 × (newest - s).
	static std::vector<CUserCmd> Commands(int count, int newest)
	{
		std::vector<CUserCmd> commands(static_cast<size_t>(count));
		for (int slot = 0; slot < count; ++slot)
		{
			commands[static_cast<size_t>(slot)].m_iCommandNumber = newest - slot;
			commands[static_cast<size_t>(slot)].m_iTickCount = 10 * (newest - slot);
		}
		return commands;
	}

	// Queues the batch and runs the player's simulation for the next tick.
	void QueueAndSimulate(CBasePlayer *pPlayer, const std::vector<CUserCmd> &commands, int numCommands,
						  int droppedPackets = 0)
	{
		pPlayer->QueueUserCommands(commands.data(), numCommands, static_cast<int>(commands.size()), droppedPackets,
								   false);
		++m_Globals.m_nTickCount;
		pPlayer->PhysicsSimulate();
	}
};

// The shared movement in the client build: the local player moved over a level
// of the host's through the client's traces and move helper, where the client
// repairs a player stuck in the world within one move and lands by its own
// thresholds.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/movehelper/movehelperclient.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/enginetrace.h"
#include "game_shared/movement/qd2gamemovement.h"
#include "interfaces/iclientunknown.h"
#include "ostrum1/interface/interface.h"

#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

constexpr int STUCK_CHECK_COMMAND = 25;

C_BaseEntity *s_pTracedWorld = nullptr;

// The client's entities as the host's traces meet them, with the test's world.
const TraceEntitySide_t TEST_CLIENT_SIDE = {
	PARTLIST_CLIENT_SOLID,
	[](IHandleEntity *pHandleEntity) { return static_cast<IClientUnknown *>(pHandleEntity)->GetCollideable(); },
	[](IHandleEntity *pHandleEntity) { return static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity(); },
	[]() { return s_pTracedWorld; },
};

// A player that keeps the volumes of the footsteps it is asked to play.
class C_StepRecordingPlayer : public C_BasePlayer
{
public:
	void PlayStepSound(const Vector &, const surfaceprops_t *, float volume, bool) override
	{
		m_StepVolumes.push_back(volume);
	}
	std::vector<float> m_StepVolumes;
};

class ClientMovementTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_Globals.m_nMaxClients = 1;
		std::string error;
		HostLevel().SetLevel(
			LoadLevelText("clientmove", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -64 ) ( 512 512 0 ) } }\n",
						  error));
		ASSERT_TRUE(error.empty()) << error;
		s_pTracedWorld = MakeWorld();
		EngineTraceClient().SetEntitySide(TEST_CLIENT_SIDE);
		g_pEngineTrace = &EngineTraceClient();
		MoveHelperClient();

		m_pPlayer = Networked<C_StepRecordingPlayer>(m_EngineClient.m_nLocalPlayer);
		m_pPlayer->SetMoveType(MOVETYPE_WALKING);
		m_pPlayer->m_iHealth = 100;
		m_pPlayer->SetViewOffset(Vector(0, 0, 64));
		m_pPlayer->m_Local.m_flStepSize = 18.0f;
		m_pPlayer->m_flMaxspeed = 320.0f;
	}
	void TearDown() override
	{
		EngineTraceClient().ClearEntitySide();
		HostLevel().SetLevel(nullptr);
		s_pTracedWorld = nullptr;
		ClientSimTest::TearDown();
	}

	// One move of the command numbered so, as prediction runs it.
	void Move(int commandNumber = 1)
	{
		CUserCmd command;
		command.m_iCommandNumber = commandNumber;
		m_pPlayer->m_pCurrentCommand = &command;
		m_Move = PlayerMoveData();
		m_Move.m_hPlayer = m_pPlayer->GetRefEHandle();
		m_Move.m_vecOrigin = m_pPlayer->GetAbsOrigin();
		m_Move.m_vecVelocity = m_pPlayer->GetAbsVelocity();
		m_Move.m_flPlayerSpeedLimit = m_pPlayer->m_flMaxspeed;
		g_pGameMovement->MovePlayer(m_pPlayer, &m_Move);
		m_pPlayer->m_pCurrentCommand = nullptr;
		m_pPlayer->SetAbsOrigin(m_Move.m_vecOrigin);
		m_pPlayer->SetAbsVelocity(m_Move.m_vecVelocity);
		m_Globals.m_flCurTime += 0.015f;
		NextTick();
	}

	C_StepRecordingPlayer *m_pPlayer = nullptr;
	PlayerMoveData m_Move;
};

TEST_F(ClientMovementTest, TheClientsMovementIsRegisteredUnderItsInterfaceName)
{
	auto *pMovement = static_cast<IGameMovement *>(CreateInterface(INTERFACENAME_GAMEMOVEMENT, nullptr));
	ASSERT_NE(pMovement, nullptr);
	EXPECT_EQ(pMovement, g_pGameMovement);
	EXPECT_NE(dynamic_cast<CQD2GameMovement *>(pMovement), nullptr);
	EXPECT_EQ(pMovement->GetHullMaxs(true), Vector(12, 12, 32));
}

TEST_F(ClientMovementTest, APlayerStuckInTheWorldIsFreedWithinOneMove)
{
	// Sunk into the floor by network rounding, up to the largest nudge (6 up).
	for (float depth : {0.1f, 0.9f, 5.5f})
	{
		m_pPlayer->SetAbsOrigin(Vector(0, 0, -depth));
		m_pPlayer->m_StuckLast = 7;
		Move(STUCK_CHECK_COMMAND);
		EXPECT_GE(m_pPlayer->GetAbsOrigin().z, 0.0f) << depth;
		EXPECT_LE(m_pPlayer->GetAbsOrigin().z, 6.0f - depth + 0.01f) << depth;
		EXPECT_EQ(m_pPlayer->m_StuckLast, 0) << depth;
		EXPECT_NE(m_pPlayer->GetGroundEntity(), nullptr) << depth;
	}
}

TEST_F(ClientMovementTest, APlayerDeeperThanEveryNudgeStaysWhereItIs)
{
	m_pPlayer->SetAbsOrigin(Vector(0, 0, -20));
	Move(STUCK_CHECK_COMMAND);
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(0, 0, -20));
	EXPECT_EQ(m_pPlayer->GetGroundEntity(), nullptr);
}

TEST_F(ClientMovementTest, LandingsFollowTheClientsThresholds)
{
	struct Case
	{
		float fallSpeed;
		std::vector<float> volumes;
	};
	// Silent below 350 (the server plays from 303), louder above 290 and
	// loudest with fall damage above 580.
	const Case cases[] = {
		{320.0f, {}},
		{400.0f, {0.85f}},
		{600.0f, {1.0f}},
	};
	for (const Case &c : cases)
	{
		m_pPlayer->m_StepVolumes.clear();
		m_pPlayer->SetGroundEntity(nullptr);
		m_pPlayer->SetAbsOrigin(Vector(0, 0, 3));
		m_pPlayer->SetAbsVelocity(Vector(0, 0, -c.fallSpeed));
		Move();
		EXPECT_NE(m_pPlayer->GetGroundEntity(), nullptr) << c.fallSpeed;
		EXPECT_EQ(m_pPlayer->m_StepVolumes, c.volumes) << c.fallSpeed;
		EXPECT_EQ(m_pPlayer->m_Local.m_flFallVelocity, 0.0f) << c.fallSpeed;
	}
}
} // namespace

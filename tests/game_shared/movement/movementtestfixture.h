// MovementTest: one player moved by the shared movement over a level of the
// host's, with the server's move helper recording the sounds, animations and
// fall damage the movement asks for.
#pragma once

#include "leveltracefixture.h"

#include "dlls/player/baseplayer.h"
#include "dlls/player/movehelperserver.h"
#include "game_shared/movement/qd2gamemovement.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <string>
#include <vector>

// A player that keeps the step sounds it is asked to play.
class CMoveTestPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CMoveTestPlayer, CBasePlayer);
	void PlayStepSound(const Vector &, const surfaceprops_t *, float volume, bool) override
	{
		m_StepVolumes.push_back(volume);
	}
	std::vector<float> m_StepVolumes;
};

// The server's helper, keeping what the movement asked of it.
class CRecordingMoveHelper : public CMoveHelperServer
{
public:
	void PlaySoundScript(const Vector &origin, const char *pszSoundName) override
	{
		m_Sounds.push_back(pszSoundName);
		CMoveHelperServer::PlaySoundScript(origin, pszSoundName);
	}
	void SetPlayerAnimation(int animation) override
	{
		m_Animations.push_back(animation);
		CMoveHelperServer::SetPlayerAnimation(animation);
	}
	bool ApplyFallDamage() override
	{
		++m_nFallDamageCalls;
		return CMoveHelperServer::ApplyFallDamage();
	}
	void GroundMaterialChanged(char material) override
	{
		m_MaterialReports.push_back(material);
		CMoveHelperServer::GroundMaterialChanged(material);
	}
	int CountSounds(const std::string &name) const
	{
		int count = 0;
		for (const std::string &sound : m_Sounds)
			count += sound == name;
		return count;
	}
	std::vector<std::string> m_Sounds;
	std::vector<int> m_Animations;
	int m_nFallDamageCalls = 0;
	std::vector<char> m_MaterialReports;
};

// The movement with its per-move state open to the tests.
class CTestableMovement : public CQD2GameMovement
{
public:
	// Sets the player and record as a move would, for calling one step alone.
	void Bind(CBasePlayer *pPlayer, PlayerMoveData *pMove)
	{
		m_pPlayer = pPlayer;
		m_pMoveData = pMove;
		m_nCachedContents = movement::EMPTY_CONTENTS_CACHE;
		AnglesToVectors(pMove->m_angView, &m_vecViewForward, &m_vecViewRight, &m_vecViewUp);
	}
	float SurfaceFriction() const { return m_flSurfaceFriction; }
};

class MovementTest : public LevelTraceTest
{
public:
	// A floor whose top is at z 0, 4096 units across.
	static std::string Floor() { return "{ box ( -2048 -2048 -64 ) ( 2048 2048 0 ) }"; }

protected:
	static constexpr float TICK = 0.015f;

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		m_Globals.m_flFrameTime = TICK;
		m_Globals.m_flCurTime = 1.0f;
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("mover", false);
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		m_pPlayer = static_cast<CMoveTestPlayer *>(CreateEntityByName("test_move_player", 1));
		ASSERT_NE(m_pPlayer, nullptr);
		m_pPlayer->SetMoveType(MOVETYPE_WALKING);
		m_pPlayer->SetSolid(SOLIDTYPE_BOX);
		m_pPlayer->SetSize(Vector(-12, -12, 0), Vector(12, 12, 64));
		m_pPlayer->SetHealth(100);
		m_pPlayer->SetViewOffset(Vector(0, 0, 64));
		m_pPlayer->m_Local.m_flStepSize = 18.0f;
		m_pPlayer->m_Local.m_bAllowAutoMovement = true;
	}
	void TearDown() override
	{
		m_pPlayer = nullptr;
		m_pWorld = nullptr;
		LevelTraceTest::TearDown();
	}

	// A level of the world's brushes only (brush blocks in the level format).
	void World(const std::string &brushes)
	{
		LoadLevel("movement", ("{ \"classname\" \"worldspawn\" " + brushes + " }\n").c_str());
		HostLevel().SetWorldEntity(m_pWorld);
	}

	void Place(const Vector &origin, const Vector &velocity = Vector(0, 0, 0))
	{
		m_pPlayer->SetAbsOrigin(origin);
		m_pPlayer->SetAbsVelocity(velocity);
	}

	// The record of the next command, filled from the player as the command
	// processing fills it.
	PlayerMoveData Record() const
	{
		PlayerMoveData mv;
		mv.m_hPlayer = m_pPlayer->GetRefEHandle();
		mv.m_angView = m_angView;
		mv.m_angViewWorld = m_angView;
		mv.m_nButtons = m_nButtons;
		mv.m_nOldButtons = m_pPlayer->m_Local.m_nOldButtons;
		mv.m_flForwardInput = m_flForward;
		mv.m_flSideInput = m_flSide;
		mv.m_flUpInput = m_flUp;
		mv.m_flPlayerSpeedLimit = m_pPlayer->MaxSpeed();
		mv.m_vecVelocity = m_pPlayer->GetAbsVelocity();
		mv.m_angPlayer = m_angView;
		mv.m_angPlayerPrevious = m_angView;
		mv.m_vecOrigin = m_pPlayer->GetAbsOrigin();
		return mv;
	}

	// Runs commands one tick each, copying the results back to the player.
	void Move(int commands = 1)
	{
		for (int i = 0; i < commands; ++i)
		{
			m_Move = Record();
			m_Helper.SetHostPlayer(m_pPlayer);
			m_Movement.MovePlayer(m_pPlayer, &m_Move);
			m_pPlayer->SetAbsOrigin(m_Move.m_vecOrigin);
			m_pPlayer->SetAbsVelocity(m_Move.m_vecVelocity);
			m_pPlayer->m_Local.m_nOldButtons = m_Move.m_nOldButtons;
			m_Helper.DispatchTouches();
			m_Globals.m_flCurTime += TICK;
			++m_Globals.m_nTickCount;
		}
	}

	// Binds the movement and the helper to the player for calling one of the
	// movement's steps alone.
	PlayerMoveData &Bind()
	{
		m_Move = Record();
		m_Helper.SetHostPlayer(m_pPlayer);
		m_Movement.Bind(m_pPlayer, &m_Move);
		return m_Move;
	}

	float Speed2D() const { return m_pPlayer->GetAbsVelocity().Length2D(); }
	const Vector &Origin() const { return m_pPlayer->GetAbsOrigin(); }
	bool OnGround() const { return m_pPlayer->GetGroundEntity() != nullptr; }

	CRecordingMoveHelper m_Helper;
	CTestableMovement m_Movement;
	PlayerMoveData m_Move;
	CMoveTestPlayer *m_pPlayer = nullptr;
	CBaseEntity *m_pWorld = nullptr;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	int m_nButtons = 0;
	float m_flForward = 0.0f;
	float m_flSide = 0.0f;
	float m_flUp = 0.0f;
};

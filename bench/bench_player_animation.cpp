// A frame of 32 other players on the client: each player's animation state
// turns its eye angles into the main sequence, the pose parameters and the
// aim layers, then the player's bones are set up for drawing. Beside it the
// same players' bone setup alone, with the layers the states left, the clock
// moving on a frame as in the whole frame. The players
// stand on a 40-bone model compiled from its description in memory, with the
// game's idle, walk, run and upper-body sequences and the pose parameters the
// state writes; the fixture checks that the states switch the aim layers on
// and that the bones are built, and the benchmarks refuse to run otherwise.
// Counter: us_per_frame for each; the animated frame should stay within 1.5
// times the bone setup alone.
#include "benchclientmodel.h"
#include "benchframes.h"

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "engine/services/spatialpartition.h"
#include "game_shared/animstate/playeranimstate.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int PLAYERS = 32;
constexpr int BONES = 40;
constexpr int FRAMES = 30;
constexpr int DRAW_BONE_MASK = 0x7FF00;
constexpr float START_TIME = 15.0f;
constexpr float FRAME_TIME = 0.015f;
constexpr int FIRST_AIM_LAYER = 1;
constexpr int LAYER_OFF = 15;
const int STUDIO_MODEL = baseentitytest::kStudioModel;

// A tree of 40 bones (bone b's parent is (b - 1) / 2), each with a hitbox so
// every draw builds it; the game's main and upper-body sequences, each turning
// the bones its own way, and the pose parameters of the animation state.
std::string PlayerModelText()
{
	std::string text = benchclientmodel::BoneTreeText("bench/player.mdl", BONES);
	const char *const poses[][3] = {
		{"body_yaw", "-90", "90"}, {"body_pitch", "-90", "90"}, {"move_x", "-1", "1"}, {"move_y", "-1", "1"}};
	for (const auto &pose : poses)
		text += "\"poseparameter\" { \"name\" \"" + std::string(pose[0]) + "\" \"start\" \"" + pose[1] + "\" \"end\" \"" +
				pose[2] + "\" }\n";
	struct Sequence
	{
		const char *name;
		const char *activity;
	};
	const Sequence sequences[] = {{"idle", "ACT_IDLE"},
								  {"walk", "ACT_WALK"},
								  {"run", "ACT_RUN"},
								  {"walk_upper", nullptr},
								  {"run_upper", nullptr}};
	int a = 0;
	for (const Sequence &sequence : sequences)
	{
		text += "\"animation\" { \"name\" \"" + std::string(sequence.name) + "\" \"frames\" \"" + std::to_string(FRAMES) +
				"\"\n";
		for (int b = a; b < BONES; b += a + 1)
		{
			const std::string bone = "\"bone\" \"b" + std::to_string(b) + "\"";
			const std::string turn = std::to_string((b * 7 + a * 11) % 40 - 20);
			text += "\"key\" { " + bone + " \"frame\" \"0\" \"rotation\" \"0 0 0\" }\n";
			text += "\"key\" { " + bone + " \"frame\" \"15\" \"rotation\" \"" + turn + " " + std::to_string(a * 5) +
					" 0\" }\n";
		}
		text += "}\n\"sequence\" { \"name\" \"" + std::string(sequence.name) + "\" \"loop\" \"1\" \"fadein\" \"0.2\" "
				"\"fadeout\" \"0.2\"";
		if (sequence.activity)
			text += " \"activity\" \"" + std::string(sequence.activity) + "\" \"weight\" \"1\"";
		text += " \"animation\" \"" + std::string(sequence.name) + "\" }\n";
		++a;
	}
	return text + "}\n";
}

class CPlayerAnimationFixture
{
public:
	CPlayerAnimationFixture() { Start(); }
	~CPlayerAnimationFixture()
	{
		ClientEntityList().Release();
		ClientLeafSystem().Reset();
		CBoneAccess::SetBoneAccessAllowed(false, false);
		g_pModelInfo = nullptr;
		g_pFrameState = nullptr;
	}

	bool Ready() const { return m_Problem.empty(); }
	const char *Problem() const { return m_Problem.c_str(); }

	// The clock moves on a frame; every player's state is updated and its
	// bones set up for drawing.
	void AnimatedFrame()
	{
		AdvanceClock();
		CBoneAccess::InvalidateBoneCaches();
		for (int i = 0; i < PLAYERS; ++i)
		{
			C_BasePlayer *pPlayer = m_Players[i];
			pPlayer->m_pAnimState->Update(EyeYaw(i, m_nFrame), EyePitch(i));
			pPlayer->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, m_Globals.m_flCurTime);
		}
	}
	// The same players' bones alone, on a clock that moves on as in a whole frame.
	void BonesFrame()
	{
		AdvanceClock();
		CBoneAccess::InvalidateBoneCaches();
		for (C_BasePlayer *pPlayer : m_Players)
			pPlayer->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, m_Globals.m_flCurTime);
	}

private:
	void AdvanceClock()
	{
		m_Globals.m_flCurTime += FRAME_TIME;
		++m_nFrame;
	}

	static float EyeYaw(int i, int frame) { return std::fmod(static_cast<float>(i * 23 + frame * 3), 360.0f) - 180.0f; }
	static float EyePitch(int i) { return static_cast<float>(i % 9) * 5.0f - 20.0f; }

	void Start()
	{
		m_Globals.m_nMaxClients = PLAYERS + 1;
		m_Globals.m_flCurTime = START_TIME;
		m_Globals.m_flFrameTime = FRAME_TIME;
		g_pFrameState = &m_Globals;
		g_pModelInfo = &m_ModelInfo;
		g_pSpatialPartition = &g_SpatialPartition;
		C_BaseEntity::SetAbsQueriesValid(true);
		CBoneAccess::SetBoneAccessAllowed(true, true);
		if (!CompileModel())
			return;
		for (int i = 0; i < PLAYERS; ++i)
		{
			auto *pPlayer = new C_BasePlayer;
			if (!pPlayer->Init(i + 2, 1) || !pPlayer->m_pAnimState)
			{
				m_Problem = "a player could not be made";
				return;
			}
			pPlayer->SetModelIndex(STUDIO_MODEL);
			pPlayer->SetAbsOrigin(Vector(static_cast<float>(i % 8) * 64.0f, static_cast<float>(i / 8) * 64.0f, 0.0f));
			m_Players.push_back(pPlayer);
		}
		for (int frame = 0; frame < 10; ++frame)
			AnimatedFrame();
		CheckLayersAndBones();
	}

	bool CompileModel()
	{
		if (!m_ModelInfo.Compile(PlayerModelText(), m_Problem))
			return false;
		const StudioHeader_t &model = m_ModelInfo.Model();
		if (model.m_nBones != BONES || model.SequenceCount() != 5)
		{
			m_Problem = "the model lacks bones or sequences";
			return false;
		}
		return true;
	}

	void CheckLayersAndBones()
	{
		for (C_BasePlayer *pPlayer : m_Players)
		{
			if (pPlayer->GetNumAnimOverlays() <= FIRST_AIM_LAYER ||
				pPlayer->GetAnimOverlay(FIRST_AIM_LAYER)->m_nOrder == LAYER_OFF)
			{
				m_Problem = "a player's state switched on no aim layer";
				return;
			}
		}
		CBoneAccess::InvalidateBoneCaches();
		if (!m_Players[0]->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, m_Globals.m_flCurTime))
			m_Problem = "a player built no bones";
	}

	CSharedFrameState m_Globals;
	benchclientmodel::CCompiledModelInfo m_ModelInfo;
	std::vector<C_BasePlayer *> m_Players;
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];
	int m_nFrame = 0;
	std::string m_Problem;
};

CPlayerAnimationFixture &PlayerAnimationFixture()
{
	static CPlayerAnimationFixture s_Fixture;
	return s_Fixture;
}

void BM_PlayersAnimatedAndSetUp(benchmark::State &state)
{
	benchframes::RunFrames(state, PlayerAnimationFixture(),
						   [](CPlayerAnimationFixture &fixture) { fixture.AnimatedFrame(); });
}
BENCHMARK(BM_PlayersAnimatedAndSetUp)->Unit(benchmark::kMicrosecond);

void BM_PlayersBoneSetupAlone(benchmark::State &state)
{
	benchframes::RunFrames(state, PlayerAnimationFixture(),
						   [](CPlayerAnimationFixture &fixture) { fixture.BonesFrame(); });
}
BENCHMARK(BM_PlayersBoneSetupAlone)->Unit(benchmark::kMicrosecond);
} // namespace

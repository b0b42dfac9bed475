// A frame of 200 client characters: each flexing entity (a 40-bone model with
// 30 flex rules) sets up its flex weights and then its bones for drawing, its
// main sequence under two weighted layers, after the frame's bone counter moved
// on. Beside it the same poses and weights made by direct studio calls (reset,
// three layered sequences, bone matrices) and a plain run of the flex rules;
// and a repeat request of every character's bones in the same frame, which the
// bone cache answers. The fixture compiles the model from its description and
// checks that both ways give the same matrices and weights; the benchmarks
// refuse to run otherwise. Counter: us_per_frame for each.
#include "benchclientmodel.h"
#include "benchframes.h"

#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "engine/services/spatialpartition.h"
#include "game_shared/studio/studiobonematrices.h"
#include "game_shared/studio/studioflex.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiopose.h"
#include "interfaces/globalvars.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int CHARACTERS = 200;
constexpr int BONES = 40;
constexpr int CONTROLLERS = 10;
constexpr int FLEX_RULES = 30;
constexpr int FRAMES = 30;
constexpr int LAYERS = 2;
constexpr int DRAW_BONE_MASK = 0x7FF00;
constexpr float BONE_SETUP_TIME = 15.0f;
constexpr float MATCH_TOLERANCE = 1e-4f;
constexpr float LAYER_WEIGHTS[LAYERS] = {0.6f, 0.35f};
const int STUDIO_MODEL = baseentitytest::kStudioModel;

// A tree of 40 bones (bone b's parent is (b - 1) / 2), each with a hitbox so
// every draw builds it; three looping animations that turn each bone its own
// way; ten controllers and thirty rules that mix them and earlier results.
std::string BoneSetupModelText()
{
	std::string text = benchclientmodel::BoneTreeText("bench/character.mdl", BONES);
	const char *const animations[] = {"base", "wave_a", "wave_b"};
	for (int a = 0; a < 3; ++a)
	{
		text += "\"animation\" { \"name\" \"" + std::string(animations[a]) + "\" \"frames\" \"" +
				std::to_string(FRAMES) + "\"\n";
		for (int b = a; b < BONES; b += a + 1)
		{
			const std::string bone = "\"bone\" \"b" + std::to_string(b) + "\"";
			const std::string turn = std::to_string((b * 7 + a * 11) % 40 - 20);
			text += "\"key\" { " + bone + " \"frame\" \"0\" \"rotation\" \"0 0 0\" }\n";
			text += "\"key\" { " + bone + " \"frame\" \"15\" \"rotation\" \"" + turn + " " + std::to_string(a * 5) +
					" 0\" \"position\" \"2 0 " + std::to_string(1 + a) + "\" }\n";
		}
		text += "}\n";
		text += "\"sequence\" { \"name\" \"" + std::string(animations[a]) + "\" \"loop\" \"1\" \"animation\" \"" +
				animations[a] + "\" }\n";
	}
	for (int c = 0; c < CONTROLLERS; ++c)
		text += "\"flexcontroller\" { \"name\" \"c" + std::to_string(c) + "\" \"min\" \"0\" \"max\" \"1\" }\n";
	for (int r = 0; r < FLEX_RULES; ++r)
	{
		const std::string a = "c" + std::to_string(r % CONTROLLERS);
		const std::string b = "c" + std::to_string((r * 3 + 1) % CONTROLLERS);
		std::string expression = a + " * 0.5 + " + b + " / 2";
		if (r >= 2)
			expression += " - %f" + std::to_string(r - 2) + " * 0.25";
		text += "\"flexrule\" { \"flex\" \"f" + std::to_string(r) + "\" \"expression\" \"" + expression + "\" }\n";
	}
	return text + "}\n";
}

// Keeps the newest weights a character handed over, for the fixture's check.
class CKeptFlexWeights final : public IFlexRenderOutput
{
public:
	void SetFlexWeights(C_BaseEntity *, int count, const float *pWeights, const float *) override
	{
		if (m_bKeep)
			m_Weights.assign(pWeights, pWeights + count);
	}
	void SetViewTarget(C_BaseEntity *, const Vector &) override {}

	bool m_bKeep = false;
	std::vector<float> m_Weights;
};

struct DirectPose_t
{
	Vector m_Pos[MAX_POSED_BONES];
	Quaternion m_Q[MAX_POSED_BONES];
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];
	float m_Weights[FLEX_RULES];
};

class CBoneSetupFixture
{
public:
	CBoneSetupFixture() { Start(); }
	~CBoneSetupFixture()
	{
		SetFlexRenderOutput(nullptr);
		ClientEntityList().Release();
		ClientLeafSystem().Reset();
		CBoneAccess::SetBoneAccessAllowed(false, false);
		g_pModelInfo = nullptr;
		g_pFrameState = nullptr;
	}

	bool Ready() const { return m_Problem.empty(); }
	const char *Problem() const { return m_Problem.c_str(); }

	// Every character's weights and bones, as the renderer asks before drawing.
	void DrawFrame()
	{
		CBoneAccess::InvalidateBoneCaches();
		for (C_BaseFlex *pCharacter : m_Characters)
		{
			pCharacter->SetupWeights();
			pCharacter->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, BONE_SETUP_TIME);
		}
	}
	// Every character's bones asked again within the frame.
	void RepeatFrame()
	{
		for (C_BaseFlex *pCharacter : m_Characters)
			pCharacter->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, BONE_SETUP_TIME);
	}
	// The same poses and weights by direct studio calls.
	void DirectFrame()
	{
		for (int i = 0; i < CHARACTERS; ++i)
			DirectPose(i, m_Direct);
	}

private:
	void Start()
	{
		m_Globals.m_nMaxClients = 1;
		m_Globals.m_flCurTime = BONE_SETUP_TIME;
		m_Globals.m_flFrameTime = 0.015f;
		g_pFrameState = &m_Globals;
		g_pModelInfo = &m_ModelInfo;
		// The host's partition itself: the characters enter it as they are placed.
		g_pSpatialPartition = &g_SpatialPartition;
		C_BaseEntity::SetAbsQueriesValid(true);
		CBoneAccess::SetBoneAccessAllowed(true, true);
		if (!CompileModel())
			return;
		for (int i = 0; i < CHARACTERS; ++i)
		{
			auto *pCharacter = new C_BaseFlex;
			if (!pCharacter->Init(i + 1, 1))
			{
				m_Problem = "a character could not be made";
				return;
			}
			Place(i, *pCharacter);
			m_Characters.push_back(pCharacter);
		}
		SetFlexRenderOutput(&m_KeptWeights);
		CheckAgreement();
	}

	bool CompileModel()
	{
		if (!m_ModelInfo.Compile(BoneSetupModelText(), m_Problem))
			return false;
		const StudioHeader_t &model = Model();
		if (model.m_nBones != BONES || model.m_nFlexRules != FLEX_RULES || model.SequenceCount() != LAYERS + 1)
		{
			m_Problem = "the model lacks bones, rules or sequences";
			return false;
		}
		return true;
	}

	const StudioHeader_t &Model() const { return m_ModelInfo.Model(); }

	static float Cycle(int i, int layer) { return std::fmod(0.13f * static_cast<float>(i) + 0.3f * layer, 1.0f); }
	static float ControllerWeight(int i, int c) { return std::fmod(0.07f * static_cast<float>(i + c * 3), 1.0f); }
	static Vector Origin(int i) { return Vector(static_cast<float>(i % 20) * 64.0f, static_cast<float>(i / 20) * 64.0f, 0); }
	static QAngle Angles(int i) { return QAngle(0, static_cast<float>(i * 17 % 360), 0); }

	static void Place(int i, C_BaseFlex &character)
	{
		character.SetModelIndex(STUDIO_MODEL);
		character.m_nSequence = 0;
		character.m_flCycle = Cycle(i, 0);
		character.SetAbsOrigin(Origin(i));
		character.SetAbsAngles(Angles(i));
		character.SetNumAnimOverlays(LAYERS);
		for (int layer = 0; layer < LAYERS; ++layer)
		{
			C_AnimationLayer &overlay = *character.GetAnimOverlay(layer);
			overlay.m_nSequence = layer + 1;
			overlay.m_flCycle = Cycle(i, layer + 1);
			overlay.m_flPrevCycle = overlay.m_flCycle;
			overlay.m_flWeight = LAYER_WEIGHTS[layer];
			overlay.m_nOrder = layer;
		}
		for (int c = 0; c < CONTROLLERS; ++c)
			character.m_flexWeight[c] = ControllerWeight(i, c);
	}

	void DirectPose(int i, DirectPose_t &pose) const
	{
		const StudioHeader_t &model = Model();
		const float poseParameters[MAXSTUDIOPOSEPARAM] = {};
		Studio_ResetPose(model, pose.m_Pos, pose.m_Q);
		Studio_LayerSequence(model, pose.m_Pos, pose.m_Q, 0, Cycle(i, 0), poseParameters, DRAW_BONE_MASK, 1.0f,
							 BONE_SETUP_TIME);
		for (int layer = 0; layer < LAYERS; ++layer)
			Studio_LayerSequence(model, pose.m_Pos, pose.m_Q, layer + 1, Cycle(i, layer + 1), poseParameters,
								 DRAW_BONE_MASK, LAYER_WEIGHTS[layer], BONE_SETUP_TIME);
		Studio_BuildBoneMatrices(model, Angles(i), Origin(i), pose.m_Pos, pose.m_Q, -1, pose.m_BoneToWorld,
								 DRAW_BONE_MASK);
		RunRules(model, i, pose.m_Weights);
	}

	// The model's rules over the character's controller values, operands first.
	static void RunRules(const StudioHeader_t &model, int i, float *pWeights)
	{
		std::fill(pWeights, pWeights + FLEX_RULES, 0.0f);
		for (int r = 0; r < model.m_nFlexRules; ++r)
		{
			const StudioFlexRule_t &rule = model.FlexRule(r);
			float stack[32];
			int depth = 0;
			for (int o = 0; o < rule.m_nOps && depth < 32; ++o)
			{
				const StudioFlexOp_t &op = rule.Op(o);
				switch (op.m_nOp)
				{
				case FLEXOP_CONSTANT:
					stack[depth++] = op.m_flValue;
					break;
				case FLEXOP_CONTROLLER:
					stack[depth++] = ControllerWeight(i, op.m_nIndex);
					break;
				case FLEXOP_DESCRIPTOR:
					stack[depth++] = pWeights[op.m_nIndex];
					break;
				default:
				{
					const float b = stack[--depth];
					float &a = stack[depth - 1];
					a = op.m_nOp == FLEXOP_ADD ? a + b
						: op.m_nOp == FLEXOP_SUBTRACT ? a - b
						: op.m_nOp == FLEXOP_MULTIPLY ? a * b
						: b > 0.0f ? a / b
									 : 0.0f;
				}
				}
			}
			pWeights[rule.m_nFlexDesc] = depth > 0 ? stack[depth - 1] : 0.0f;
		}
	}

	void CheckAgreement()
	{
		CBoneAccess::InvalidateBoneCaches();
		for (int i = 0; i < CHARACTERS && m_Problem.empty(); ++i)
		{
			m_KeptWeights.m_bKeep = true;
			m_Characters[i]->SetupWeights();
			m_KeptWeights.m_bKeep = false;
			if (!m_Characters[i]->SetupBones(m_BoneToWorld, MAX_POSED_BONES, DRAW_BONE_MASK, BONE_SETUP_TIME))
				m_Problem = "a character built no bones";
			DirectPose(i, m_Direct);
			if (m_KeptWeights.m_Weights.size() != FLEX_RULES)
				m_Problem = "a character handed over no flex weights";
			for (int r = 0; r < FLEX_RULES && m_Problem.empty(); ++r)
			{
				if (std::fabs(m_KeptWeights.m_Weights[r] - m_Direct.m_Weights[r]) > MATCH_TOLERANCE)
					m_Problem = "flex weight " + std::to_string(r) + " differs from the direct rules";
			}
			for (int b = 0; b < BONES && m_Problem.empty(); ++b)
			{
				for (int row = 0; row < 3; ++row)
				{
					for (int column = 0; column < 4; ++column)
					{
						if (std::fabs(m_BoneToWorld[b][row][column] - m_Direct.m_BoneToWorld[b][row][column]) >
							MATCH_TOLERANCE)
							m_Problem = "bone " + std::to_string(b) + " differs from the direct pose";
					}
				}
			}
		}
	}

	CSharedFrameState m_Globals;
	benchclientmodel::CCompiledModelInfo m_ModelInfo;
	CKeptFlexWeights m_KeptWeights;
	std::vector<C_BaseFlex *> m_Characters;
	Matrix3x4 m_BoneToWorld[MAX_POSED_BONES];
	DirectPose_t m_Direct;
	std::string m_Problem;
};

CBoneSetupFixture &BoneSetupFixture()
{
	static CBoneSetupFixture s_Fixture;
	return s_Fixture;
}

void BM_CharactersSetUpForDrawing(benchmark::State &state)
{
	benchframes::RunFrames(state, BoneSetupFixture(), [](CBoneSetupFixture &fixture) { fixture.DrawFrame(); });
}
BENCHMARK(BM_CharactersSetUpForDrawing)->Unit(benchmark::kMicrosecond);

void BM_SamePosesByDirectStudioCalls(benchmark::State &state)
{
	benchframes::RunFrames(state, BoneSetupFixture(), [](CBoneSetupFixture &fixture) { fixture.DirectFrame(); });
}
BENCHMARK(BM_SamePosesByDirectStudioCalls)->Unit(benchmark::kMicrosecond);

void BM_RepeatRequestInTheSameFrame(benchmark::State &state)
{
	benchframes::RunFrames(state, BoneSetupFixture(), [](CBoneSetupFixture &fixture) { fixture.RepeatFrame(); });
}
BENCHMARK(BM_RepeatRequestInTheSameFrame)->Unit(benchmark::kMicrosecond);
} // namespace

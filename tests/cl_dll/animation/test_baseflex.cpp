// The client's flexing entity on a small face: controller values in each
// controller's range, the blink, the flex rules (and rules that would run off
// the model or their stack), the eye target, smoothing, voices from the mouth,
// its receive table and its place in the class chain.
#include "cl_dll/animation/animationmodelfixture.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/animation/c_baseflex.h"
#include "cl_dll/animation/c_basecombatcharacter.h"
#include "cl_dll/animation/flexconvars.h"
#include "cl_dll/animation/flexrenderoutput.h"
#include "cl_dll/animation/globalflexcontrollers.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/soundchannels.h"
#include "interfaces/soundspatialization.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathconstants.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace animationtest;

// Controllers: 0 "jaw" (-1..1), 1 "smile" (0..2), 2 "blink" (0..1).
// Descriptors, one per rule in order: 0 "jaw_open" = jaw, 1 "smile_half" =
// smile / 2, 2 "by_zero" = smile / 0, 3 "by_negative" = smile / (0 - 2),
// 4 "both" = %jaw_open + %smile_half, 5 "lid" = blink, 6 "sum" = 1 + 1 + ... (33 ones).
constexpr int JAW = 0;
constexpr int SMILE = 1;
constexpr int JAW_OPEN = 0;
constexpr int SMILE_HALF = 1;
constexpr int BY_ZERO = 2;
constexpr int BY_NEGATIVE = 3;
constexpr int BOTH = 4;
constexpr int LID = 5;
constexpr int SUM = 6;
constexpr int DESCRIPTORS = 7;

// The order of the blocks sets the indices: the controller and descriptor constants above count
// them from the top, so a new block belongs at the end or the constants must move with it. "both"
// reads two descriptors by name, and the rules that compute them stand before it.
std::string FaceModel()
{
	// The loop starts at 1 because the string already holds the first number: 1 + 32 appended
	// terms make the 33 ones that the sum must reach.
	std::string ones = "1";
	for (int i = 1; i < 33; ++i)
		ones += " + 1";
	return "{\n"
		   "  \"name\" \"face.mdl\"\n"
		   "  \"bone\" { \"name\" \"head\" }\n"
		   "  \"attachment\" { \"name\" \"eyes\" \"bone\" \"head\" }\n"
		   "  \"attachment\" { \"name\" \"mouth\" \"bone\" \"head\" }\n"
		   "  \"animation\" { \"name\" \"rest\" \"fps\" \"30\" \"frames\" \"2\" }\n"
		   "  \"sequence\" { \"name\" \"idle\" \"animation\" \"rest\" }\n"
		   "  \"flexcontroller\" { \"name\" \"jaw\" \"type\" \"mouth\" \"min\" \"-1\" \"max\" \"1\" }\n"
		   "  \"flexcontroller\" { \"name\" \"smile\" \"type\" \"mouth\" \"min\" \"0\" \"max\" \"2\" }\n"
		   "  \"flexcontroller\" { \"name\" \"blink\" \"type\" \"eyes\" \"min\" \"0\" \"max\" \"1\" }\n"
		   "  \"flexrule\" { \"flex\" \"jaw_open\" \"expression\" \"jaw\" }\n"
		   "  \"flexrule\" { \"flex\" \"smile_half\" \"expression\" \"smile / 2\" }\n"
		   "  \"flexrule\" { \"flex\" \"by_zero\" \"expression\" \"smile / 0\" }\n"
		   "  \"flexrule\" { \"flex\" \"by_negative\" \"expression\" \"smile / (0 - 2)\" }\n"
		   "  \"flexrule\" { \"flex\" \"both\" \"expression\" \"%jaw_open + %smile_half\" }\n"
		   "  \"flexrule\" { \"flex\" \"lid\" \"expression\" \"blink\" }\n"
		   "  \"flexrule\" { \"flex\" \"sum\" \"expression\" \"" +
		   ones +
		   "\" }\n"
		   "}\n";
}

// What the flexing entities hand the model renderer.
class CRecordingFlexOutput : public IFlexRenderOutput
{
public:
	// Copies both arrays, so a test can read them after the call whatever becomes of the caller's
	// storage. A null pDelayed leaves m_Delayed empty, which is how a test tells that no smoothed
	// weights were handed over.
	void SetFlexWeights(C_BaseEntity *, int count, const float *pWeights, const float *pDelayed) override
	{
		m_Weights.assign(pWeights, pWeights + count);
		m_Delayed = pDelayed ? std::vector<float>(pDelayed, pDelayed + count) : std::vector<float>();
		++m_nWeightCalls;
	}
	void SetViewTarget(C_BaseEntity *, const Vector &target) override
	{
		m_vecTarget = target;
		++m_nTargetCalls;
	}
	std::vector<float> m_Weights;
	std::vector<float> m_Delayed;
	Vector m_vecTarget{0, 0, 0};
	int m_nWeightCalls = 0;
	int m_nTargetCalls = 0;
};

// A face whose attachments stand at a chosen place (the animated entity's own
// attachments are built from its bones).
class C_PlacedFace : public C_BaseFlex
{
public:
	// Gives the same place for whichever number is asked and notes the number, so a test can check
	// which attachment the face wanted. The outputs are filled even when the result is false; a
	// caller has to go by the return value.
	bool GetAttachment(int number, Vector &origin, QAngle &angles) override
	{
		m_Asked.push_back(number);
		origin = m_vecAttachment;
		angles = m_angAttachment;
		return m_bAttachments;
	}
	Vector m_vecAttachment{0, 0, 0};
	QAngle m_angAttachment{0, 0, 0};
	bool m_bAttachments = true;
	std::vector<int> m_Asked;
};

class FlexTest : public AnimationModelTest
{
protected:
	// The base fixture comes first because UseModel needs it. The descriptor count is asserted
	// here since the tests index the recorded weights with the constants above, and a model that
	// compiled to fewer rules would send them past the end.
	void SetUp() override
	{
		AnimationModelTest::SetUp();
		ASSERT_TRUE(UseModel(FaceModel()));
		ASSERT_EQ(Header()->m_nFlexDescs, DESCRIPTORS);
		SetFlexRenderOutput(&m_Output);
	}
	// The output is a member of the fixture, so the global pointer to it must be cleared before
	// the fixture dies. The console variables are global too: a test that turns rules or smoothing
	// off would otherwise change the tests that run after it.
	void TearDown() override
	{
		SetFlexRenderOutput(nullptr);
		flex_rules.SetValue(1);
		flex_smooth.SetValue(1);
		blink_duration.SetValue(0.2f);
		AnimationModelTest::TearDown();
	}
	// Finds a value through the global table and not through the model's own numbering. It relies
	// on AddGlobalFlexController giving back the existing index for a name that is already
	// registered.
	static float GlobalValue(const char *pszName) { return GlobalFlexControllerValues()[AddGlobalFlexController(pszName)]; }
	// The operations of a descriptor's rule, writable.
	StudioFlexOp_t &RuleOp(int rule, int op)
	{
		// The header is read-only to its users, so the cast is what lets a test put a broken
		// operation into a compiled rule. The change stays in the model image until UseModel
		// builds a new one.
		return const_cast<StudioFlexOp_t &>(Header()->FlexRule(rule).Op(op));
	}

	CRecordingFlexOutput m_Output;
};

// A received weight is a fraction of the controller's range: value = min + weight * (max - min).
TEST_F(FlexTest, ReceivedWeightsAreMappedIntoEachControllersRange)
{
	struct Case
	{
		float m_flJaw, m_flSmile;
		float m_flJawValue, m_flSmileValue;
	};
	// For a weight of 0.5 the jaw gives -1 + 0.5 * 2 = 0 and the smile 0 + 0.5 * 2 = 1. The other
	// two rows take the ends of both ranges, crosswise, so that swapped controllers would show.
	const Case cases[] = {{0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 1.0f, -1.0f, 2.0f}, {1.0f, 0.0f, 1.0f, 0.0f}};
	auto *pFace = OnModel<C_BaseFlex>();
	for (const Case &c : cases)
	{
		pFace->m_flexWeight[JAW] = c.m_flJaw;
		pFace->m_flexWeight[SMILE] = c.m_flSmile;
		pFace->SetupWeights();
		EXPECT_FLOAT_EQ(GlobalValue("jaw"), c.m_flJawValue) << c.m_flJaw;
		EXPECT_FLOAT_EQ(GlobalValue("smile"), c.m_flSmileValue) << c.m_flSmile;
		ASSERT_EQ(m_Output.m_Weights.size(), static_cast<size_t>(DESCRIPTORS));
		EXPECT_FLOAT_EQ(m_Output.m_Weights[JAW_OPEN], c.m_flJawValue);
		// Checks that a rule can read descriptors computed before it: in the second case -1 + 2 /
		// 2 = 0.
		EXPECT_FLOAT_EQ(m_Output.m_Weights[BOTH], c.m_flJawValue + c.m_flSmileValue / 2.0f);
	}
}

TEST_F(FlexTest, FlexRulesComputeEveryDescriptorAndDivisionByZeroOrLessGivesZero)
{
	auto *pFace = OnModel<C_BaseFlex>();
	pFace->m_flexWeight[JAW] = 1.0f;
	pFace->m_flexWeight[SMILE] = 0.5f;
	pFace->SetupWeights();
	// The jaw is 1 and the smile 0 + 0.5 * 2 = 1, so its half is 0.5 and "both" is 1.5. Plain
	// arithmetic would make "by_negative" 1 / -2 = -0.5, but a divisor of zero or less gives 0.
	// The lid is 0 because no blink is running.
	const std::vector<float> expected = {1.0f, 0.5f, 0.0f, 0.0f, 1.5f, 0.0f, 33.0f};
	ASSERT_EQ(m_Output.m_Weights.size(), expected.size());
	for (size_t d = 0; d < expected.size(); ++d)
		EXPECT_FLOAT_EQ(m_Output.m_Weights[d], expected[d]) << "descriptor " << d;

	// With the rules turned off the output still gets one weight for each descriptor, all of them
	// zero.
	flex_rules.SetValue(0);
	pFace->SetupWeights();
	EXPECT_EQ(m_Output.m_Weights, std::vector<float>(DESCRIPTORS, 0.0f));
}

TEST_F(FlexTest, ARuleThatLeavesTheModelOrItsStackGivesZero)
{
	struct Case
	{
		const char *m_pszWhat;
		// The rule to damage, the position of the operation within it, and the code and operand
		// written there. The operand means nothing to the addition and the division, so those rows
		// leave it 0.
		int m_nRule, m_nOp, m_nCode, m_nIndex;
		int m_nDescriptor;
	};
	// Rule SUM pushes 1, then alternately 1 and an addition: making every
	// addition a push passes the 32 entries of the stack.
	const Case cases[] = {
		{"controller outside the model", JAW_OPEN, 0, FLEXOP_CONTROLLER, 99, JAW_OPEN},
		{"negative controller", JAW_OPEN, 0, FLEXOP_CONTROLLER, -3, JAW_OPEN},
		{"descriptor outside the model", JAW_OPEN, 0, FLEXOP_DESCRIPTOR, DESCRIPTORS, JAW_OPEN},
		{"negative descriptor", JAW_OPEN, 0, FLEXOP_DESCRIPTOR, -1, JAW_OPEN},
		{"an addition on an empty stack", JAW_OPEN, 0, FLEXOP_ADD, 0, JAW_OPEN},
		{"a division with one value", SMILE_HALF, 1, FLEXOP_DIVIDE, 0, SMILE_HALF},
	};
	// Rule "jaw_open" is a single fetch, so replacing operation 0 replaces the whole rule. In
	// "smile_half" operation 1 pushes the 2; turned into a division, it finds just the smile on
	// the stack.
	for (const Case &c : cases)
	{
		// The previous case damaged the image in place, so each case starts from a newly built
		// model.
		ASSERT_TRUE(UseModel(FaceModel()));
		RuleOp(c.m_nRule, c.m_nOp).m_nOp = c.m_nCode;
		RuleOp(c.m_nRule, c.m_nOp).m_nIndex = c.m_nIndex;
		auto *pFace = OnModel<C_BaseFlex>();
		// Full weights make the undamaged rules give 1 (jaw 1, smile 2 / 2), so a zero below must
		// come from the damaged operation and not from a face at rest.
		pFace->m_flexWeight[JAW] = 1.0f;
		pFace->m_flexWeight[SMILE] = 1.0f;
		pFace->SetupWeights();
		EXPECT_EQ(m_Output.m_Weights[c.m_nDescriptor], 0.0f) << c.m_pszWhat;
		pFace->Release();
	}

	ASSERT_TRUE(UseModel(FaceModel()));
	const StudioFlexRule_t &sum = Header()->FlexRule(SUM);
	auto *pFace = OnModel<C_BaseFlex>();
	pFace->SetupWeights();
	// Shows first that the intact rule works: its running total needs two stack entries at a time,
	// however many ones are added.
	EXPECT_FLOAT_EQ(m_Output.m_Weights[SUM], 33.0f);
	// The 33 constants and 32 additions become 65 pushes, so the 33rd has no room on the stack.
	for (int o = 0; o < sum.m_nOps; ++o)
		RuleOp(SUM, o).m_nOp = FLEXOP_CONSTANT;
	pFace->SetupWeights();
	EXPECT_EQ(m_Output.m_Weights[SUM], 0.0f);
}

TEST_F(FlexTest, ControllersPastTheHundredAndTwentyEighthAndManyDescriptorsKeepTheirValues)
{
	// Fills the global table until the next new name must land beyond index 128. The loop goes by
	// the count because the table may already hold names from other tests, and the number in each
	// name keeps the fillers distinct.
	for (int i = 0; GlobalFlexControllerCount() < 140; ++i)
		AddGlobalFlexController(("filler_" + std::to_string(i)).c_str());
	// 150 descriptors, each the late controller times its number.
	std::string text = "{ \"name\" \"many.mdl\" \"bone\" { \"name\" \"root\" }"
					   " \"animation\" { \"name\" \"a\" \"frames\" \"2\" } \"sequence\" { \"name\" \"s\" \"animation\" \"a\" }"
					   " \"flexcontroller\" { \"name\" \"late_controller\" \"type\" \"mouth\" }\n";
	constexpr int MANY_DESCRIPTORS = 150;
	for (int d = 0; d < MANY_DESCRIPTORS; ++d)
		text += "\"flexrule\" { \"flex\" \"d" + std::to_string(d) + "\" \"expression\" \"late_controller * " +
				std::to_string(d) + "\" }\n";
	ASSERT_TRUE(UseModel(text + "}\n"));
	auto *pFace = OnModel<C_BaseFlex>();
	// In its own model the late controller is number 0, while its global index is 128 or more. The
	// received weight therefore has to be carried from the one numbering to the other.
	pFace->m_flexWeight[0] = 0.5f;
	pFace->SetupWeights();
	// Confirms that the fillers did their work; with a lower index the test would pass without
	// trying anything.
	EXPECT_GE(AddGlobalFlexController("late_controller"), 128);
	EXPECT_FLOAT_EQ(GlobalValue("late_controller"), 0.5f);
	ASSERT_EQ(m_Output.m_Weights.size(), static_cast<size_t>(MANY_DESCRIPTORS));
	// The last descriptor is 149 times the controller, 0.5 * 149 = 74.5. Checking the last one
	// shows that the values reach the end of the longer list.
	EXPECT_FLOAT_EQ(m_Output.m_Weights[MANY_DESCRIPTORS - 1], 0.5f * (MANY_DESCRIPTORS - 1));
}

TEST_F(FlexTest, ABlinkClosesTheLidAndOpensItOverTheBlinkDuration)
{
	struct Case
	{
		float m_flAfter;
		float m_flLid;
		float m_flTolerance;
	};
	// The lid shuts quickly and opens slowly: with a duration of 0.2 s it is fully closed at about
	// 0.032 s, is down to 0.32 at half time and is open again from 0.2 s on.
	const Case cases[] = {{0.0f, 0.0f, 5e-3f}, {0.032f, 1.0f, 0.01f}, {0.1f, 0.32f, 0.01f},
						  {0.15f, 0.078f, 0.005f}, {0.2f, 0.0f, 1e-4f}, {0.5f, 0.0f, 1e-4f}};
	auto *pFace = OnModel<C_BaseFlex>();
	pFace->m_flexWeight[2] = 1.0f;
	pFace->SetupWeights();
	EXPECT_EQ(m_Output.m_Weights[LID], 0.0f) << "the received blink weight is overridden";
	const float start = m_Globals.m_flCurTime;
	// A change of the toggle starts the blink, and it is noticed during SetupWeights. The first
	// case therefore has to be the one at 0 s, so that the blink begins at the start time the
	// others are measured from.
	pFace->m_blinktoggle = 1;
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime = start + c.m_flAfter;
		pFace->SetupWeights();
		EXPECT_NEAR(m_Output.m_Weights[LID], c.m_flLid, c.m_flTolerance) << c.m_flAfter << " s";
	}
}

TEST_F(FlexTest, SmoothedWeightsDecayTowardTheNewOnesAndHoldWhilePaused)
{
	auto *pFace = OnModel<C_BaseFlex>();
	ASSERT_EQ(pFace->GetNumFlexDescriptors(), DESCRIPTORS);
	pFace->m_flexWeight[JAW] = 1.0f;
	// A frame of 0.033 s, for which one step moves the smoothed jaw to 0.2 on its way to the
	// weight of 1.
	m_Globals.m_flFrameTime = 1.0f / 30.30303f;
	pFace->SetupWeights();
	ASSERT_EQ(m_Output.m_Delayed.size(), static_cast<size_t>(DESCRIPTORS));
	EXPECT_NEAR(m_Output.m_Delayed[JAW_OPEN], 0.2f, 1e-4f);
	// A frame time of zero is a paused game: no time has passed, so the smoothed value must
	// neither move on nor jump to its target.
	m_Globals.m_flFrameTime = 0.0f;
	pFace->SetupWeights();
	EXPECT_NEAR(m_Output.m_Delayed[JAW_OPEN], 0.2f, 1e-4f);
	flex_smooth.SetValue(0);
	pFace->SetupWeights();
	EXPECT_TRUE(m_Output.m_Delayed.empty());
}

// The expected points use 0.866 as the cosine of 30 degrees and sqrt(1 - 0.866²) = sqrt(0.250044),
// about 0.5, as the sine. The near target comes out 4 units from the eyes at about (13.46, 0, 52),
// and the one to the side keeps its distance of 100 at about (96.6, 50, 50).
TEST_F(FlexTest, EyesLookAtTheTargetWithinThirtyDegrees)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecTarget;
		Vector m_vecExpected;
	};
	// The eyes stand at (10, 0, 50) looking along +x.
	const Case cases[] = {
		{"2 units ahead: 30 degrees toward z", Vector(12, 0, 50),
		 Vector(10.0f + 4.0f * 0.866f, 0.0f, 50.0f + 4.0f * std::sqrt(0.250044f))},
		{"far ahead", Vector(110, 0, 50), Vector(110, 0, 50)},
		{"far to the side: held at the cone", Vector(10, 100, 50),
		 Vector(10.0f + 100.0f * 0.866f, 100.0f * std::sqrt(0.250044f), 50.0f)},
	};
	for (const Case &c : cases)
	{
		auto *pFace = OnModel<C_PlacedFace>();
		pFace->m_vecAttachment = Vector(10, 0, 50);
		pFace->m_viewtarget = c.m_vecTarget;
		pFace->SetupWeights();
		// "eyes" is the model's first attachment and attachment numbers start at 1. The comparison
		// also requires that it was asked for exactly once.
		EXPECT_EQ(pFace->m_Asked, std::vector<int>{1}) << c.m_pszWhat;
		EXPECT_NEAR(m_Output.m_vecTarget.x, c.m_vecExpected.x, 1e-3f) << c.m_pszWhat;
		EXPECT_NEAR(m_Output.m_vecTarget.y, c.m_vecExpected.y, 1e-3f) << c.m_pszWhat;
		EXPECT_NEAR(m_Output.m_vecTarget.z, c.m_vecExpected.z, 1e-3f) << c.m_pszWhat;
		pFace->Release();
	}
	auto *pBlind = OnModel<C_PlacedFace>();
	pBlind->m_bAttachments = false;
	// The cases above have already raised the counter, so the test compares it with its value just
	// before the call.
	const int calls = m_Output.m_nTargetCalls;
	pBlind->SetupWeights();
	EXPECT_EQ(m_Output.m_nTargetCalls, calls);
}

TEST_F(FlexTest, VoiceSoundsComeFromTheMouthOtherChannelsFromTheOrigin)
{
	struct Case
	{
		int m_nChannel;
		Vector m_vecOrigin;
	};
	const Case cases[] = {{CHAN_VOICE, Vector(1, 2, 60)}, {CHAN_VOICE + 1, Vector(0, 0, 0)}};
	for (const Case &c : cases)
	{
		auto *pFace = OnModel<C_PlacedFace>();
		pFace->m_vecAttachment = Vector(1, 2, 60);
		pFace->SetDormant(false);
		// "mouth" is the second attachment of the face model, counted from 1. The voice case means
		// nothing unless the entity has found it.
		ASSERT_EQ(pFace->m_iMouthAttachment, 2);
		// A start value that neither case expects, so each result shows that the origin was really
		// written through the pointer in info.
		Vector origin(9, 9, 9);
		SpatializationInfo_t info{};
		info.m_nEntityIndex = pFace->entindex();
		info.m_nChannel = c.m_nChannel;
		info.m_pOrigin = &origin;
		EXPECT_TRUE(pFace->GetSoundSpatialization(info));
		EXPECT_EQ(origin, c.m_vecOrigin) << c.m_nChannel;
		pFace->Release();
	}
}

TEST_F(FlexTest, AModelWithoutControllersHandsNothingOver)
{
	// Replaces the face model that SetUp installed. The recorder has not been called yet in this
	// test, so a count of 0 at the end means that no weights were handed over at all.
	ASSERT_TRUE(UseModel("{ \"name\" \"plain.mdl\" \"bone\" { \"name\" \"root\" }"
						 " \"animation\" { \"name\" \"a\" \"frames\" \"2\" } \"sequence\" { \"name\" \"s\" \"animation\" \"a\" } }"));
	auto *pFace = OnModel<C_BaseFlex>();
	EXPECT_EQ(pFace->GetNumFlexDescriptors(), 0);
	pFace->SetupWeights();
	EXPECT_EQ(m_Output.m_nWeightCalls, 0);
}

TEST(FlexTables, TheChainFromTheEntityToThePlayerPairsTheServers)
{
	const RecvPropTable &flex = *C_BaseFlex::GetRecvTable();
	EXPECT_STREQ(flex.m_pNetTableName, "DT_BaseFlex");
	// Compares the names in order, not just as a set. The view offset is received as three
	// separate components.
	EXPECT_EQ(RecvPropNames(flex),
			  (std::vector<std::string>{"baseclass", "m_flexWeight", "m_blinktoggle", "m_viewtarget",
										"m_vecViewOffset[0]", "m_vecViewOffset[1]", "m_vecViewOffset[2]"}));
	EXPECT_EQ(RecvPropNamed(flex, "baseclass").m_pChildTable, C_BaseAnimatingOverlay::GetRecvTable());
	// The weights are an array sent as a table of their own, with one property for each
	// controller.
	EXPECT_EQ(RecvPropNamed(flex, "m_flexWeight").m_pChildTable->m_nProps, MAX_FLEX_CONTROLLERS);
	EXPECT_STREQ(C_BaseFlex::GetClientClassStatic()->m_pNetworkName, "CBaseFlex");

	const RecvPropTable &character = *C_BaseCombatCharacter::GetRecvTable();
	EXPECT_STREQ(character.m_pNetTableName, "DT_BaseCombatCharacter");
	// Compares addresses: the base class property must point at the very table of the parent
	// class, not at one that merely looks like it.
	EXPECT_EQ(RecvPropNamed(character, "baseclass").m_pChildTable, &flex);
	EXPECT_EQ(RecvPropNamed(*C_BasePlayer::GetRecvTable(), "baseclass").m_pChildTable, &character);

	C_BasePlayer player;
	EXPECT_NE(dynamic_cast<C_BaseFlex *>(&player), nullptr);
	EXPECT_STREQ(C_BaseCombatCharacter::GetClientClassStatic()->m_pNetworkName, "CBaseCombatCharacter");
	// Starts from the player's map and follows the base pointers, so a class missing from the
	// prediction chain would shift each name after it.
	const datadescmap_t *pCharacterMap = player.GetPredictionDescMap()->m_pBaseMap;
	EXPECT_STREQ(pCharacterMap->m_pszClassName, "C_BaseCombatCharacter");
	EXPECT_STREQ(pCharacterMap->m_pBaseMap->m_pszClassName, "C_BaseFlex");
	EXPECT_STREQ(pCharacterMap->m_pBaseMap->m_pBaseMap->m_pszClassName, "C_BaseAnimatingOverlay");
	// Prediction keeps the character's ammunition, next attack and weapons.
	const struct
	{
		const char *m_pszName;
		fieldtype_t m_nType;
		int m_nCount;
	} predicted[] = {{"m_iAmmo", FIELD_INTEGER, MAX_COMBAT_AMMO_TYPES},
					 {"m_flNextAttack", FIELD_FLOAT, 1},
					 {"m_hActiveWeapon", FIELD_EHANDLE, 1},
					 {"m_hMyWeapons", FIELD_EHANDLE, MAX_COMBAT_WEAPONS}};
	// The count is asserted before the loop, because the loop indexes the map's entries by the
	// length of the expected list.
	ASSERT_EQ(pCharacterMap->m_nEntries, static_cast<int>(std::size(predicted)));
	for (size_t i = 0; i < std::size(predicted); ++i)
	{
		const fielddesc_t &field = pCharacterMap->m_pEntries[i];
		EXPECT_STREQ(field.m_pszFieldName, predicted[i].m_pszName);
		EXPECT_EQ(field.m_nFieldType, predicted[i].m_nType) << predicted[i].m_pszName;
		EXPECT_EQ(field.m_nCount, predicted[i].m_nCount) << predicted[i].m_pszName;
		EXPECT_TRUE(field.m_nFlags & FIELDFLAG_NETWORKED) << predicted[i].m_pszName;
	}
	EXPECT_TRUE(player.IsBaseCombatCharacter());
}
} // namespace

// The flex entity on the sample biped: controller weights in each controller's
// units, lookups, the look target, its tables, and the sample expression files
// (loading, refusal of damaged files, groups, overrides, adding settings).
#include "animatingmodelfixture.h"
#include "support/datadesclayout.h"
#include "support/sendtablelayout.h"

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/animation/flexscenefilemanager.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/studio/expressionfile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern SendPropTable DT_BaseFlex;
extern SendPropTable DT_BaseAnimatingOverlay;
extern SendPropTable DT_BaseCombatCharacter;

namespace
{
using namespace animatingtest;

// The biped's controllers: two lid raisers on -1..1, two droops whose minimum
// and maximum are both 0.5.
constexpr int RIGHT_LID_RAISER = 0;
constexpr int LEFT_LID_RAISER = 1;
constexpr int RIGHT_LID_DROOP = 2;
constexpr int BIPED_CONTROLLERS = 4;

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty vector instead of
// an error, which is why the test of damaged files checks the sample's size before it reads a
// header from it.
std::vector<unsigned char> ReadFlexTestFile(const std::filesystem::path &path)
{
	std::ifstream in(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs each test against its own copy of the sample expression files. SetUp points the global
// g_pFileSystem at the fixture's file system and copies the folder there, so WriteExpressionFile
// can add and overwrite files without touching the ones in VANTIRA_GAME_DIR. TearDown puts the old
// file system back.
class FlexTest : public AnimatingModelTest
{
protected:
	void SetUp() override
	{
		AnimatingModelTest::SetUp();
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		// The copy has no overwrite or skip option, so it throws if one of these files already
		// exists at the destination. The fixture's game directory has to start without them.
		std::filesystem::copy(std::filesystem::path(VANTIRA_GAME_DIR) / "expressions",
							  m_FileSystem.GameDir() / "expressions", std::filesystem::copy_options::recursive);
	}
	void TearDown() override
	{
		// The manager is shared by all tests and remembers both loaded files and refusals.
		// Emptying it here keeps one test's files out of the next, and
		// StartUpPreloadsTheFiveSharedFiles depends on that because it expects an absolute count.
		// It runs while this test's file system is still installed.
		FlexSceneFileManager().Shutdown();
		g_pFileSystem = m_pPreviousFileSystem;
		AnimatingModelTest::TearDown();
	}

	// Creates a flex entity and, by default, gives it the biped. Passing null leaves it without a
	// model, which the tests use as the "bare" case where no controller exists at all.
	CBaseFlex *Face(const char *pszModel = BIPED)
	{
		auto *pFlex = static_cast<CBaseFlex *>(Create("funCBaseFlex"));
		if (pszModel)
		{
			CBaseEntity::PrecacheModel(pszModel);
			pFlex->SetModel(pszModel);
		}
		return pFlex;
	}
	void WriteExpressionFile(const char *pszName, const std::vector<unsigned char> &bytes)
	{
		// Truncating matters because one name is written again for each damaged copy: the "cut
		// tail" bytes are one shorter than the "version" bytes before them, and a leftover byte
		// would hide the damage. The stream closes when the function returns, so the file is
		// complete before it is looked up.
		std::ofstream out(m_FileSystem.GameDir() / "expressions" / (std::string(pszName) + ".qfe"),
						  std::ios::binary | std::ios::trunc);
		out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}
	std::vector<unsigned char> SampleBytes(const char *pszName)
	{
		return ReadFlexTestFile(m_FileSystem.GameDir() / "expressions" / (std::string(pszName) + ".qfe"));
	}

	IQFileSystem *m_pPreviousFileSystem = nullptr;
};

// A raiser on -1..1 stores (value + 1) / 2: 0.5 becomes 0.75 and reads back as 0.5. Values past
// the range are clamped, so 2 is stored as 1 and reads 1, and -3 is stored as 0 and reads -1. A
// droop has equal minimum and maximum, so there is no range to divide by and the value is stored
// and read unchanged, even 3 or -2.
TEST_F(FlexTest, WeightsAreStoredNormalisedAndReadInTheControllersUnits)
{
	struct Case
	{
		int m_nIndex;
		float m_flValue;
		float m_flStored;
		float m_flRead;
	};
	const Case cases[] = {
		{RIGHT_LID_RAISER, 0.0f, 0.5f, 0.0f},  {RIGHT_LID_RAISER, 0.5f, 0.75f, 0.5f},
		{RIGHT_LID_RAISER, 2.0f, 1.0f, 1.0f},  {LEFT_LID_RAISER, -3.0f, 0.0f, -1.0f},
		{RIGHT_LID_DROOP, 3.0f, 3.0f, 3.0f},   {RIGHT_LID_DROOP, -2.0f, -2.0f, -2.0f},
	};
	CBaseFlex *pFlex = Face();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_nIndex << " <- " << c.m_flValue);
		pFlex->SetFlexWeight(c.m_nIndex, c.m_flValue);
		EXPECT_FLOAT_EQ(pFlex->m_flexWeight[c.m_nIndex], c.m_flStored);
		EXPECT_FLOAT_EQ(pFlex->GetFlexWeight(c.m_nIndex), c.m_flRead);
		EXPECT_FLOAT_EQ(pFlex->FlexWeight(c.m_nIndex), c.m_flRead);
	}
}

TEST_F(FlexTest, IndicesOutsideTheModelsControllersAreIgnored)
{
	CBaseFlex *pFlex = Face();
	// The indices cover one below the range, the first one past the biped's four controllers, the
	// first one past the weight array, and one far outside. Index 4 is the subtle one: it is a
	// valid array slot, so a check against the array size alone would let the write through.
	for (int index : {-1, BIPED_CONTROLLERS, MAX_FLEX_CONTROLLERS, 1000})
	{
		pFlex->SetFlexWeightValue(index, 0.7f);
		EXPECT_EQ(pFlex->GetFlexWeight(index), 0.0f) << index;
	}
	// Looks at the raw slots as well, because GetFlexWeight answers 0 for an index the model lacks
	// and would not reveal a stray write there.
	for (int i = BIPED_CONTROLLERS; i < MAX_FLEX_CONTROLLERS; ++i)
		EXPECT_EQ(pFlex->m_flexWeight[i], 0.0f) << i;

	// Without a model the controller count is 0, so even index 0 is out of range. The raw slot
	// stays 0 rather than the 0.5 that stands for a raiser's zero on the biped.
	CBaseFlex *pBare = Face(nullptr);
	pBare->SetFlexWeight(0, 0.7f);
	EXPECT_EQ(pBare->m_flexWeight[0], 0.0f);
	EXPECT_EQ(pBare->GetFlexWeight(0), 0.0f);
	EXPECT_EQ(pBare->FlexControllerCount(), 0);
}

TEST_F(FlexTest, AModelChangePutsEveryWeightAtTheControllersZero)
{
	CBaseFlex *pFlex = Face();
	// Zero on a -1..1 raiser is stored as (0 + 1) / 2 = 0.5, while a droop without a range stores
	// 0 itself. Clearing the array to 0 on a model change would therefore be wrong: both raisers
	// would read -1.
	const float expected[BIPED_CONTROLLERS] = {0.5f, 0.5f, 0.0f, 0.0f};
	for (int i = 0; i < BIPED_CONTROLLERS; ++i)
	{
		EXPECT_FLOAT_EQ(pFlex->m_flexWeight[i], expected[i]) << i;
		EXPECT_FLOAT_EQ(pFlex->GetFlexWeight(i), 0.0f) << i;
	}
}

// The two lookups differ only in their answer for a miss. FindFlexController returns 0, which
// cannot be told apart from a real hit on controller 0, so code that has to notice a missing name
// needs LookupFlexController and its -1. Letter case does not matter, as LEFT_LID_DROOP shows.
TEST_F(FlexTest, FindAnswersZeroAndLookupMinusOneForAnUnknownName)
{
	struct Case
	{
		const char *m_pszName;
		int m_nFound;
		int m_nLookedUp;
	};
	const Case cases[] = {
		{"left_lid_raiser", 1, 1}, {"LEFT_LID_DROOP", 3, 3}, {"no_such_controller", 0, -1}, {"", 0, -1},
	};
	CBaseFlex *pFlex = Face();
	// The bare entity gets the same names, including the two the biped knows, to show that a
	// missing model counts as a miss and gives the same 0 and -1.
	CBaseFlex *pBare = Face(nullptr);
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		EXPECT_EQ(pFlex->FindFlexController(c.m_pszName), c.m_nFound);
		EXPECT_EQ(pFlex->FlexControllerByName(c.m_pszName), c.m_nFound);
		EXPECT_EQ(pFlex->LookupFlexController(c.m_pszName), c.m_nLookedUp);
		EXPECT_EQ(pBare->FindFlexController(c.m_pszName), 0);
		EXPECT_EQ(pBare->LookupFlexController(c.m_pszName), -1);
	}
	EXPECT_STREQ(pFlex->FlexControllerName(RIGHT_LID_DROOP), "right_lid_droop");
	EXPECT_STREQ(pFlex->FlexControllerType(RIGHT_LID_DROOP), "eyes");
}

TEST_F(FlexTest, TheLookTargetMarksTheEntityChangedOnlyWhenItMoves)
{
	CBaseFlex *pFlex = Face();
	// The changed flag is kept on the edict, so the steps below mean nothing without one.
	ASSERT_NE(pFlex->edict(), nullptr);
	const Vector target(10.0f, 20.0f, 30.0f);
	struct Step
	{
		Vector m_Target;
		bool m_bChanged;
	};
	const Step steps[] = {{target, true}, {target, false}, {Vector(10.0f, 20.0f, 31.0f), true}};
	for (const Step &step : steps)
	{
		// Creating the entity or the step before may have left the flag set. Clearing it first
		// means that whatever is read afterwards comes from this SetViewTarget call. The second
		// step repeats the first target and must leave the flag clear; the third differs by one
		// unit in z alone and must set it.
		pFlex->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
		pFlex->SetViewTarget(step.m_Target);
		EXPECT_EQ((pFlex->edict()->m_fStateFlags & EDICTSTATE_CHANGED) != 0, step.m_bChanged);
		EXPECT_EQ(pFlex->GetViewTarget(), step.m_Target);
	}
}

TEST_F(FlexTest, TheFlexTableFollowsTheOverlaysAndCharactersChainThroughIt)
{
	// The order of these rows is part of what is checked, and the lines below rely on it: entry 0
	// is taken as the base table and entry 1 as the table of weights.
	constexpr SendPropCase props[] = {
		{"baseclass", SENDPROP_DATATABLE, 0, 0},
		{"m_flexWeight", SENDPROP_DATATABLE, 0, 0},
		{"m_blinktoggle", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
		{"m_viewtarget", SENDPROP_VECTOR, 0, SENDFLAG_COORD},
		{"m_vecViewOffset[0]", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_vecViewOffset[1]", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
		{"m_vecViewOffset[2]", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE},
	};
	ExpectSendTableLayout(DT_BaseFlex, "DT_BaseFlex", props);
	EXPECT_EQ(DT_BaseFlex.m_pProps[0].m_pChildTable, &DT_BaseAnimatingOverlay);
	const SendPropTable &weights = *DT_BaseFlex.m_pProps[1].m_pChildTable;
	// Has to be an ASSERT, since entry 63 is read next and a shorter table would be read past its
	// end.
	ASSERT_EQ(weights.m_nProps, MAX_FLEX_CONTROLLERS);
	EXPECT_EQ(weights.m_pProps[63].m_nBitCount, 12);
	EXPECT_EQ(weights.m_pProps[63].m_nFlags, SENDFLAG_ROUNDDOWN);
	EXPECT_EQ(DT_BaseCombatCharacter.m_pProps[0].m_pChildTable, &DT_BaseFlex);
	EXPECT_EQ(CBaseFlex::GetServerClassStatic()->m_pTable, &DT_BaseFlex);

	// m_blinktoggle is sent to clients but is not among the saved fields. The entry count of 4
	// below pins that, so adding a saved field means extending this list and the count together.
	constexpr DataDescFieldCase saved[] = {
		{"m_flexWeight", FIELD_FLOAT, nullptr},
		{"m_viewtarget", FIELD_POSITION_VECTOR, nullptr},
		{"m_flAllowResponsesEndTime", FIELD_TIME, nullptr},
		{"m_flLastFlexAnimationTime", FIELD_TIME, nullptr},
	};
	ExpectDataDescFields(CBaseFlex::m_DataMap, "CBaseFlex", &CBaseAnimatingOverlay::m_DataMap, saved);
	EXPECT_EQ(CBaseFlex::m_DataMap.m_nEntries, 4);
	// The saved count is the size of the whole weight array, not the controller count of the
	// current model.
	EXPECT_EQ(CBaseFlex::m_DataMap.m_pEntries[0].m_nCount, MAX_FLEX_CONTROLLERS);
}

// Counts are compared with the number loaded at the start. The second spelling must return the
// same pointer and leave the count alone, and a name without a file must return null without being
// counted as loaded.
TEST_F(FlexTest, TwoLetterCasesOfANameReadTheFileOnce)
{
	const int before = FlexSceneFileManager().LoadedFileCount();
	void *pFirst = FlexSceneFileManager().FindSceneFile(nullptr, "test");
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(FlexSceneFileManager().FindSceneFile(nullptr, "TEST"), pFirst);
	EXPECT_EQ(FlexSceneFileManager().LoadedFileCount(), before + 1);
	EXPECT_EQ(FlexSceneFileManager().FindSceneFile(nullptr, "no_such_file"), nullptr);
	EXPECT_EQ(FlexSceneFileManager().LoadedFileCount(), before + 1);
}

TEST_F(FlexTest, StartUpPreloadsTheFiveSharedFiles)
{
	testsupport::CSpewCapture spew;
	ASSERT_TRUE(FlexSceneFileManager().Init());
	EXPECT_EQ(FlexSceneFileManager().LoadedFileCount(), 5);
	// Empty output shows that none of the five files was refused or complained about. The lookups
	// that follow must then be answered from memory, so the count is still 5 at the end.
	EXPECT_EQ(spew.Text(), "");
	for (const char *pszName : {"phonemes", "phonemes_weak", "phonemes_strong", "random", "randomAlert"})
		EXPECT_NE(FlexSceneFileManager().FindSceneFile(nullptr, pszName), nullptr) << pszName;
	EXPECT_EQ(FlexSceneFileManager().LoadedFileCount(), 5);
}

TEST_F(FlexTest, AFilesSettingsAndTheirPairsByNumber)
{
	void *pFile = FlexSceneFileManager().FindSceneFile(nullptr, "test");
	ASSERT_NE(pFile, nullptr);
	struct Case
	{
		int m_nSetting;
		const char *m_pszName; // null outside the file
		int m_nWeights;
	};
	// The sample holds four settings, 0 to 3. A weight count of -1 means there is no weight list
	// to ask about: setting 2 is a group, whose data are entries rather than weights, and 4 and -1
	// lie outside the file.
	const Case cases[] = {{0, "smile", 1}, {2, "pick", -1}, {3, "unknown", 1}, {4, nullptr, -1}, {-1, nullptr, -1}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSetting);
		const ExpressionSetting *pSetting = CFlexSceneFileManager::FileSetting(pFile, c.m_nSetting);
		if (c.m_pszName)
		{
			ASSERT_NE(pSetting, nullptr);
			EXPECT_STREQ(pSetting->Name(), c.m_pszName);
		}
		else
		{
			EXPECT_EQ(pSetting, nullptr);
		}
		EXPECT_EQ(CFlexSceneFileManager::SettingWeightCount(pFile, c.m_nSetting), c.m_nWeights);
	}
	int controller = -1;
	float value = 0.0f;
	// "smile" has a single pair, the file's own controller 0 with 0.6. The calls after it fail for
	// different reasons: a pair index past the end, a group instead of a weight list, and a null
	// file.
	ASSERT_TRUE(CFlexSceneFileManager::SettingWeight(pFile, 0, 0, controller, value));
	EXPECT_EQ(controller, 0);
	EXPECT_FLOAT_EQ(value, 0.6f);
	EXPECT_FALSE(CFlexSceneFileManager::SettingWeight(pFile, 0, 1, controller, value));
	EXPECT_FALSE(CFlexSceneFileManager::SettingWeight(pFile, 2, 0, controller, value));
	EXPECT_FALSE(CFlexSceneFileManager::SettingWeight(nullptr, 0, 0, controller, value));
}

// The scaled weight is added to what the controller already has: "smile" holds 0.6, so 0.2 + 0.5 *
// 0.6 = 0.5. The setting name ignores case. In "unknown" the step from 0.1 to 0.5 is its weight of
// 0.4 arriving on the right lid, and an unknown setting leaves 0.3 as it was.
TEST_F(FlexTest, SettingsAddTheirScaledWeightsToTheControllers)
{
	struct Case
	{
		const char *m_pszSetting;
		float m_flScale;
		float m_flRightBefore;
		float m_flRight;
		float m_flLeft;
	};
	const Case cases[] = {
		{"smile", 0.5f, 0.2f, 0.5f, 0.0f},
		{"SMILE", 1.0f, 0.0f, 0.6f, 0.0f},
		// A controller the model lacks lands on controller 0.
		{"unknown", 1.0f, 0.1f, 0.5f, 0.0f},
		{"no_such_setting", 1.0f, 0.3f, 0.3f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszSetting);
		// A new face for each case, because settings accumulate and an earlier case would shift
		// the sums.
		CBaseFlex *pFlex = Face();
		void *pFile = pFlex->FindSceneFile("test");
		ASSERT_NE(pFile, nullptr);
		pFlex->SetFlexWeight(RIGHT_LID_RAISER, c.m_flRightBefore);
		pFlex->AddFlexSetting(c.m_pszSetting, c.m_flScale, pFile, nullptr, false);
		EXPECT_NEAR(pFlex->GetFlexWeight(RIGHT_LID_RAISER), c.m_flRight, 1e-5f);
		EXPECT_NEAR(pFlex->GetFlexWeight(LEFT_LID_RAISER), c.m_flLeft, 1e-5f);
	}
}

TEST_F(FlexTest, AGroupWeighted005AlwaysPicksItsThirdEntry)
{
	CBaseFlex *pFlex = Face();
	void *pFile = pFlex->FindSceneFile("test");
	ASSERT_NE(pFile, nullptr);
	// This points into the loaded file itself, so the pick that AddFlexSetting makes can be read
	// from m_nPicked. The pick lives in the file's data and not in the actor.
	const ExpressionSetting *pGroup = CFlexSceneFileManager::FileSetting(pFile, 2);
	ASSERT_NE(pGroup, nullptr);
	ASSERT_TRUE(pGroup->IsGroup());
	for (int i = 0; i < 50; ++i)
	{
		// Without this reset the second round would add another -0.5 and read -1. Passing true
		// below asks for a new expression, so the group draws again in each of the 50 rounds.
		pFlex->SetFlexWeight(LEFT_LID_RAISER, 0.0f);
		pFlex->AddFlexSetting("pick", 1.0f, pFile, nullptr, true);
		ASSERT_EQ(pGroup->m_nPicked, 2) << i;
		// The third entry is "frown": -0.5 on the left lid.
		EXPECT_NEAR(pFlex->GetFlexWeight(LEFT_LID_RAISER), -0.5f, 1e-5f);
	}
}

TEST_F(FlexTest, WithoutANewExpressionTheLastPickIsKept)
{
	CBaseFlex *pFlex = Face();
	void *pFile = pFlex->FindSceneFile("test");
	ASSERT_NE(pFile, nullptr);
	ExpressionSetting *pGroup = CFlexSceneFileManager::FileSetting(pFile, 2);
	ASSERT_NE(pGroup, nullptr);
	// Entry 1 is "smile" on the right lid; entry 0 names no setting.
	struct Case
	{
		int m_nPicked;
		float m_flRight;
		float m_flLeft;
	};
	// The pick is written by hand to reach cases the weighted draw does not give. Entry 1 adds
	// "smile", 0.6 on the right lid. Entry 0 names no setting, and 7 and -3 lie outside the group;
	// these add nothing. With false as the last argument the number must also be left as it was,
	// even when it is out of range.
	const Case cases[] = {{1, 0.6f, 0.0f}, {0, 0.0f, 0.0f}, {7, 0.0f, 0.0f}, {-3, 0.0f, 0.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nPicked);
		pGroup->m_nPicked = c.m_nPicked;
		pFlex->SetFlexWeight(RIGHT_LID_RAISER, 0.0f);
		pFlex->SetFlexWeight(LEFT_LID_RAISER, 0.0f);
		pFlex->AddFlexSetting("pick", 1.0f, pFile, nullptr, false);
		EXPECT_EQ(pGroup->m_nPicked, c.m_nPicked);
		EXPECT_NEAR(pFlex->GetFlexWeight(RIGHT_LID_RAISER), c.m_flRight, 1e-5f);
		EXPECT_NEAR(pFlex->GetFlexWeight(LEFT_LID_RAISER), c.m_flLeft, 1e-5f);
	}
}

TEST_F(FlexTest, AnOverridesSettingReplacesTheResolvedOne)
{
	CBaseFlex *pFlex = Face();
	void *pFile = pFlex->FindSceneFile("test");
	void *pOverride = pFlex->FindSceneFile("biped/test");
	ASSERT_NE(pFile, nullptr);
	ASSERT_NE(pOverride, nullptr);
	// The override lists the left lid first: its own numbering is mapped too.
	pFlex->AddFlexSetting("smile", 1.0f, pFile, pOverride, false);
	// Replaced, not added: with the file's own 0.6 on top of the override's -0.4 this would read
	// 0.2.
	EXPECT_NEAR(pFlex->GetFlexWeight(RIGHT_LID_RAISER), -0.4f, 1e-5f);
	EXPECT_NEAR(pFlex->GetFlexWeight(LEFT_LID_RAISER), 0.2f, 1e-5f);
	// A setting the override does not hold comes from the file itself.
	pFlex->AddFlexSetting("frown", 1.0f, pFile, pOverride, false);
	// The left lid still holds 0.2 from the call before, and "frown" adds -0.5, giving -0.3.
	EXPECT_NEAR(pFlex->GetFlexWeight(LEFT_LID_RAISER), -0.3f, 1e-5f);
}

TEST_F(FlexTest, EachActorMapsAFilesControllersOnce)
{
	CBaseFlex *pFlex = Face();
	// The file is asked for through the manager with no actor, so the entity has no map for it
	// yet, which the next check confirms.
	void *pFile = FlexSceneFileManager().FindSceneFile(nullptr, "biped/test");
	ASSERT_NE(pFile, nullptr);
	EXPECT_TRUE(pFlex->m_ControllerMaps.empty());
	testsupport::CSpewCapture spew;
	// Without a map the first use warns and builds it.
	EXPECT_EQ(pFlex->FlexControllerLocalToGlobal(pFile, 0), LEFT_LID_RAISER);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Unable to find mapping for flexcontroller 0"), 1);
	EXPECT_EQ(pFlex->FlexControllerLocalToGlobal(pFile, 1), RIGHT_LID_RAISER);
	EXPECT_EQ(pFlex->FlexControllerLocalToGlobal(pFile, 2), -1);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Unable to find mapping"), 1);
	ASSERT_EQ(pFlex->m_ControllerMaps.size(), 1u);
	EXPECT_EQ(pFlex->m_ControllerMaps.begin()->second.m_nLocalControllers, 2);
	// A null actor has to be tolerated, and a file that is already mapped must not get a second
	// map.
	EnsureControllerMap(nullptr, pFile);
	EnsureControllerMap(pFlex, pFile);
	EXPECT_EQ(pFlex->m_ControllerMaps.size(), 1u);
}

// Each damaged copy of the sample "test" is refused with one line and answers
// as missing, also when asked again.
TEST_F(FlexTest, DamagedFilesAreRefusedWithOneLineEach)
{
	const std::vector<unsigned char> sample = SampleBytes("test");
	ASSERT_GT(sample.size(), sizeof(ExpressionFileHeader));
	// The view takes a pointer to writable bytes, but here it is only read from, to find where the
	// sample's tables are.
	const CExpressionFileView view(const_cast<unsigned char *>(sample.data()));
	const int settings = view.Header().m_nSettingOffset;
	const int controllers = view.Header().m_nControllerOffset;
	// Byte offsets of fields of the sample.
	const int smile = settings;
	const int pick = settings + 2 * static_cast<int>(sizeof(ExpressionSetting));
	// A setting's data offset counts from the start of that setting, not from the start of the
	// file, so its own position is added.
	const int smileWeights = smile + view.Setting(0)->m_nDataOffset;
	const int pickEntries = pick + view.Setting(2)->m_nDataOffset;
	auto putInt = [](std::vector<unsigned char> &bytes, int at, int32_t value) {
		std::memcpy(bytes.data() + at, &value, sizeof(value));
	};
	// The damage is done at literal header positions: 4 for the version, 76 and 80 for the
	// settings' count and offset, 96 and 100 for the controllers'. A change to
	// ExpressionFileHeader has to be followed here.
	struct Case
	{
		const char *m_pszWhat;
		std::function<void(std::vector<unsigned char> &)> m_Damage;
		const char *m_pszReason;
	};
	// Several values sit right on a limit. A name offset of -smile - 1, counted from the setting,
	// lands one byte before the file. Entry setting 4 is the first one past the four, and -2 is
	// one below the -1 for "none". An entry count of 1 << 29 times 8 bytes is 2^32, which would
	// wrap to 0 in 32 bits. 0x7fc00000 is the bit pattern of a NaN.
	const Case cases[] = {
		{"empty", [](auto &b) { b.clear(); }, "shorter than its header"},
		{"cut header", [](auto &b) { b.resize(100); }, "shorter than its header"},
		{"signature", [](auto &b) { b[0] = 'X'; }, "not an expression file"},
		{"version", [&](auto &b) { putInt(b, 4, 2); }, "version 2"},
		{"cut tail", [](auto &b) { b.pop_back(); }, "length field"},
		{"setting count", [&](auto &b) { putInt(b, 76, 100000); }, "setting table"},
		{"negative setting count", [&](auto &b) { putInt(b, 76, -1); }, "setting table"},
		{"setting offset", [&](auto &b) { putInt(b, 80, 0x7ffffff0); }, "setting table"},
		{"unaligned settings", [&](auto &b) { putInt(b, 80, settings + 2); }, "setting table"},
		{"controller count", [&](auto &b) { putInt(b, 96, 1 << 28); }, "controller table"},
		{"controller offset", [&](auto &b) { putInt(b, 100, -4); }, "controller table"},
		{"controller name", [&](auto &b) { putInt(b, controllers, 1 << 30); }, "controller 0"},
		{"unterminated name", [](auto &b) { b.back() = 'x'; }, "controller 2"},
		{"setting name", [&](auto &b) { putInt(b, smile, -smile - 1); }, "setting 0: its name"},
		{"weight count", [&](auto &b) { putInt(b, smile + 8, 1000); }, "setting 0: its weights"},
		{"weight offset", [&](auto &b) { putInt(b, smile + 20, 3); }, "setting 0: its weights"},
		{"local controller", [&](auto &b) { putInt(b, smileWeights, 3); }, "local controller 3 of 3"},
		{"negative local controller", [&](auto &b) { putInt(b, smileWeights, -1); }, "local controller -1"},
		{"weight not a number", [&](auto &b) { putInt(b, smileWeights + 4, 0x7fc00000); }, "not a number"},
		{"entry count", [&](auto &b) { putInt(b, pick + 8, 1 << 29); }, "setting 2: its group entries"},
		{"entry setting", [&](auto &b) { putInt(b, pickEntries, 4); }, "names setting 4 of 4"},
		{"entry below none", [&](auto &b) { putInt(b, pickEntries, -2); }, "names setting -2"},
		{"negative entry weight", [&](auto &b) { putInt(b, pickEntries + 4, -1); }, "negative weight"},
		{"entry weights overflow",
		 [&](auto &b) {
			 // Each weight is a legal positive number by itself. Only their sum, 0xfffffffe, no
			 // longer fits a signed 32-bit total.
			 putInt(b, pickEntries + 4, 0x7fffffff);
			 putInt(b, pickEntries + 12, 0x7fffffff);
		 },
		 "add up past"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// Forgets the refusal of the previous case. The name is the same each time, so otherwise
		// the lookup would be answered from memory and the new damage would not be read.
		FlexSceneFileManager().Shutdown();
		std::vector<unsigned char> bytes = sample;
		c.m_Damage(bytes);
		WriteExpressionFile("damaged", bytes);
		testsupport::CSpewCapture spew;
		EXPECT_EQ(FlexSceneFileManager().FindSceneFile(nullptr, "damaged"), nullptr);
		// Asks again in another letter case. The single line break counted below proves that the
		// refusal is remembered under both spellings and not reported twice.
		EXPECT_EQ(FlexSceneFileManager().FindSceneFile(nullptr, "Damaged"), nullptr);
		const std::string text = spew.Text();
		EXPECT_EQ(testsupport::CountOf(text, "\n"), 1) << text;
		EXPECT_EQ(testsupport::CountOf(text, "Expression file expressions/damaged.qfe refused: "), 1) << text;
		EXPECT_NE(text.find(c.m_pszReason), std::string::npos) << text;
	}
	// The undamaged file loads once the refusals are forgotten.
	FlexSceneFileManager().Shutdown();
	WriteExpressionFile("damaged", sample);
	EXPECT_NE(FlexSceneFileManager().FindSceneFile(nullptr, "damaged"), nullptr);
}

// Groups that lead to one another stop after as many steps as the file has
// settings, and a stop at a group adds nothing.
TEST_F(FlexTest, AChainOfGroupsThatLoopsStops)
{
	std::vector<unsigned char> bytes = SampleBytes("test");
	// The view points into the vector, so changes made through it are what gets written below. The
	// vector must not be resized while the view is in use.
	CExpressionFileView view(bytes.data());
	ExpressionSetting *pGroup = view.Setting(2);
	ASSERT_TRUE(pGroup->IsGroup());
	// Every entry of "pick" names "pick" itself.
	for (int i = 0; i < pGroup->m_nCount; ++i)
		const_cast<ExpressionGroupEntry *>(view.Entries(*pGroup))[i].m_nSetting = 2;
	WriteExpressionFile("loop", bytes);
	CBaseFlex *pFlex = Face();
	void *pFile = pFlex->FindSceneFile("loop");
	// The file must still load: entry setting 2 is within the four settings, so a group naming
	// itself passes the checks and only the limit on steps ends the chain.
	ASSERT_NE(pFile, nullptr);
	pFlex->AddFlexSetting("pick", 1.0f, pFile, nullptr, true);
	for (int i = 0; i < BIPED_CONTROLLERS; ++i)
		EXPECT_EQ(pFlex->GetFlexWeight(i), 0.0f) << i;
}
} // namespace

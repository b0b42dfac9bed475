// The visual benchmark against a renderer whose frame rate depends on the
// feature switched off, on a real-time clock the test moves half a second a
// frame: a whole run measures each of its 22 features over 2 s after 1.5 s of
// settling and prints them fastest first (the first of equal ones first),
// switching each feature off and back on by console commands in turn; an
// aborted run prints what it has, unmeasured features at 0 fps, and leaves
// the feature under test switched off; starting again starts over, keeping
// the mouse switched off; and the console commands start and end the
// library's own benchmark.
#include "cl_dll/simulation/clientsimfixture.h"
#include "support/convarnamed.h"
#include "support/testsupport.h"

#include "cl_dll/view/perfvisualbenchmark.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace perfvisualbenchmarktest
{
namespace
{
using namespace clientsimtest;

// A feature of the benchmark's list as the renderer knows it: the frames it
// draws in each half second while the feature is switched off.
struct Feature_t
{
	const char *m_pszVariable;
	const char *m_pszTestValue;
	const char *m_pszRestoreValue;
	const char *m_pszDescription;
	int m_nFramesPerStep;
};

// In the benchmark's order; ties at 30 (with the default) and at 45.
const Feature_t FEATURES[] = {
	{"", "", "", "Default", 30},
	{"r_drawdetailprops", "0", "1", "detail props", 31},
	{"r_drawworld", "0", "1", "world geometry", 45},
	{"r_drawentities", "0", "1", "entities", 40},
	{"r_3dsky", "0", "1", "3D skybox", 30},
	{"r_drawdecals", "0", "1", "decals", 45},
	{"mat_stub", "1", "0", "material system and below", 90},
	{"mat_viewportscale", ".2", "1.0", "fillrate", 60},
	{"r_drawstaticprops", "0", "1", "fillrate", 33},
	{"r_drawbrushmodels", "0", "1", "brush models", 35},
	{"r_renderoverlayfragment", "0", "1", "overlays", 30},
	{"r_drawdisp", "0", "1", "displacements", 29},
	{"r_drawviewmodel", "0", "1", "viewmodel", 31},
	{"cl_drawhud", "0", "1", "hud", 32},
	{"r_drawparticles", "0", "1", "particles", 34},
	{"r_drawsprites", "0", "1", "sprites", 30},
	{"mat_bumpmap", "0", "1", "bump mapping", 36},
	{"mat_specular", "0", "1", "specularity", 30},
	{"mat_drawwater", "0", "1", "water", 38},
	{"r_dynamic", "0", "1", "dynamic lighting", 30},
	{"r_shadows", "0", "1", "shadows", 42},
	{"r_drawropes", "0", "1", "ropes", 30},
};
constexpr int FEATURE_COUNT = static_cast<int>(sizeof(FEATURES) / sizeof(FEATURES[0]));
constexpr float STEP_SECONDS = 0.5f;

std::string CommandOf(const char *pszVariable, const char *pszValue)
{
	return std::string(pszVariable) + " " + pszValue + "\n";
}

std::string LineOf(int nFramesPerSecond, const char *pszDescription)
{
	return std::to_string(nFramesPerSecond) + " fps - " + pszDescription + "\n";
}

class PerfVisualBenchmarkTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_strSavedMouse = MouseEnable().GetString();
		MouseEnable().SetValue(1);
		m_Globals.m_flRealTime = 10.0f;
		m_Globals.m_nFrameCount = 500;
		ASSERT_TRUE(m_Benchmark.Init());
	}
	void TearDown() override
	{
		MouseEnable().SetValue(m_strSavedMouse.c_str());
		ClientSimTest::TearDown();
	}

	static ConVar &MouseEnable() { return ConVarNamed("cl_mouseenable"); }

	// Half a second of real time, with the frames drawn in it, then the
	// benchmark's pre-render hook; the feature the commands sent so far
	// switched off sets the frame rate.
	void Step(CPerfVisualBenchmark &benchmark)
	{
		FollowCommands();
		m_Globals.m_flRealTime += STEP_SECONDS;
		m_Globals.m_nFrameCount += FramesPerStep();
		benchmark.PreRender();
	}
	void Step() { Step(m_Benchmark); }
	// Steps until the command has been sent nCount times in all (at most a
	// minute and a half of steps); whether it was.
	bool StepUntilSent(const std::string &command, int nCount = 1)
	{
		for (int i = 0; i < 180 && Sent(command) < nCount; ++i)
			Step();
		return Sent(command) >= nCount;
	}
	int Sent(const std::string &command) const
	{
		return static_cast<int>(
			std::count(m_EngineClient.m_Commands.begin(), m_EngineClient.m_Commands.end(), command));
	}

	// The features the commands have switched off since the last step, and
	// back on.
	void FollowCommands()
	{
		for (; m_nCommandsSeen < m_EngineClient.m_Commands.size(); ++m_nCommandsSeen)
		{
			const std::string &command = m_EngineClient.m_Commands[m_nCommandsSeen];
			for (int i = 1; i < FEATURE_COUNT; ++i)
			{
				if (command == CommandOf(FEATURES[i].m_pszVariable, FEATURES[i].m_pszTestValue))
					m_nFeatureOff = i;
				else if (command == CommandOf(FEATURES[i].m_pszVariable, FEATURES[i].m_pszRestoreValue) &&
						 m_nFeatureOff == i)
					m_nFeatureOff = 0;
			}
		}
	}
	int FramesPerStep() const { return FEATURES[m_nFeatureOff].m_nFramesPerStep; }

	CPerfVisualBenchmark m_Benchmark;
	std::string m_strSavedMouse;
	size_t m_nCommandsSeen = 0;
	// Index of the feature switched off; 0 for none.
	int m_nFeatureOff = 0;
};
} // namespace

TEST_F(PerfVisualBenchmarkTest, TheListIsTheTwentyTwoFeaturesInOrder)
{
	const std::vector<CPerfVisualBenchmark::BenchmarkRecord_t> &records = m_Benchmark.Records();
	ASSERT_EQ(static_cast<int>(records.size()), FEATURE_COUNT);
	for (int i = 0; i < FEATURE_COUNT; ++i)
	{
		EXPECT_EQ(records[i].m_strVariable, FEATURES[i].m_pszVariable) << i;
		EXPECT_EQ(records[i].m_strTestValue, FEATURES[i].m_pszTestValue) << i;
		EXPECT_EQ(records[i].m_strRestoreValue, FEATURES[i].m_pszRestoreValue) << i;
		EXPECT_EQ(records[i].m_strDescription, FEATURES[i].m_pszDescription) << i;
		EXPECT_EQ(records[i].m_flFramesPerSecond, 0.0f) << i;
	}
	EXPECT_FALSE(m_Benchmark.IsRunning());
	EXPECT_TRUE(m_Benchmark.Init()) << "built afresh";
	EXPECT_EQ(static_cast<int>(m_Benchmark.Records().size()), FEATURE_COUNT);
}

TEST_F(PerfVisualBenchmarkTest, AWholeRunMeasuresEachFeatureAndPrintsThemFastestFirst)
{
	const testsupport::CSpewCapture capture;
	m_Benchmark.Start();
	EXPECT_TRUE(m_Benchmark.IsRunning());
	EXPECT_EQ(MouseEnable().GetInt(), 0) << "the mouse is off while it runs";
	// 22 features of 3.5 s each, half a second a step, and one step more.
	const int nSteps = FEATURE_COUNT * 7 + 1;
	for (int i = 0; i < nSteps && m_Benchmark.IsRunning(); ++i)
		Step();
	EXPECT_FALSE(m_Benchmark.IsRunning()) << "done after 22 x 3.5 s";
	EXPECT_EQ(m_Globals.m_flRealTime, 10.0f + FEATURE_COUNT * 3.5f) << "it ends as the last measurement does";
	EXPECT_EQ(MouseEnable().GetInt(), 1) << "the mouse is put back";

	std::vector<std::string> expectedCommands = {"cancelselect\n", "host_timescale 0.0001\n"};
	for (int i = 0; i < FEATURE_COUNT; ++i)
	{
		expectedCommands.push_back(CommandOf(FEATURES[i].m_pszVariable, FEATURES[i].m_pszRestoreValue));
		if (i + 1 < FEATURE_COUNT)
			expectedCommands.push_back(CommandOf(FEATURES[i + 1].m_pszVariable, FEATURES[i + 1].m_pszTestValue));
	}
	expectedCommands.emplace_back("host_timescale 0\n");
	expectedCommands.emplace_back("toggleconsole\n");
	EXPECT_EQ(m_EngineClient.m_Commands, expectedCommands);

	// Frames of four half seconds over two seconds: twice the frames a step.
	std::vector<int> order(FEATURE_COUNT);
	std::iota(order.begin(), order.end(), 0);
	std::stable_sort(order.begin(), order.end(),
					 [](int a, int b) { return FEATURES[a].m_nFramesPerStep > FEATURES[b].m_nFramesPerStep; });
	std::string expectedLines;
	for (int i : order)
		expectedLines += LineOf(2 * FEATURES[i].m_nFramesPerStep, FEATURES[i].m_pszDescription);
	EXPECT_EQ(capture.TextOf(SPEW_MESSAGE), expectedLines);
	EXPECT_EQ(capture.TextOf(SPEW_MESSAGE).find(LineOf(180, "material system and below")), 0u);
	for (const CPerfVisualBenchmark::BenchmarkRecord_t &record : m_Benchmark.Records())
		EXPECT_EQ(record.m_flFramesPerSecond, -1.0f) << "printed, " << record.m_strDescription;
}

TEST_F(PerfVisualBenchmarkTest, NothingHappensUntilTheFrameRateHasSettled)
{
	m_Benchmark.Start();
	const size_t nAtStart = m_EngineClient.m_Commands.size();
	// 1.5 s settle and 2 s measured: the first feature's commands come with
	// the seventh step.
	for (int i = 0; i < 6; ++i)
		Step();
	EXPECT_EQ(m_EngineClient.m_Commands.size(), nAtStart);
	Step();
	ASSERT_EQ(m_EngineClient.m_Commands.size(), nAtStart + 2);
	EXPECT_EQ(m_EngineClient.m_Commands[nAtStart], " \n") << "the default switches nothing back on";
	EXPECT_EQ(m_EngineClient.m_Commands[nAtStart + 1], "r_drawdetailprops 0\n");
	EXPECT_EQ(m_Benchmark.Records()[0].m_flFramesPerSecond, 60.0f);
}

TEST_F(PerfVisualBenchmarkTest, AnAbortedRunPrintsWhatItHasAndLeavesTheFeatureUnderTestOff)
{
	const testsupport::CSpewCapture capture;
	m_Benchmark.Start();
	ASSERT_TRUE(StepUntilSent("r_drawworld 0\n")) << "two features measured";
	m_Benchmark.Stop();
	EXPECT_FALSE(m_Benchmark.IsRunning());
	EXPECT_EQ(MouseEnable().GetInt(), 1);
	EXPECT_EQ(Sent("r_drawworld 1\n"), 0) << "the feature under test stays off";
	ASSERT_GE(m_EngineClient.m_Commands.size(), 2u);
	EXPECT_EQ(m_EngineClient.m_Commands.back(), "toggleconsole\n");
	EXPECT_EQ(m_EngineClient.m_Commands[m_EngineClient.m_Commands.size() - 2], "host_timescale 0\n");

	std::string expectedLines = LineOf(62, "detail props") + LineOf(60, "Default");
	for (int i = 2; i < FEATURE_COUNT; ++i)
		expectedLines += LineOf(0, FEATURES[i].m_pszDescription);
	EXPECT_EQ(capture.TextOf(SPEW_MESSAGE), expectedLines) << "unmeasured ones at 0, in the list's order";
	for (int i = 0; i < 3; ++i)
		Step();
	EXPECT_EQ(m_EngineClient.m_Commands.back(), "toggleconsole\n") << "the hook does nothing once stopped";
}

TEST_F(PerfVisualBenchmarkTest, StartingAgainStartsOverAndKeepsTheMouseOff)
{
	m_Benchmark.Start();
	ASSERT_TRUE(StepUntilSent("r_drawentities 0\n"));
	m_Benchmark.Start();
	EXPECT_EQ(Sent("cancelselect\n"), 2);
	EXPECT_EQ(Sent("host_timescale 0.0001\n"), 2);
	ASSERT_TRUE(StepUntilSent("r_drawdetailprops 0\n", 2)) << "from the first feature again";
	EXPECT_EQ(Sent(" \n"), 2);
	EXPECT_EQ(Sent("r_drawentities 1\n"), 0) << "the run under way was left as it stood";
	m_Benchmark.Stop();
	EXPECT_EQ(MouseEnable().GetInt(), 0) << "the second start found the mouse off";
}

TEST_F(PerfVisualBenchmarkTest, TheConsoleCommandsStartAndAbortTheLibrarysBenchmark)
{
	CPerfVisualBenchmark &benchmark = PerfVisualBenchmark();
	ASSERT_TRUE(benchmark.Init());
	auto *pStart = static_cast<ConCommand *>(ConCommandBase::FindCommand("perfvisualbenchmark"));
	auto *pAbort = static_cast<ConCommand *>(ConCommandBase::FindCommand("perfvisualbenchmark_abort"));
	ASSERT_TRUE(pStart && pStart->IsCommand());
	ASSERT_TRUE(pAbort && pAbort->IsCommand());
	EXPECT_FALSE(pStart->IsFlagSet(FCVAR_CHEAT));
	EXPECT_FALSE(pAbort->IsFlagSet(FCVAR_CHEAT));

	const testsupport::CSpewCapture capture;
	pStart->Dispatch();
	EXPECT_TRUE(benchmark.IsRunning());
	EXPECT_EQ(MouseEnable().GetInt(), 0);
	Step(benchmark);
	pAbort->Dispatch();
	EXPECT_FALSE(benchmark.IsRunning());
	EXPECT_EQ(MouseEnable().GetInt(), 1);
	const std::vector<std::string> expectedCommands = {"cancelselect\n", "host_timescale 0.0001\n",
													   "host_timescale 0\n", "toggleconsole\n"};
	EXPECT_EQ(m_EngineClient.m_Commands, expectedCommands);
	const std::string text = capture.TextOf(SPEW_MESSAGE);
	EXPECT_EQ(testsupport::CountOf(text, " fps - "), FEATURE_COUNT) << text;
	EXPECT_EQ(text.find(LineOf(0, "Default")), 0u) << text;
	benchmark.Init();
}
} // namespace perfvisualbenchmarktest

// Profiler scopes count only while profiling runs; the clock moves forward; the
// platform knows where the program lives.
#include "ostrum0/cpu.h"
#include "ostrum0/platform.h"
#include "ostrum0/vcr.h"
#include "ostrum0/vprof.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{
// Opens one scope inside another, so a call while profiling runs yields two nodes, with "Work"
// first because it is entered first.
void Work()
{
	PROFILE_SCOPE_IN_GROUP("Work", PROFILE_GROUP_UNACCOUNTED);
	PROFILE_SCOPE("Inner");
}

TEST(ProfilerTest, ScopesCountWhileEnabled)
{
	g_VProfCurrentProfile.Reset();
	Work();
	EXPECT_TRUE(g_VProfCurrentProfile.GetNodes().empty());

	g_VProfCurrentProfile.Start();
	Work();
	Work();
	g_VProfCurrentProfile.Stop();
	// This call comes after Stop and must add nothing: two calls ran in between, so the counts
	// below are 2, not 3.
	Work();

	const auto &nodes = g_VProfCurrentProfile.GetNodes();
	ASSERT_EQ(nodes.size(), 2u);
	EXPECT_STREQ(nodes[0].m_pszName, "Work");
	EXPECT_STREQ(nodes[0].m_pszBudgetGroup, "Unaccounted");
	EXPECT_EQ(nodes[0].m_nCalls, 2u);
	EXPECT_EQ(nodes[1].m_nCalls, 2u);
	// The inner scope runs wholly within the outer one, so its time can't exceed the outer's.
	EXPECT_GE(nodes[0].m_flSeconds, nodes[1].m_flSeconds);
	g_VProfCurrentProfile.Reset();
}

TEST(ProfilerTest, ScopeOpenedBeforeStartIsNotClosedAfterIt)
{
	g_VProfCurrentProfile.Reset();
	{
		// Opens while the profiler is stopped and closes while it runs. Its exit must neither add
		// a node nor disturb those of Work, so node 0 is "Work".
		PROFILE_SCOPE("Outer");
		g_VProfCurrentProfile.Start();
		Work();
	}
	g_VProfCurrentProfile.Stop();
	ASSERT_EQ(g_VProfCurrentProfile.GetNodes().size(), 2u);
	EXPECT_STREQ(g_VProfCurrentProfile.GetNodes()[0].m_pszName, "Work");
	g_VProfCurrentProfile.Reset();
}

TEST(PlatformTest, ClocksAndQueries)
{
	double first = Plat_FloatTime();
	CFastTimer timer;
	timer.Start();
	// Spins for 2 ms so that the timer has a real span to measure.
	while (Plat_FloatTime() - first < 0.002)
	{
	}
	timer.End();
	EXPECT_GT(Plat_FloatTime(), first);
	EXPECT_GT(timer.GetCycles(), 0u);
	EXPECT_GT(timer.GetDurationInMilliseconds(), 0.0);
	EXPECT_EQ(g_pVCR->GetMode(), VCR_Disabled);
	EXPECT_GE(GetCPUInformation().m_nLogicalProcessors, 1);
#if defined(__x86_64__)
	// Every 64-bit x86 processor has SSE2.
	EXPECT_TRUE(GetCPUInformation().m_nFeatureBits & CPU_FEATURE_SSE2);
#endif
}

TEST(PlatformTest, ExecutableDirHoldsTheRunningProgram)
{
	EXPECT_TRUE(std::filesystem::is_regular_file(Plat_GetExecutableDir() + "/test_ostrum0"));
}
} // namespace

// The GL context: made once for the whole process, current in nested scopes;
// where EGL offers no driver (here: no vendor library for it to load), one
// line says why and every use answers that there is no picture, without a crash.
#include "engine/render/batchdrawer.h"
#include "engine/render/renderbatch.h"
#include "engine/render/rendercontext.h"
#include "engine/render/rendertarget.h"
#include "support/testsupport.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
const char *const CHILD_VARIABLE = "VANTIRA_RENDER_CONTEXT_CHILD";

TEST(RenderContextTest, ScopesNestOnTheOneContext)
{
	if (std::getenv(CHILD_VARIABLE))
		GTEST_SKIP() << "run as the child of WithoutDriverSaysWhyOnceAndDrawsNothing";
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	EXPECT_EQ(&CRenderContext::Get(), &CRenderContext::Get());
	EXPECT_TRUE(CRenderContext::Get().Failure().empty());
	CRenderScope outer;
	ASSERT_TRUE(outer.IsCurrent());
	{
		CRenderScope inner;
		EXPECT_TRUE(inner.IsCurrent());
	}
	CRenderTarget target;
	std::string error;
	EXPECT_TRUE(target.Create(4, 4, error)) << "still current after the inner scope: " << error;
}

// Runs in the child only: everything answers "no picture".
TEST(RenderContextTest, ChildWithoutDriver)
{
	if (!std::getenv(CHILD_VARIABLE))
		GTEST_SKIP() << "run by WithoutDriverSaysWhyOnceAndDrawsNothing in a child process";
	EXPECT_FALSE(CRenderContext::Get().Available());
	EXPECT_FALSE(CRenderContext::Get().Available());
	EXPECT_FALSE(CRenderContext::Get().Failure().empty());
	EXPECT_FALSE(CRenderScope().IsCurrent());
	CRenderTarget target;
	std::string error;
	EXPECT_FALSE(target.Create(8, 8, error));
	EXPECT_NE(error.find("no OpenGL context"), std::string::npos) << error;
	CRenderBatch batch;
	batch.m_Vertices.resize(3);
	CBatchDrawer drawer;
	EXPECT_FALSE(drawer.Draw(target, batch));
}

TEST(RenderContextTest, WithoutDriverSaysWhyOnceAndDrawsNothing)
{
	if (std::getenv(CHILD_VARIABLE))
		GTEST_SKIP() << "this is the child";
	const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
	const testsupport::ProcessResult result = testsupport::RunProcess(
		// The child runs its one case whatever share of the cases this run has.
		{"/usr/bin/env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", std::string(CHILD_VARIABLE) + "=1",
		 "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl.json",
		 "__EGL_VENDOR_LIBRARY_DIRS=/nonexistent", self, "--gtest_filter=RenderContextTest.ChildWithoutDriver"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "render: no OpenGL context ("), 1) << result.m_Output;
	EXPECT_NE(result.m_Output.find("[  PASSED  ] 1 test"), std::string::npos) << result.m_Output;
}
} // namespace

// Loading the shader plug-in: from the built prismel.so in process and
// through the host, and the one line said when it cannot be had.
#include "platform/engine/hostprocessfixture.h"
#include "support/outputlines.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include "engine/services/shaderside/shaderplugin.h"
#include "interfaces/ishaderdll.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace shadersidetest
{
namespace
{
namespace fs = std::filesystem;

// The plug-in forgotten before and after each test.
class ShaderPluginTest : public ::testing::Test
{
protected:
	// The plug-in object remembers a load, and also a failed try, for the whole process. Without
	// this a test would get the previous test's answer and no line.
	void SetUp() override { CShaderPlugin::Get().Unload(); }
	void TearDown() override { CShaderPlugin::Get().Unload(); }

	// The lines said about the plug-in while loading it from the directory.
	std::vector<std::string> LoadLines(const std::string &dir, bool bExpected)
	{
		testsupport::CSpewCapture capture;
		// EXPECT lets the helper go on and return the lines, which show why a load went wrong.
		EXPECT_EQ(CShaderPlugin::Get().Load(dir), bExpected);
		return testsupport::LinesWith(capture.Text(), "Shader plug-in");
	}
};

TEST_F(ShaderPluginTest, TheBuiltPluginConnectsAndItsShadersAreCounted)
{
	// Opened directly as well, so the expected count comes from the library itself and not from
	// the object under test. It must stay open while pShaders is used.
	testsupport::CLoadedLibrary library("prismel.so");
	auto *pShaders = library.Get<IShaderDLL>(SHADER_DLL_INTERFACE_VERSION);
	ASSERT_NE(pShaders, nullptr);
	const int nCount = pShaders->ShaderCount();
	EXPECT_EQ(LoadLines(testsupport::BinDir(), true),
			  (std::vector<std::string>{"Shader plug-in: " + std::to_string(nCount) + " shaders"}));
	EXPECT_EQ(CShaderPlugin::Get().ShaderCount(), nCount);
	// Loaded once: asking again says nothing more.
	EXPECT_TRUE(LoadLines(testsupport::BinDir(), true).empty());
	// With a plug-in loaded, an unknown name still gives null.
	EXPECT_EQ(CShaderPlugin::Get().FindShader("No_Such_Shader"), nullptr);
}

TEST_F(ShaderPluginTest, WithoutAPluginOneLineSaysWhy)
{
	testsupport::CTempDir empty;
	// The line quotes the full path, so the expected text is built from the same directory.
	const std::string path = (empty.Path() / "prismel.so").string();
	EXPECT_EQ(LoadLines(empty.Path().string(), false),
			  (std::vector<std::string>{"Shader plug-in: none: cannot load " + path + ": no such file"}));
	// A failed load leaves an empty plug-in that can still be asked: no shaders, and null for any
	// name.
	EXPECT_EQ(CShaderPlugin::Get().ShaderCount(), 0);
	EXPECT_EQ(CShaderPlugin::Get().FindShader("VANTIRA_blend3"), nullptr);
	// Tried once: asking again says nothing more.
	EXPECT_TRUE(LoadLines(empty.Path().string(), false).empty());
}

TEST_F(ShaderPluginTest, ALibraryWithoutTheShaderInterfaceIsRefused)
{
	testsupport::CTempDir dir;
	// A real library under the plug-in's file name: it is found and opens, so the refusal can only
	// come from the interface lookup.
	fs::create_symlink(fs::path(testsupport::BinDir()) / "filesystem_stdio.so", dir.Path() / "prismel.so");
	const std::string path = (dir.Path() / "prismel.so").string();
	EXPECT_EQ(LoadLines(dir.Path().string(), false),
			  (std::vector<std::string>{"Shader plug-in: none: " + path + " offers no ShaderDLL002"}));
}

using ShaderPluginHostTest = HostProcessTest;

TEST_F(ShaderPluginHostTest, TheHostLoadsThePluginBesideIt)
{
	const testsupport::ProcessResult result = Host({"-game", "game", "+quit"});
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, "Shader plug-in").size(), 1u) << result.m_Output;
	// The newline is part of the search, so nothing may follow the count on that line. The number
	// has to change with the plug-in's shaders.
	EXPECT_NE(result.m_Output.find("Shader plug-in: 14 shaders\n"), std::string::npos) << result.m_Output;
}

TEST_F(ShaderPluginHostTest, AHostWithoutThePluginSaysWhyAndRuns)
{
	// The copied host gets these libraries beside it and not prismel.so.
	const std::string host = CopyHostWith({"libostrum0.so", "libqstdlib.so", "server.so", "client.so",
										   "filesystem_stdio.so", "qphysics.so"});
	const testsupport::ProcessResult result = Host({"-game", "game", "+echo", "still running", "+quit"}, host);
	const std::string path = (m_Dir.Path() / "bin" / "prismel.so").string();
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, "Shader plug-in"),
			  (std::vector<std::string>{"Shader plug-in: none: cannot load " + path + ": no such file"}))
		<< result.m_Output;
	// The echo and the exit code show that the command line was still carried out to its end.
	EXPECT_NE(result.m_Output.find("still running"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0);
}
} // namespace
} // namespace shadersidetest

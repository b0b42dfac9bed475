// LoadModule's order of attempts, the other module functions and the refusal of
// debug builds, against real files on disk.
#include "support/tempdir.h"
#include "support/testsupport.h"

#include "qstdlib/commandline.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <link.h>

namespace fs = std::filesystem;
using testsupport::BinDir;

namespace
{
struct CandidateCase
{
	const char *m_pszName;
	const char *m_pszWorkingDir;
	const char *m_pszFirst;
	const char *m_pszSecond;
	const char *m_pszThird;
};

TEST(ModuleLoadTest, CandidatesInOrder)
{
	const CandidateCase cases[] = {
		{"filesystem_stdio", "/games/vantira", "/games/vantira/filesystem_stdio",
		 "/games/vantira/filesystem_stdio.so", "filesystem_stdio.so"},
		// One trailing separator of the working directory is dropped.
		{"filesystem_stdio", "/games/vantira/", "/games/vantira/filesystem_stdio",
		 "/games/vantira/filesystem_stdio.so", "filesystem_stdio.so"},
		{"server", "/", "/server", "/server.so", "server.so"},
		// A name holding the suffix in any letter case is tried as given last.
		{"server.so", "/w", "/w/server.so", "/w/server.so.so", "server.so"},
		{"bin/Server.SO", "/w", "/w/bin/Server.SO", "/w/bin/Server.SO.so", "bin/Server.SO"},
		// An absolute name is used as it stands.
		{"/opt/lib/physics", "/w", "/opt/lib/physics", "/opt/lib/physics.so", "/opt/lib/physics.so"},
	};
	for (const CandidateCase &c : cases)
	{
		std::vector<std::string> candidates = GetModuleLoadCandidates(c.m_pszName, c.m_pszWorkingDir);
		ASSERT_EQ(candidates.size(), 3u);
		EXPECT_EQ(candidates[0], c.m_pszFirst) << c.m_pszName << " in " << c.m_pszWorkingDir;
		EXPECT_EQ(candidates[1], c.m_pszSecond) << c.m_pszName << " in " << c.m_pszWorkingDir;
		EXPECT_EQ(candidates[2], c.m_pszThird) << c.m_pszName << " in " << c.m_pszWorkingDir;
	}
}

std::string LoadedPath(CLoadedModule *pModule)
{
	link_map *pMap = nullptr;
	if (dlinfo(pModule, RTLD_DI_LINKMAP, &pMap) != 0 || !pMap)
		return "";
	return pMap->l_name;
}

// Runs a test body in a scratch working directory holding copies of prismel.so.
class ModuleLoadDirTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_OldDir = fs::current_path();
		fs::current_path(m_Dir.Path());
	}
	void TearDown() override { fs::current_path(m_OldDir); }
	void CopyPlugin(const std::string &asName)
	{
		fs::copy_file(BinDir() + "/prismel.so", m_Dir.Path() / asName, fs::copy_options::overwrite_existing);
	}

	fs::path m_OldDir;
	testsupport::CTempDir m_Dir;
};

TEST_F(ModuleLoadDirTest, WorkingDirectoryNameComesFirst)
{
	CopyPlugin("plugin_a");
	CopyPlugin("plugin_a.so");
	CLoadedModule *pModule = LoadModule("plugin_a");
	ASSERT_NE(pModule, nullptr);
	EXPECT_EQ(LoadedPath(pModule), (m_Dir.Path() / "plugin_a").string());
	UnloadModule(pModule);
}

TEST_F(ModuleLoadDirTest, SuffixAddedSecond)
{
	CopyPlugin("plugin_b.so");
	CLoadedModule *pModule = LoadModule("plugin_b");
	ASSERT_NE(pModule, nullptr);
	EXPECT_EQ(LoadedPath(pModule), (m_Dir.Path() / "plugin_b.so").string());
	UnloadModule(pModule);
}

TEST_F(ModuleLoadDirTest, BareNameSearchedByTheLoaderLast)
{
	// Nothing of these names in the working directory: the system loader's own
	// search finds them, the first with the suffix added (libbenchmark-dev is a
	// build dependency), the second as given since it holds ".so" already.
	for (const char *pszName : {"libbenchmark", "libc.so.6"})
	{
		CLoadedModule *pModule = LoadModule(pszName);
		ASSERT_NE(pModule, nullptr) << pszName;
		EXPECT_NE(LoadedPath(pModule).find(std::string(pszName).substr(0, 6)), std::string::npos);
		EXPECT_EQ(LoadedPath(pModule).find(m_Dir.Path().string()), std::string::npos);
		UnloadModule(pModule);
	}
}

TEST_F(ModuleLoadDirTest, MissingModuleGivesNullSilently)
{
	testsupport::CSpewCapture capture;
	EXPECT_EQ(LoadModule("no_such_module"), nullptr);
	EXPECT_EQ(capture.Text(), "");
}

TEST(ModuleLoadTest, NullModulesAreIgnored)
{
	UnloadModule(nullptr);
	EXPECT_EQ(GetModuleFactory(nullptr), nullptr);
	EXPECT_EQ(GetModuleProc(nullptr, "CreateInterface"), nullptr);
}

TEST(ModuleLoadTest, LoadModuleInterface)
{
	std::string path = BinDir() + "/prismel.so";
	CLoadedModule *pModule = nullptr;
	void *pInterface = nullptr;
	ASSERT_TRUE(LoadModuleInterface(path.c_str(), "ShaderDLL002", &pModule, &pInterface));
	EXPECT_NE(pModule, nullptr);
	EXPECT_NE(pInterface, nullptr);

	// Already loaded: found by name without loading anything.
	InterfaceFactory factory = FindLoadedModuleFactory("prismel");
	ASSERT_NE(factory, nullptr);
	EXPECT_EQ(factory("ShaderDLL002", nullptr), pInterface);
	EXPECT_EQ(GetLoadedModuleProc("prismel.so", "CreateInterface"), reinterpret_cast<void *>(factory));
	EXPECT_EQ(GetModuleProc(pModule, "CreateInterface"), reinterpret_cast<void *>(factory));

	// An unknown version leaves no module behind and the out module untouched.
	CLoadedModule *pUntouched = reinterpret_cast<CLoadedModule *>(0x1);
	void *pNone = nullptr;
	EXPECT_FALSE(LoadModuleInterface(path.c_str(), "ShaderDLL999", &pUntouched, &pNone));
	EXPECT_EQ(pUntouched, reinterpret_cast<CLoadedModule *>(0x1));
	EXPECT_EQ(pNone, nullptr);

	EXPECT_FALSE(LoadModuleInterface("no_such_module", "ShaderDLL002", nullptr, &pNone));
	UnloadModule(pModule);
}

TEST(ModuleLoadTest, NotLoadedModuleHasNoFactory)
{
	EXPECT_EQ(FindLoadedModuleFactory("no_such_module"), nullptr);
	EXPECT_EQ(GetLoadedModuleProc("no_such_module", "CreateInterface"), nullptr);
}

TEST(ModuleLoadTest, DebugBuildStopsTheProcessUnlessAllowed)
{
	std::string path = BinDir() + "/debugmodule.so";
	if (IsDebuggerAttached())
		GTEST_SKIP() << "a debugger is attached";
	{
		testsupport::CFatalErrorTrap trap;
		testsupport::CSpewCapture capture;
		EXPECT_THROW(LoadModule(path.c_str()), testsupport::FatalError);
		EXPECT_EQ(capture.TextOf(SPEW_ERROR), "Module " + path + " is a debug build\n");
	}

	CommandLine()->CreateCmdLine("test_ostrum1 -allowdebug");
	CLoadedModule *pModule = LoadModule(path.c_str());
	EXPECT_NE(pModule, nullptr);
	UnloadModule(pModule);
	CommandLine()->CreateCmdLine("");
}

} // namespace

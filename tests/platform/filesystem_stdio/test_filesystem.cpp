// The file system module as the engine and the libraries use it: loaded by name,
// asked for "QFileSystem012", rooted at a game directory with path ids.
#include "interfaces/iqfilesystem.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::CLoadedLibrary;
using testsupport::CSpewCapture;

namespace
{
class FileSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Game = m_Dir.Path() / "game";
		fs::create_directories(m_Game / "base");
		ASSERT_NE(m_pFileSystem, nullptr);
		m_pFileSystem->RemoveAllSearchPaths();
		ASSERT_TRUE(m_pFileSystem->SetGameDirectory(m_Game.c_str()));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("", "MOD"));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("", "GAME"));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("base", "GAME"));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("", FILESYSTEM_WRITE_PATH_ID));
	}

	void Put(const fs::path &path, const std::string &text)
	{
		fs::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}
	std::string Get(const fs::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	CLoadedLibrary m_Library{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = m_Library.Get<IQFileSystem>(QFILESYSTEM_INTERFACE_VERSION);
	testsupport::CTempDir m_Dir;
	fs::path m_Game;
};

TEST_F(FileSystemTest, WritesAndReadsBackThroughHandles)
{
	FileHandle_t out = m_pFileSystem->Open("logs/stats.txt", "wt", "MOD");
	EXPECT_EQ(out, FILESYSTEM_INVALID_HANDLE) << "the directory does not exist yet";
	m_pFileSystem->CreateDirHierarchy("logs", "MOD");
	EXPECT_TRUE(m_pFileSystem->IsDirectory("logs", "MOD"));

	out = m_pFileSystem->Open("logs/stats.txt", "wt", "MOD");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Write("first\nsecond\n", 13, out), 13);
	EXPECT_EQ(m_pFileSystem->Size(out), 13u);
	m_pFileSystem->Close(out);
	EXPECT_EQ(Get(m_Game / "logs" / "stats.txt"), "first\nsecond\n");

	FileHandle_t in = m_pFileSystem->Open("logs\\stats.txt", "rb", "MOD");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char line[64];
	ASSERT_NE(m_pFileSystem->ReadLine(line, sizeof(line), in), nullptr);
	EXPECT_STREQ(line, "first\n");
	EXPECT_EQ(m_pFileSystem->Tell(in), 6u);
	EXPECT_FALSE(m_pFileSystem->EndOfFile(in));
	m_pFileSystem->Seek(in, -3, FILESYSTEM_SEEK_TAIL);
	char tail[4] = {};
	EXPECT_EQ(m_pFileSystem->Read(tail, 8, in), 3);
	EXPECT_STREQ(tail, "nd\n");
	EXPECT_TRUE(m_pFileSystem->EndOfFile(in));
	EXPECT_EQ(m_pFileSystem->ReadLine(line, sizeof(line), in), nullptr);
	m_pFileSystem->Close(in);

	EXPECT_EQ(m_pFileSystem->Size("logs/stats.txt", "MOD"), 13u);
	EXPECT_GT(m_pFileSystem->GetFileTime("logs/stats.txt", "MOD"), 0);
	EXPECT_EQ(m_pFileSystem->GetFileTime("logs/none.txt", "MOD"), 0);
	m_pFileSystem->RemoveFile("logs/stats.txt", "MOD");
	EXPECT_FALSE(m_pFileSystem->FileExists("logs/stats.txt", "MOD"));
}

TEST_F(FileSystemTest, PathIdsSearchTheirDirectoriesInOrder)
{
	Put(m_Game / "base" / "scripts" / "only_base.txt", "base");
	Put(m_Game / "base" / "scripts" / "both.txt", "base");
	Put(m_Game / "scripts" / "both.txt", "top");

	EXPECT_TRUE(m_pFileSystem->FileExists("scripts/only_base.txt", "GAME"));
	EXPECT_FALSE(m_pFileSystem->FileExists("scripts/only_base.txt", "MOD"));
	EXPECT_TRUE(m_pFileSystem->FileExists("scripts/only_base.txt")) << "no path id searches every path";
	EXPECT_FALSE(m_pFileSystem->FileExists("scripts/both.txt", "NOSUCHID"));

	FileHandle_t in = m_pFileSystem->Open("scripts/both.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char text[8] = {};
	m_pFileSystem->Read(text, 7, in);
	m_pFileSystem->Close(in);
	EXPECT_STREQ(text, "top");

	char full[512];
	ASSERT_NE(m_pFileSystem->RelativePathToFullPath("scripts/only_base.txt", "GAME", full, sizeof(full)), nullptr);
	EXPECT_EQ(fs::path(full), fs::canonical(m_Game / "base" / "scripts" / "only_base.txt"));
	EXPECT_EQ(m_pFileSystem->RelativePathToFullPath("scripts/missing.txt", "GAME", full, sizeof(full)), nullptr);
}

TEST_F(FileSystemTest, WritingWithoutPathIdGoesToTheWritePath)
{
	m_pFileSystem->RemoveAllSearchPaths();
	ASSERT_TRUE(m_pFileSystem->AddSearchPath("base", "GAME"));
	ASSERT_TRUE(m_pFileSystem->AddSearchPath("", FILESYSTEM_WRITE_PATH_ID));
	FileHandle_t out = m_pFileSystem->Open("pad.txt", "wb");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	m_pFileSystem->Close(out);
	EXPECT_TRUE(fs::exists(m_Game / "pad.txt"));
	EXPECT_FALSE(fs::exists(m_Game / "base" / "pad.txt"));
}

TEST_F(FileSystemTest, NamesLeavingTheGameDirectoryAreRefused)
{
	Put(m_Dir.Path() / "outside.txt", "secret");
	const std::string absolute = (m_Dir.Path() / "outside.txt").string();
	const char *const refused[] = {"../outside.txt", "scripts/../../outside.txt", "..\\outside.txt",
								   absolute.c_str(), "\\outside.txt", "c:/outside.txt"};
	for (const char *pszName : refused)
	{
		SCOPED_TRACE(pszName);
		CSpewCapture capture;
		EXPECT_EQ(m_pFileSystem->Open(pszName, "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_EQ(m_pFileSystem->Open(pszName, "wb", "GAME"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_FALSE(m_pFileSystem->FileExists(pszName, "GAME"));
		EXPECT_EQ(m_pFileSystem->Size(pszName, "GAME"), 0u);
		m_pFileSystem->RemoveFile(pszName, "GAME");
		EXPECT_EQ(m_pFileSystem->FindOrAddFileName(pszName), nullptr);
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("refused"), std::string::npos) << capture.Text();
	}
	m_pFileSystem->CreateDirHierarchy("../made_outside", "GAME");
	EXPECT_FALSE(fs::exists(m_Dir.Path() / "made_outside"));
	EXPECT_EQ(Get(m_Dir.Path() / "outside.txt"), "secret");
	EXPECT_FALSE(m_pFileSystem->AddSearchPath("..", "GAME"));
}

TEST_F(FileSystemTest, BadOpenModesAndDirectoriesAreNotOpened)
{
	Put(m_Game / "cfg" / "game.cfg", "echo hi\n");
	EXPECT_EQ(m_pFileSystem->Open("cfg/game.cfg", "x", "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Open("cfg/game.cfg", nullptr, "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Open("cfg", "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Open(nullptr, "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Read(nullptr, 4, FILESYSTEM_INVALID_HANDLE), 0);
}

TEST_F(FileSystemTest, FindListsMatchesInNameOrderOnce)
{
	Put(m_Game / "scripts" / "weapon_tk.txt", "");
	Put(m_Game / "scripts" / "weapon_bow.txt", "");
	Put(m_Game / "base" / "scripts" / "weapon_bow.txt", "");
	Put(m_Game / "scripts" / "journals.txt", "");
	fs::create_directories(m_Game / "scripts" / "weapon_dir.txt");

	FileFindHandle_t handle;
	std::vector<std::pair<std::string, bool>> found;
	for (const char *pszName = m_pFileSystem->FindFirst("scripts/weapon_*.txt", &handle, "GAME"); pszName;
		 pszName = m_pFileSystem->FindNext(handle))
	{
		found.emplace_back(pszName, m_pFileSystem->FindIsDirectory(handle));
	}
	m_pFileSystem->FindClose(handle);
	std::vector<std::pair<std::string, bool>> expected = {
		{"weapon_bow.txt", false}, {"weapon_dir.txt", true}, {"weapon_tk.txt", false}};
	EXPECT_EQ(found, expected);

	EXPECT_EQ(m_pFileSystem->FindFirst("scripts/*.nothing", &handle, "GAME"), nullptr);
	EXPECT_EQ(handle, FILESYSTEM_INVALID_FIND_HANDLE);
	EXPECT_EQ(m_pFileSystem->FindNext(handle), nullptr);
}

TEST_F(FileSystemTest, FileNameHandlesAreSharedByEqualNames)
{
	FileNameHandle_t handle = m_pFileSystem->FindOrAddFileName("models/keeper.mdl");
	ASSERT_NE(handle, nullptr);
	EXPECT_EQ(m_pFileSystem->FindOrAddFileName("models\\keeper.mdl"), handle);
	EXPECT_NE(m_pFileSystem->FindOrAddFileName("models/tamsel.mdl"), handle);

	char name[64];
	ASSERT_TRUE(m_pFileSystem->String(handle, name, sizeof(name)));
	EXPECT_STREQ(name, "models/keeper.mdl");
	EXPECT_FALSE(m_pFileSystem->String(nullptr, name, sizeof(name)));
}

TEST_F(FileSystemTest, WritableFlagFollowsTheFile)
{
	Put(m_Game / "modelsounds.cache", "x");
	EXPECT_TRUE(m_pFileSystem->IsFileWritable("modelsounds.cache", "MOD"));
	ASSERT_TRUE(m_pFileSystem->SetFileWritable("modelsounds.cache", false, "MOD"));
	EXPECT_FALSE(m_pFileSystem->IsFileWritable("modelsounds.cache", "MOD"));
	ASSERT_TRUE(m_pFileSystem->SetFileWritable("modelsounds.cache", true, "MOD"));
	EXPECT_TRUE(m_pFileSystem->IsFileWritable("modelsounds.cache", "MOD"));
	EXPECT_FALSE(m_pFileSystem->SetFileWritable("missing.cache", true, "MOD"));
}

TEST(FileSystemModule, LoadsByBareName)
{
	CSysModule *pModule = LoadModule("filesystem_stdio");
	ASSERT_NE(pModule, nullptr);
	InterfaceFactory factory = GetModuleFactory(pModule);
	ASSERT_NE(factory, nullptr);
	EXPECT_NE(factory(QFILESYSTEM_INTERFACE_VERSION, nullptr), nullptr);
	UnloadModule(pModule);
}
} // namespace

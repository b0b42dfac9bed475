// The file system module's plain file operations, "QBaseFileSystem007": the same
// object and files as "QFileSystem012", and nothing outside the game directory.
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqfilesystem.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace basefilesystemtest
{
namespace fs = std::filesystem;

// Takes both interfaces from one loaded library, so a file made through one can be checked through
// the other or straight on disk.
class BaseFileSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The game directory sits one level below the temporary directory, which leaves room
		// beside it for files that count as outside.
		m_Game = m_Dir.Path() / "game";
		fs::create_directories(m_Game);
		// A fatal failure in SetUp also keeps the test body from running, so the tests can use
		// both pointers unchecked.
		ASSERT_NE(m_pFileSystem, nullptr);
		ASSERT_NE(m_pBase, nullptr);
		m_pFileSystem->RemoveAllSearchPaths();
		ASSERT_TRUE(m_pFileSystem->SetGameDirectory(m_Game.c_str()));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("", "MOD"));
		ASSERT_TRUE(m_pFileSystem->AddSearchPath("", FILESYSTEM_WRITE_PATH_ID));
	}

	static void Put(const fs::path &path, const std::string &text)
	{
		fs::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << text;
	}
	static std::string Get(const fs::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	// Must stay above the two interface pointers: members are initialised in declaration order,
	// and both initialisers call m_Library.
	testsupport::CLoadedLibrary m_Library{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = m_Library.Get<IQFileSystem>(QFILESYSTEM_INTERFACE_VERSION);
	IBaseFileSystem *m_pBase = m_Library.Get<IBaseFileSystem>(QBASEFILESYSTEM_INTERFACE_VERSION);
	testsupport::CTempDir m_Dir;
	fs::path m_Game;
};

TEST_F(BaseFileSystemTest, ReachesTheFilesOfTheFullFileSystem)
{
	m_pFileSystem->CreateDirHierarchy("save", "MOD");
	FileHandle_t out = m_pBase->Open("save/picture.bin", "wb", "MOD");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pBase->Write("0123456789", 10, out), 10);
	EXPECT_EQ(m_pBase->Size(out), 10);
	m_pBase->Close(out);
	EXPECT_EQ(Get(m_Game / "save" / "picture.bin"), "0123456789");
	EXPECT_TRUE(m_pFileSystem->FileExists("save/picture.bin", "MOD"));

	Put(m_Game / "materials" / "grass.tga", "abcdef");
	EXPECT_TRUE(m_pBase->FileExists("materials/grass.tga"));
	EXPECT_EQ(m_pBase->Size("materials/grass.tga"), 6);
	FileHandle_t in = m_pBase->Open("materials/grass.tga", "rb");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	// Seeking to 2 in the six bytes "abcdef" leaves four, so the read asking for 8 returns 4. The
	// zeroed buffer then ends "cdef" as a string.
	m_pBase->Seek(in, 2, FILESYSTEM_SEEK_HEAD);
	EXPECT_EQ(m_pBase->Tell(in), 2);
	char text[8] = {};
	EXPECT_EQ(m_pBase->Read(text, 8, in), 4);
	EXPECT_STREQ(text, "cdef");
	m_pBase->Close(in);
}

TEST_F(BaseFileSystemTest, NothingOutsideTheGameDirectoryIsOpened)
{
	const fs::path outside = m_Dir.Path() / "outside";
	Put(outside / "secret.tga", "secret");
	fs::create_symlink(outside / "secret.tga", m_Game / "file_link.tga");
	fs::create_directory_symlink(outside, m_Game / "dir_link");
	// Covers a link to a file, names below a link to a directory, both existing and new, and a
	// plain climb with "..".
	const char *const refused[][2] = {{"file_link.tga", "rb"}, {"file_link.tga", "wb"},
									  {"dir_link/secret.tga", "rb"}, {"dir_link/new.tga", "wb"},
									  {"../outside/secret.tga", "rb"}};
	for (const auto &c : refused)
	{
		SCOPED_TRACE(std::string(c[0]) + " " + c[1]);
		// Made anew for each case, so the warning found below belongs to this name and not to an
		// earlier one.
		testsupport::CSpewCapture capture;
		EXPECT_EQ(m_pBase->Open(c[0], c[1], "MOD"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_FALSE(m_pBase->FileExists(c[0], "MOD"));
		EXPECT_EQ(m_pBase->Size(c[0], "MOD"), 0);
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("names must stay inside the game directory"), std::string::npos)
			<< capture.Text();
	}
	// The return values alone would not show a "wb" open that emptied or created the target before
	// failing, so the files outside are checked too.
	EXPECT_EQ(Get(outside / "secret.tga"), "secret");
	EXPECT_FALSE(fs::exists(outside / "new.tga"));
}
} // namespace basefilesystemtest

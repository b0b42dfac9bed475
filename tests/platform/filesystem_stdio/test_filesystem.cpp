// The file system module as the engine and the libraries use it: loaded by name,
// asked for "QFileSystem012", rooted at a game directory with path ids.
#include "interfaces/iqfilesystem.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::CLoadedLibrary;
using testsupport::CSpewCapture;

namespace
{
// Gives each test a fresh game directory with "MOD" on its top, "GAME" on its top and then on
// "base", and the write path on its top. The order of the two "GAME" paths decides which of two
// files with the same name is found.
class FileSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Kept one level below the temporary directory so that tests can place files beside it
		// that are outside the game directory but still in a place of their own.
		m_Game = m_Dir.Path() / "game";
		fs::create_directories(m_Game / "base");
		// Comes before the first use of the pointer; a fatal failure here ends SetUp and the test
		// body is not run.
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
		// An ofstream does not create directories, so the parents are made first.
		fs::create_directories(path.parent_path());
		// The temporary stream closes at the end of the statement, so the text is in the file
		// before the caller goes on.
		std::ofstream(path, std::ios::binary) << text;
	}
	std::string Get(const fs::path &path)
	{
		std::ifstream file(path, std::ios::binary);
		std::stringstream text;
		text << file.rdbuf();
		return text.str();
	}

	// Must be declared before m_pFileSystem, whose initialiser asks this library for the
	// interface.
	CLoadedLibrary m_Library{"filesystem_stdio.so"};
	IQFileSystem *m_pFileSystem = m_Library.Get<IQFileSystem>(QFILESYSTEM_INTERFACE_VERSION);
	testsupport::CTempDir m_Dir;
	fs::path m_Game;
};

TEST_F(FileSystemTest, WritesAndReadsBackThroughHandles)
{
	// Opening for writing does not create missing directories; the caller has to call
	// CreateDirHierarchy first, as the second attempt does.
	FileHandle_t out = m_pFileSystem->Open("logs/stats.txt", "wt", "MOD");
	EXPECT_EQ(out, FILESYSTEM_INVALID_HANDLE) << "the directory does not exist yet";
	m_pFileSystem->CreateDirHierarchy("logs", "MOD");
	EXPECT_TRUE(m_pFileSystem->IsDirectory("logs", "MOD"));

	out = m_pFileSystem->Open("logs/stats.txt", "wt", "MOD");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Write("first\nsecond\n", 13, out), 13);
	EXPECT_EQ(m_pFileSystem->Size(out), 13);
	m_pFileSystem->Close(out);
	EXPECT_EQ(Get(m_Game / "logs" / "stats.txt"), "first\nsecond\n");

	// The file was written under a name with a forward slash, so this also shows that a backslash
	// in a relative name separates directories.
	FileHandle_t in = m_pFileSystem->Open("logs\\stats.txt", "rb", "MOD");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char line[64];
	// ReadLine keeps the newline: "first\n" is six bytes, which is why Tell gives 6 afterwards.
	ASSERT_NE(m_pFileSystem->ReadLine(line, sizeof(line), in), nullptr);
	EXPECT_STREQ(line, "first\n");
	EXPECT_EQ(m_pFileSystem->Tell(in), 6);
	EXPECT_FALSE(m_pFileSystem->EndOfFile(in));
	// Three back from the end of 13 bytes is position 10, the "n" of "second", so exactly "nd\n"
	// is left to read.
	m_pFileSystem->Seek(in, -3, FILESYSTEM_SEEK_TAIL);
	char tail[4] = {};
	EXPECT_EQ(m_pFileSystem->Read(tail, 8, in), 3);
	EXPECT_STREQ(tail, "nd\n");
	EXPECT_TRUE(m_pFileSystem->EndOfFile(in));
	EXPECT_EQ(m_pFileSystem->ReadLine(line, sizeof(line), in), nullptr);
	m_pFileSystem->Close(in);

	EXPECT_EQ(m_pFileSystem->Size("logs/stats.txt", "MOD"), 13);
	EXPECT_GT(m_pFileSystem->GetFileTime("logs/stats.txt", "MOD"), 0);
	// A missing file has time 0, which is how callers tell it from one that exists.
	EXPECT_EQ(m_pFileSystem->GetFileTime("logs/none.txt", "MOD"), 0);
	m_pFileSystem->RemoveFile("logs/stats.txt", "MOD");
	EXPECT_FALSE(m_pFileSystem->FileExists("logs/stats.txt", "MOD"));
}

TEST_F(FileSystemTest, ARenameReplacesAFileOfTheWritePathInOneStep)
{
	// The target already exists, so the rename has to replace it: the new text stands under the
	// final name and the ".part" name is gone.
	Put(m_Game / "save" / "a.sav.part", "new");
	Put(m_Game / "save" / "a.sav", "old");
	EXPECT_TRUE(m_pFileSystem->RenameFile("save/a.sav.part", "save/a.sav", FILESYSTEM_WRITE_PATH_ID));
	EXPECT_EQ(Get(m_Game / "save" / "a.sav"), "new");
	EXPECT_FALSE(fs::exists(m_Game / "save" / "a.sav.part"));

	const fs::path outside = m_Dir.Path() / "outside";
	Put(outside / "secret.txt", "secret");
	fs::create_symlink(outside / "secret.txt", m_Game / "save" / "link.sav");
	fs::create_directories(m_Game / "save" / "dir.sav");
	Put(m_Game / "save" / "b.sav", "b");
	struct Case
	{
		const char *m_pszFrom;
		const char *m_pszTo;
	};
	// In order: a missing source, a directory as source, a directory as target, a link leading
	// outside as target, a target name that climbs out, and that link as source.
	const Case refused[] = {
		{"save/missing.sav", "save/c.sav"}, {"save/dir.sav", "save/c.sav"}, {"save/b.sav", "save/dir.sav"},
		{"save/b.sav", "save/link.sav"},	{"save/b.sav", "../b.sav"},		{"save/link.sav", "save/c.sav"},
	};
	for (const Case &c : refused)
	{
		SCOPED_TRACE(std::string(c.m_pszFrom) + " -> " + c.m_pszTo);
		CSpewCapture capture;
		EXPECT_FALSE(m_pFileSystem->RenameFile(c.m_pszFrom, c.m_pszTo, FILESYSTEM_WRITE_PATH_ID));
	}
	// A refusal must leave everything as it was: the source keeps its text, the link is still a
	// link, and no target has appeared inside or outside the game directory.
	EXPECT_EQ(Get(m_Game / "save" / "b.sav"), "b");
	EXPECT_EQ(Get(outside / "secret.txt"), "secret");
	EXPECT_TRUE(fs::is_symlink(m_Game / "save" / "link.sav"));
	EXPECT_TRUE(fs::is_directory(m_Game / "save" / "dir.sav"));
	EXPECT_FALSE(fs::exists(m_Game / "save" / "c.sav"));
	EXPECT_FALSE(fs::exists(m_Dir.Path() / "b.sav"));
}

TEST_F(FileSystemTest, AFailedWriteShowsOnItsHandle)
{
	Put(m_Game / "read.txt", "text");
	FileHandle_t in = m_pFileSystem->Open("read.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	EXPECT_TRUE(m_pFileSystem->IsOk(in));
	// The failed write returns 0 and also marks the handle, so a caller may make several writes
	// and ask IsOk once before closing.
	EXPECT_EQ(m_pFileSystem->Write("x", 1, in), 0) << "a file opened for reading takes no bytes";
	EXPECT_FALSE(m_pFileSystem->IsOk(in));
	m_pFileSystem->Close(in);
	EXPECT_FALSE(m_pFileSystem->IsOk(FILESYSTEM_INVALID_HANDLE));
}

TEST_F(FileSystemTest, PathIdsSearchTheirDirectoriesInOrder)
{
	// "both.txt" exists in the two "GAME" directories with different texts, so the text read back
	// tells which one was searched first. "only_base.txt" is out of reach for "MOD", which covers
	// the top alone.
	Put(m_Game / "base" / "scripts" / "only_base.txt", "base");
	Put(m_Game / "base" / "scripts" / "both.txt", "base");
	Put(m_Game / "scripts" / "both.txt", "top");

	EXPECT_TRUE(m_pFileSystem->FileExists("scripts/only_base.txt", "GAME"));
	EXPECT_FALSE(m_pFileSystem->FileExists("scripts/only_base.txt", "MOD"));
	EXPECT_TRUE(m_pFileSystem->FileExists("scripts/only_base.txt")) << "no path id searches every path";
	EXPECT_FALSE(m_pFileSystem->FileExists("scripts/both.txt", "NOSUCHID"));

	FileHandle_t in = m_pFileSystem->Open("scripts/both.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	// Eight zeroed bytes and a read of at most 7 keep the text terminated for the string
	// comparison.
	char text[8] = {};
	m_pFileSystem->Read(text, 7, in);
	m_pFileSystem->Close(in);
	EXPECT_STREQ(text, "top");

	char full[512];
	ASSERT_NE(m_pFileSystem->RelativePathToFullPath("scripts/only_base.txt", "GAME", full, sizeof(full)), nullptr);
	// Compared with the canonical path because the temporary directory may itself be reached
	// through a link.
	EXPECT_EQ(fs::path(full), fs::canonical(m_Game / "base" / "scripts" / "only_base.txt"));
	EXPECT_EQ(m_pFileSystem->RelativePathToFullPath("scripts/missing.txt", "GAME", full, sizeof(full)), nullptr);
}

TEST_F(FileSystemTest, ANameMissingAsWrittenIsFoundIgnoringLetterCase)
{
	Put(m_Game / "resource" / "ui" / "ScoreBoard.res", "layout");
	// The two files differ in the letter case of both directory and name, so "Scripts/Exact.txt"
	// matches exactly in "base" but only loosely in the top directory, which is searched first.
	Put(m_Game / "base" / "Scripts" / "Exact.txt", "base");
	Put(m_Game / "scripts" / "exact.txt", "top");

	FileHandle_t in = m_pFileSystem->Open("Resource/UI/scoreboard.RES", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char text[8] = {};
	m_pFileSystem->Read(text, 7, in);
	m_pFileSystem->Close(in);
	EXPECT_STREQ(text, "layout");
	// A name as written in a later directory beats one that matches only ignoring case in an earlier one.
	in = m_pFileSystem->Open("Scripts/Exact.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char other[8] = {};
	m_pFileSystem->Read(other, 7, in);
	m_pFileSystem->Close(in);
	EXPECT_STREQ(other, "base");
	// Matches neither file as written, so it can only be found by the search that ignores case.
	EXPECT_TRUE(m_pFileSystem->FileExists("SCRIPTS/EXACT.TXT", "GAME"));
	// Goes on below a regular file; the loose search must give up there and not treat the file as
	// a directory.
	EXPECT_FALSE(m_pFileSystem->FileExists("resource/ui/ScoreBoard.res/x", "GAME"));
	EXPECT_FALSE(m_pFileSystem->FileExists("Resource/UI/Missing.res", "GAME"));
}

TEST_F(FileSystemTest, ALinkLeavingTheGameDirectoryIsRefusedInAnyLetterCase)
{
	const fs::path outside = m_Dir.Path() / "outside";
	Put(outside / "secret.txt", "secret");
	fs::create_directory_symlink(outside, m_Game / "dir_link");
	CSpewCapture capture;
	// "DIR_LINK" does not exist as written, so the name reaches the link only through the search
	// that ignores case. That way in needs the same check as an exact name.
	EXPECT_EQ(m_pFileSystem->Open("DIR_LINK/Secret.txt", "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("refused"), std::string::npos) << capture.Text();
}

TEST_F(FileSystemTest, WritingWithoutPathIdGoesToTheWritePath)
{
	// Drops the paths from SetUp but not the game directory, so the relative paths below still
	// resolve. "base" is added first on purpose: if a write without a path id took the first
	// search path, the file would land there.
	m_pFileSystem->RemoveAllSearchPaths();
	ASSERT_TRUE(m_pFileSystem->AddSearchPath("base", "GAME"));
	ASSERT_TRUE(m_pFileSystem->AddSearchPath("", FILESYSTEM_WRITE_PATH_ID));
	FileHandle_t out = m_pFileSystem->Open("pad.txt", "wb");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	m_pFileSystem->Close(out);
	EXPECT_TRUE(fs::exists(m_Game / "pad.txt"));
	EXPECT_FALSE(fs::exists(m_Game / "base" / "pad.txt"));
}

// A backslash in the game directory's own path is a character of a name there:
// the files below it are read and written like any others.
TEST_F(FileSystemTest, AGameDirectoryWhoseNameHoldsABackslashServesItsFiles)
{
	// The literal holds a single backslash. Slash conversion may be applied to the names callers
	// pass in, but not to this root, or the directory "my\game" would turn into "my/game" and not
	// be found.
	const fs::path game = m_Dir.Path() / "my\\game";
	Put(game / "scripts" / "kept.txt", "kept");
	m_pFileSystem->RemoveAllSearchPaths();
	ASSERT_TRUE(m_pFileSystem->SetGameDirectory(game.c_str()));
	ASSERT_TRUE(m_pFileSystem->AddSearchPath("", "GAME"));

	CSpewCapture capture;
	EXPECT_TRUE(m_pFileSystem->FileExists("scripts/kept.txt", "GAME"));
	FileHandle_t in = m_pFileSystem->Open("scripts\\kept.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE);
	char text[8] = {};
	EXPECT_EQ(m_pFileSystem->Read(text, 7, in), 4);
	m_pFileSystem->Close(in);
	EXPECT_STREQ(text, "kept");

	FileHandle_t out = m_pFileSystem->Open("scripts/written.txt", "wb", "GAME");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Write("new", 3, out), 3);
	m_pFileSystem->Close(out);
	EXPECT_EQ(Get(game / "scripts" / "written.txt"), "new");
	// Successful opens are not enough: a name wrongly judged to be outside would also leave a
	// warning here.
	EXPECT_EQ(capture.TextOf(SPEW_WARNING), "");
}

TEST_F(FileSystemTest, NamesLeavingTheGameDirectoryAreRefused)
{
	Put(m_Dir.Path() / "outside.txt", "secret");
	const std::string absolute = (m_Dir.Path() / "outside.txt").string();
	// "scripts/../../outside.txt" goes down one level and up two, so it ends one above the root
	// although it starts with an ordinary directory. The others are a plain climb, a climb with a
	// backslash, an absolute path, a leading backslash and a drive letter.
	const char *const refused[] = {"../outside.txt", "scripts/../../outside.txt", "..\\outside.txt",
								   absolute.c_str(), "\\outside.txt", "c:/outside.txt"};
	for (const char *pszName : refused)
	{
		SCOPED_TRACE(pszName);
		CSpewCapture capture;
		EXPECT_EQ(m_pFileSystem->Open(pszName, "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_EQ(m_pFileSystem->Open(pszName, "wb", "GAME"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_FALSE(m_pFileSystem->FileExists(pszName, "GAME"));
		EXPECT_EQ(m_pFileSystem->Size(pszName, "GAME"), 0);
		// Gives the test no result to check; that nothing was removed shows in the text of
		// outside.txt after the loop.
		m_pFileSystem->RemoveFile(pszName, "GAME");
		EXPECT_EQ(m_pFileSystem->FindOrAddFileName(pszName), nullptr);
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("refused"), std::string::npos) << capture.Text();
	}
	m_pFileSystem->CreateDirHierarchy("../made_outside", "GAME");
	EXPECT_FALSE(fs::exists(m_Dir.Path() / "made_outside"));
	EXPECT_EQ(Get(m_Dir.Path() / "outside.txt"), "secret");
	EXPECT_FALSE(m_pFileSystem->AddSearchPath("..", "GAME"));
}

TEST_F(FileSystemTest, LinksLeadingOutsideTheGameDirectoryAreRefused)
{
	const fs::path outside = m_Dir.Path() / "outside";
	Put(outside / "secret.txt", "secret");
	Put(m_Game / "inside" / "kept.txt", "kept");
	fs::create_symlink(outside / "secret.txt", m_Game / "file_link.txt");
	fs::create_directory_symlink(outside, m_Game / "dir_link");
	// The target does not exist, yet opening this link for writing would create it outside the
	// game directory. A check that looks only at existing targets would miss it.
	fs::create_symlink(outside / "not_yet.txt", m_Game / "dangling.txt");
	fs::create_directory_symlink(m_Game / "inside", m_Game / "inner_link");
	fs::create_symlink(m_Game / "inside" / "kept.txt", m_Game / "kept_link.txt");

	struct Case
	{
		const char *m_pszName;
		const char *m_pszMode;
	};
	// Besides reading, the cases cover what would do harm outside: emptying a file with "wb",
	// appending with "a", creating a new file, and creating one below a directory that does not
	// exist.
	const Case refused[] = {
		{"file_link.txt", "rb"},	  {"file_link.txt", "wb"},		  {"dir_link/secret.txt", "rb"},
		{"dir_link/new.txt", "wb"},	  {"dir_link/secret.txt", "a"},	  {"dangling.txt", "wb"},
		{"dir_link/sub/new.txt", "wb"},
	};
	for (const Case &c : refused)
	{
		SCOPED_TRACE(std::string(c.m_pszName) + " " + c.m_pszMode);
		CSpewCapture capture;
		EXPECT_EQ(m_pFileSystem->Open(c.m_pszName, c.m_pszMode, "GAME"), FILESYSTEM_INVALID_HANDLE);
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("refused: names must stay inside the game directory"),
				  std::string::npos)
			<< capture.Text();
	}
	// The queries must treat such names as absent, so that they agree with Open. RemoveFile is
	// called last, and the text of secret.txt is checked further down.
	for (const char *pszName : {"file_link.txt", "dir_link/secret.txt", "dir_link"})
	{
		SCOPED_TRACE(pszName);
		CSpewCapture capture;
		EXPECT_FALSE(m_pFileSystem->FileExists(pszName, "GAME"));
		EXPECT_EQ(m_pFileSystem->Size(pszName, "GAME"), 0);
		EXPECT_FALSE(m_pFileSystem->IsDirectory(pszName, "GAME"));
		m_pFileSystem->RemoveFile(pszName, "GAME");
	}
	FileFindHandle_t handle;
	EXPECT_EQ(m_pFileSystem->FindFirst("dir_link/*", &handle, "GAME"), nullptr);

	// Starts before the refused CreateDirHierarchy, so it may hold a warning about "dir_link". The
	// last check therefore looks only for "inner_link" and does not ask for an empty text.
	CSpewCapture capture;
	m_pFileSystem->CreateDirHierarchy("dir_link/made/below", "GAME");
	EXPECT_FALSE(fs::exists(outside / "made"));
	EXPECT_FALSE(fs::exists(outside / "new.txt"));
	EXPECT_FALSE(fs::exists(outside / "not_yet.txt"));
	EXPECT_EQ(Get(outside / "secret.txt"), "secret");

	FileHandle_t in = m_pFileSystem->Open("kept_link.txt", "rb", "GAME");
	ASSERT_NE(in, FILESYSTEM_INVALID_HANDLE) << "a link that stays inside is followed";
	m_pFileSystem->Close(in);
	// A link to a directory inside the game directory is followed for writing too, so the file
	// appears in the real directory "inside".
	FileHandle_t out = m_pFileSystem->Open("inner_link/written.txt", "wb", "GAME");
	ASSERT_NE(out, FILESYSTEM_INVALID_HANDLE);
	m_pFileSystem->Close(out);
	EXPECT_TRUE(fs::exists(m_Game / "inside" / "written.txt"));
	m_pFileSystem->CreateDirHierarchy("inner_link/made", "GAME");
	EXPECT_TRUE(fs::is_directory(m_Game / "inside" / "made"));
	EXPECT_TRUE(m_pFileSystem->FileExists("inner_link/kept.txt", "GAME"));
	EXPECT_EQ(capture.TextOf(SPEW_WARNING).find("inner_link"), std::string::npos) << capture.Text();
}

TEST_F(FileSystemTest, OnlyTheModesOfTheInterfaceReachTheLibrary)
{
	Put(m_Game / "cfg" / "game.cfg", "echo hi\n");
	// After the first letter, "+", "b" and "t" may follow in either order, as "rb+" and "r+b"
	// show. All of these modes need an existing file and none empties it, so one file serves the
	// whole loop.
	for (const char *pszMode : {"r", "rb", "rt", "r+", "rb+", "r+b", "rtb"})
	{
		FileHandle_t file = m_pFileSystem->Open("cfg/game.cfg", pszMode, "GAME");
		EXPECT_NE(file, FILESYSTEM_INVALID_HANDLE) << pszMode;
		m_pFileSystem->Close(file);
	}
	// A repeated letter such as "rbb", a mode not starting with its main letter such as "+r", and
	// C library extensions such as "re" or "r,ccs=UTF-8" are refused before the file is touched.
	for (const char *pszMode : {"", "x", "rx", "rbb", "r++", "wx", "r,ccs=UTF-8", "re", "b", "+r"})
	{
		CSpewCapture capture;
		EXPECT_EQ(m_pFileSystem->Open("cfg/game.cfg", pszMode, "GAME"), FILESYSTEM_INVALID_HANDLE) << pszMode;
		EXPECT_NE(capture.TextOf(SPEW_WARNING).find("open mode \"" + std::string(pszMode) + "\" refused"),
				  std::string::npos)
			<< capture.Text();
	}
	CSpewCapture capture;
	EXPECT_EQ(m_pFileSystem->Open("cfg/game.cfg", nullptr, "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(Get(m_Game / "cfg" / "game.cfg"), "echo hi\n") << "a refused write mode left the file alone";
}

TEST_F(FileSystemTest, DirectoriesAndPipesAreNotOpened)
{
	fs::create_directories(m_Game / "cfg");
	// Opening a pipe normally waits for the other end, so an Open that did not look at the file's
	// type first could hang this test.
	ASSERT_EQ(mkfifo((m_Game / "cfg" / "pipe.cfg").c_str(), 0600), 0);
	for (const char *pszMode : {"rb", "wb", "a"})
	{
		EXPECT_EQ(m_pFileSystem->Open("cfg", pszMode, "GAME"), FILESYSTEM_INVALID_HANDLE) << pszMode;
		EXPECT_EQ(m_pFileSystem->Open("cfg/pipe.cfg", pszMode, "GAME"), FILESYSTEM_INVALID_HANDLE) << pszMode;
	}
	EXPECT_EQ(m_pFileSystem->Open(nullptr, "rb", "GAME"), FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Read(nullptr, 4, FILESYSTEM_INVALID_HANDLE), 0);
}

TEST_F(FileSystemTest, SizesAndPositionsPastFourGigabytes)
{
	// 5 GiB is 5368709120, beyond the 4294967296 that 32 bits can count; cut to 32 bits it would
	// read as 1073741824. The int64_t is needed because 5 << 30 overflows an int.
	constexpr int64_t FIVE_GIB = int64_t{5} << 30;
	const fs::path big = m_Game / "big.bin";
	Put(big, "");
	ASSERT_EQ(truncate(big.c_str(), FIVE_GIB + 1), 0) << "a sparse file takes no disk";

	EXPECT_EQ(m_pFileSystem->Size("big.bin", "GAME"), FIVE_GIB + 1);
	FileHandle_t file = m_pFileSystem->Open("big.bin", "rb+", "GAME");
	ASSERT_NE(file, FILESYSTEM_INVALID_HANDLE);
	EXPECT_EQ(m_pFileSystem->Size(file), FIVE_GIB + 1);
	m_pFileSystem->Seek(file, FIVE_GIB, FILESYSTEM_SEEK_HEAD);
	EXPECT_EQ(m_pFileSystem->Tell(file), FIVE_GIB);
	// Overwrites the last byte, at offset 5 GiB, so the file does not grow and the position ends
	// up equal to the size.
	EXPECT_EQ(m_pFileSystem->Write("z", 1, file), 1);
	EXPECT_EQ(m_pFileSystem->Tell(file), FIVE_GIB + 1);
	// True by position alone: no read has run into the end yet.
	EXPECT_TRUE(m_pFileSystem->EndOfFile(file));
	m_pFileSystem->Seek(file, -1, FILESYSTEM_SEEK_TAIL);
	char c = 0;
	EXPECT_EQ(m_pFileSystem->Read(&c, 1, file), 1);
	EXPECT_EQ(c, 'z');
	m_pFileSystem->Close(file);
}

TEST_F(FileSystemTest, FindListsMatchesInNameOrderOnce)
{
	// Created out of name order, with weapon_bow.txt in both "GAME" directories, so the listing
	// has to sort and to drop the second copy. A directory that fits the pattern is listed as
	// well, while journals.txt does not fit.
	Put(m_Game / "scripts" / "weapon_tk.txt", "");
	Put(m_Game / "scripts" / "weapon_bow.txt", "");
	Put(m_Game / "base" / "scripts" / "weapon_bow.txt", "");
	Put(m_Game / "scripts" / "journals.txt", "");
	fs::create_directories(m_Game / "scripts" / "weapon_dir.txt");

	FileFindHandle_t handle;
	std::vector<std::pair<std::string, bool>> found;
	// FindFirst already returns the first name, so the loop handles it before calling FindNext; a
	// null name ends the loop.
	for (const char *pszName = m_pFileSystem->FindFirst("scripts/weapon_*.txt", &handle, "GAME"); pszName;
		 pszName = m_pFileSystem->FindNext(handle))
	{
		found.emplace_back(pszName, m_pFileSystem->FindIsDirectory(handle));
	}
	m_pFileSystem->FindClose(handle);
	std::vector<std::pair<std::string, bool>> expected = {
		{"weapon_bow.txt", false}, {"weapon_dir.txt", true}, {"weapon_tk.txt", false}};
	EXPECT_EQ(found, expected);

	// With no match the handle is set to the invalid value, and FindNext on it returns null, so
	// there is no search to close.
	EXPECT_EQ(m_pFileSystem->FindFirst("scripts/*.nothing", &handle, "GAME"), nullptr);
	EXPECT_EQ(handle, FILESYSTEM_INVALID_FIND_HANDLE);
	EXPECT_EQ(m_pFileSystem->FindNext(handle), nullptr);
}

TEST_F(FileSystemTest, FileNameHandlesAreSharedByEqualNames)
{
	// No such file exists in the game directory: handles stand for names, not for files on disk.
	FileNameHandle_t handle = m_pFileSystem->FindOrAddFileName("models/keeper.mdl");
	ASSERT_NE(handle, nullptr);
	// Both kinds of slash give one handle, so callers can compare handles instead of names.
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
	// A missing file makes this call fail, as the last line shows, so its result is asserted
	// before the flag is read back.
	ASSERT_TRUE(m_pFileSystem->SetFileWritable("modelsounds.cache", false, "MOD"));
	EXPECT_FALSE(m_pFileSystem->IsFileWritable("modelsounds.cache", "MOD"));
	ASSERT_TRUE(m_pFileSystem->SetFileWritable("modelsounds.cache", true, "MOD"));
	EXPECT_TRUE(m_pFileSystem->IsFileWritable("modelsounds.cache", "MOD"));
	EXPECT_FALSE(m_pFileSystem->SetFileWritable("missing.cache", true, "MOD"));
}

TEST(FileSystemModule, LoadsByBareName)
{
	// Given without the ".so" that the fixture uses, so the loader has to complete the name. The
	// test needs no game directory and therefore no fixture.
	CLoadedModule *pModule = LoadModule("filesystem_stdio");
	ASSERT_NE(pModule, nullptr);
	InterfaceFactory factory = GetModuleFactory(pModule);
	ASSERT_NE(factory, nullptr);
	EXPECT_NE(factory(QFILESYSTEM_INTERFACE_VERSION, nullptr), nullptr);
	UnloadModule(pModule);
}
} // namespace

// The host reading game files through the real executable: scripts, levels and
// the -exec script stay inside the game directory, links followed, and files
// that are no plain text files of a sane size give one line each. A file the
// file system reads less of than its size is refused, not passed on in part.
#include "hostprocessfixture.h"
#include "support/outputlines.h"

#include "engine/host/gamefiles.h"
#include "interfaces/iqfilesystem.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Each test gets a fresh pair of sibling directories, "game" and "outside", and starts the real
// executable on the first. The files in "outside" hold marker text, so their words in the output
// show that a read got out; "kept.cfg" is the counterpart a link may reach.
class HostGameFilesTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		// The base SetUp has to run first: m_Dir is ready after it, and the tests put files into
		// "game/cfg", which is not created here.
		HostProcessTest::SetUp();
		m_Game = m_Dir.Path() / "game";
		m_Outside = m_Dir.Path() / "outside";
		fs::create_directories(m_Outside);
		fs::create_directories(m_Game / "maps");
		fs::create_directories(m_Game / "scripts");
		std::ofstream(m_Outside / "leak.cfg") << "echo leaked\n";
		std::ofstream(m_Outside / "leak.map") << "{ \"classname\" \"worldspawn\" }\n";
		std::ofstream(m_Game / "scripts" / "kept.cfg") << "echo kept ran\n";
	}

	fs::path m_Game;
	fs::path m_Outside;
};

// A refused +exec is no fatal error: the host prints its line, takes the next "+" command and
// still exits with 0.
TEST_F(HostGameFilesTest, ExecOfFilesThatAreNoScriptsGivesOneLine)
{
	const fs::path cfg = m_Game / "cfg";
	// Opening a FIFO for reading normally blocks until someone writes to it, and nobody does here,
	// so a host that simply opened it would hang.
	ASSERT_EQ(mkfifo((cfg / "pipe.cfg").c_str(), 0600), 0);
	fs::create_directory(cfg / "folder.cfg");
	std::ofstream(cfg / "huge.cfg").close();
	// 5 GiB and one byte is 5,368,709,121 bytes, far over the limit of 67,108,864. The shift is
	// done in int64_t since the value does not fit 32 bits. Resizing sets the size without writing
	// data.
	fs::resize_file(cfg / "huge.cfg", (int64_t{5} << 30) + 1);
	// A read of /dev/zero never meets an end. The link's target lies outside the game directory,
	// so the refusal expected below is about the name, not about the kind of file.
	fs::create_symlink("/dev/zero", cfg / "zero.cfg");

	struct Case
	{
		const char *m_pszScript;
		const char *m_pszLine;
	};
	// The first three lines come from the exec command with the script's name as typed; the last
	// comes from the file system, with "cfg/" in front.
	const Case cases[] = {
		{"pipe.cfg", "exec: couldn't exec pipe.cfg: is not a regular file"},
		{"folder.cfg", "exec: couldn't exec folder.cfg: is a directory"},
		{"huge.cfg", "exec: couldn't exec huge.cfg: is larger than the limit of 64 MiB"},
		{"zero.cfg", "File system: \"cfg/zero.cfg\" refused: names must stay inside the game directory"},
	};
	std::vector<std::string> args = {"-game", "game"};
	// All the scripts go into one run, so each refusal also has to leave the console able to take
	// the next.
	for (const Case &c : cases)
		args.insert(args.end(), {"+exec", c.m_pszScript});
	args.push_back("+echo after");
	testsupport::ProcessResult result = Host(args);
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	for (const Case &c : cases)
		EXPECT_EQ(testsupport::LinesWith(result.m_Output, c.m_pszLine).size(), 1u) << c.m_pszScript << "\n" << result.m_Output;
	// The echoed line itself: paths in the output may hold the word too.
	EXPECT_EQ(testsupport::CountOf(result.m_Output, "\nafter\n"), 1) << "the console goes on\n" << result.m_Output;
}

// Both ways out are tried for scripts and for levels: the file itself being a link, and a
// directory on the way to it being one.
TEST_F(HostGameFilesTest, LinksLeavingTheGameDirectoryAreNotFollowed)
{
	fs::create_symlink(m_Outside / "leak.cfg", m_Game / "cfg" / "file_link.cfg");
	fs::create_directory_symlink(m_Outside, m_Game / "cfg" / "dir_link");
	fs::create_symlink(m_Outside / "leak.map", m_Game / "maps" / "linked.map");
	fs::create_directory_symlink(m_Outside, m_Game / "maps" / "outer");

	struct Case
	{
		const char *m_pszCommand;
		const char *m_pszArgument;
		// The name as the file system gets it, with directory and extension added: "linked" given
		// to map_check becomes "maps/linked.map".
		const char *m_pszRefusedName;
	};
	const Case cases[] = {
		{"+exec", "file_link.cfg", "cfg/file_link.cfg"},
		{"+exec", "dir_link/leak.cfg", "cfg/dir_link/leak.cfg"},
		{"+map_check", "linked", "maps/linked.map"},
		{"+map_check", "outer/leak", "maps/outer/leak.map"},
	};
	std::vector<std::string> args = {"-game", "game"};
	for (const Case &c : cases)
		args.insert(args.end(), {c.m_pszCommand, c.m_pszArgument});
	testsupport::ProcessResult result = Host(args);
	// The failed +exec commands alone would leave 0, as in the test before; the 1 comes from
	// map_check.
	EXPECT_EQ(result.m_nExitCode, 1) << "a level that cannot be read fails map_check\n" << result.m_Output;
	for (const Case &c : cases)
	{
		const std::string line =
			"File system: \"" + std::string(c.m_pszRefusedName) + "\" refused: names must stay inside the game directory";
		EXPECT_EQ(testsupport::LinesWith(result.m_Output, line).size(), 1u) << c.m_pszArgument << "\n" << result.m_Output;
	}
	// Neither file's text may show up, not even quoted in an error. "leaked" is not part of the
	// name "leak.cfg", so the refusal lines can't set this off.
	EXPECT_EQ(result.m_Output.find("leaked"), std::string::npos) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("worldspawn"), std::string::npos) << result.m_Output;
}

// The same script is reached once through a file link and once through a directory link, hence two
// lines of "kept ran". This keeps the rule to where a link leads, so refusing every link would
// fail here.
TEST_F(HostGameFilesTest, LinksThatStayInsideAreFollowed)
{
	fs::create_symlink(m_Game / "scripts" / "kept.cfg", m_Game / "cfg" / "file_link.cfg");
	fs::create_directory_symlink(m_Game / "scripts", m_Game / "cfg" / "dir_link");
	testsupport::ProcessResult result =
		Host({"-game", "game", "+exec", "file_link.cfg", "+exec", "dir_link/kept.cfg"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, "kept ran").size(), 2u) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("refused"), std::string::npos) << result.m_Output;
}

// Unlike a failed +exec, a script of -exec that cannot be read ends the run with 1, so each case
// needs a host process of its own.
TEST_F(HostGameFilesTest, ExecScriptOfTheCommandLineIsAPlainFileInsideTheGameDirectory)
{
	ASSERT_EQ(mkfifo((m_Dir.Path() / "game" / "pipe.txt").c_str(), 0600), 0);
	// The file lies right beside "game", so "../outside.txt" does name an existing file: its
	// refusal comes from where it is, not from its absence.
	std::ofstream(m_Dir.Path() / "outside.txt") << "echo outside ran\n";
	fs::create_symlink(m_Dir.Path() / "outside.txt", m_Dir.Path() / "game" / "outside_link.txt");
	struct Case
	{
		const char *m_pszPath;
		const char *m_pszLine;
	};
	// Paths inside the directory get the reason for their kind. The three that lead outside, by
	// absolute path, by ".." or by a link, share one message that does not tell whether the file
	// exists.
	const Case cases[] = {
		{"pipe.txt", "vantira: cannot read script \"pipe.txt\": is not a regular file"},
		{"cfg", "vantira: cannot read script \"cfg\": is a directory"},
		{"/dev/zero", "vantira: cannot read script \"/dev/zero\": not found inside the game directory"},
		{"../outside.txt", "vantira: cannot read script \"../outside.txt\": not found inside the game directory"},
		{"outside_link.txt", "vantira: cannot read script \"outside_link.txt\": not found inside the game directory"},
	};
	for (const Case &c : cases)
	{
		testsupport::ProcessResult result = Host({"-game", "game", "-exec", c.m_pszPath});
		EXPECT_EQ(result.m_nExitCode, 1) << c.m_pszPath;
		EXPECT_EQ(testsupport::LinesWith(result.m_Output, c.m_pszLine).size(), 1u) << c.m_pszPath << "\n" << result.m_Output;
		EXPECT_EQ(result.m_Output.find("outside ran"), std::string::npos) << c.m_pszPath;
	}
}

// One file whose size, taken when it is opened, may be more than the bytes a
// read then gets: a file cut short by another program between the two.
class CShrinkingGameFileSystem final : public IQFileSystem
{
public:
	CShrinkingGameFileSystem(std::string contents, int64_t nSizeWhenOpened)
		: m_Contents(std::move(contents)), m_nSizeWhenOpened(nSizeWhenOpened)
	{
	}

	// Gives at most what the contents hold, whatever was asked: 17 bytes wanted of a 16-byte text
	// return 16. No position is kept, so a second read would start from the first byte again.
	int Read(void *pOutput, int size, FileHandle_t) override
	{
		const int nRead = std::min(size, static_cast<int>(m_Contents.size()));
		std::copy_n(m_Contents.data(), nRead, static_cast<char *>(pOutput));
		return nRead;
	}
	int Write(const void *, int, FileHandle_t) override { return 0; }
	// Any name opens. The object's own address serves as a handle that is not null; the other
	// methods ignore the handle they are given.
	FileHandle_t Open(const char *, const char *, const char *) override { return this; }
	void Close(FileHandle_t) override {}
	void Seek(FileHandle_t, int64_t, FileSystemSeek_t) override {}
	int64_t Tell(FileHandle_t) override { return 0; }
	// Both Size methods give the size set by the test, not the length of the contents; the gap
	// between that and what Read returns is the whole point of the class.
	int64_t Size(FileHandle_t) override { return m_nSizeWhenOpened; }
	int64_t Size(const char *, const char *) override { return m_nSizeWhenOpened; }
	void Flush(FileHandle_t) override {}
	bool FileExists(const char *, const char *) override { return true; }
	long GetFileTime(const char *, const char *) override { return 0; }
	bool SetGameDirectory(const char *) override { return true; }
	bool AddSearchPath(const char *, const char *) override { return true; }
	void RemoveAllSearchPaths() override {}
	void RemoveFile(const char *, const char *) override {}
	void CreateDirHierarchy(const char *, const char *) override {}
	bool IsDirectory(const char *, const char *) override { return false; }
	const char *FindFirst(const char *, FileFindHandle_t *, const char *) override { return nullptr; }
	const char *FindNext(FileFindHandle_t) override { return nullptr; }
	bool FindIsDirectory(FileFindHandle_t) override { return false; }
	void FindClose(FileFindHandle_t) override {}
	const char *RelativePathToFullPath(const char *, const char *, char *, int) override { return nullptr; }
	char *ReadLine(char *, int, FileHandle_t) override { return nullptr; }
	bool EndOfFile(FileHandle_t) override { return true; }
	bool IsFileWritable(const char *, const char *) override { return false; }
	bool SetFileWritable(const char *, bool, const char *) override { return false; }
	FileNameHandle_t FindOrAddFileName(const char *) override { return nullptr; }
	bool String(FileNameHandle_t, char *, int) override { return false; }
	bool IsOk(FileHandle_t) override { return true; }
	bool RenameFile(const char *, const char *, const char *) override { return false; }

private:
	std::string m_Contents;
	int64_t m_nSizeWhenOpened;
};

TEST(GameFileReadTest, AFileReadShortOfItsSizeIsRefused)
{
	const std::string script = "echo first\nquit\n";
	struct Case
	{
		int64_t m_nSizeWhenOpened;
		bool m_bRead;
		const char *m_pszText;
		const char *m_pszReason;
	};
	// The script is 16 bytes long, so the sizes are 16, 17 and 4,112: an exact fit, the smallest
	// shortfall and a large one.
	const Case cases[] = {
		{static_cast<int64_t>(script.size()), true, "echo first\nquit\n", ""},
		{static_cast<int64_t>(script.size()) + 1, false, "", "could not be read whole"},
		{static_cast<int64_t>(script.size()) + 4096, false, "", "could not be read whole"},
	};
	for (const Case &c : cases)
	{
		CShrinkingGameFileSystem fileSystem(script, c.m_nSizeWhenOpened);
		// Old text is put in on purpose: a success has to replace it rather than append to it, and
		// a refusal has to leave the string empty, with neither the old text nor the part that was
		// read.
		std::string text = "left from before";
		std::string reason;
		EXPECT_EQ(ReadGameFile(&fileSystem, "cfg/cut.cfg", text, reason), c.m_bRead) << c.m_nSizeWhenOpened;
		EXPECT_EQ(text, c.m_pszText) << c.m_nSizeWhenOpened;
		EXPECT_EQ(reason, c.m_pszReason) << c.m_nSizeWhenOpened;
	}
}
} // namespace

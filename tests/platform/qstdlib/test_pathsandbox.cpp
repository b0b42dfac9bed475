// The real-path check: names that stay inside a directory once links are followed.
#include "support/tempdir.h"

#include "qstdlib/pathsandbox.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// A name below the directory and whether it stays inside.
struct PathCase_t
{
	// Joined to the directory under test; it may use either slash, and may name something that
	// does not exist.
	const char *m_pszRelative;
	bool m_bInside;
};

// Taking the array by reference lets the compiler deduce N, so the table needs no separate count.
// A failure prints the name that was misjudged.
template <size_t N> void ExpectJudged(const fs::path &root, const PathCase_t (&cases)[N])
{
	for (const PathCase_t &c : cases)
		EXPECT_EQ(Q_RealPathStaysInsideDirectory(root.c_str(), c.m_pszRelative), c.m_bInside) << c.m_pszRelative;
}

TEST(PathSandboxTest, LinksAreJudgedByWhereTheyLead)
{
	testsupport::CTempDir dir;
	const fs::path root = dir.Path() / "root";
	const fs::path outside = dir.Path() / "outside";
	fs::create_directories(root / "sub");
	fs::create_directories(outside);
	std::ofstream(root / "sub" / "file.txt") << "x";
	std::ofstream(outside / "file.txt") << "x";
	fs::create_symlink(outside / "file.txt", root / "out_file");
	fs::create_directory_symlink(outside, root / "out_dir");
	// The target does not exist, but the link still leads outside: creating a file through it
	// would write there.
	fs::create_symlink(outside / "missing.txt", root / "dangling");
	fs::create_directory_symlink(root / "sub", root / "in_dir");
	// A relative link is resolved from its own directory: "root/sub/../in_dir/file.txt" passes
	// through a second link, "in_dir", and ends at "root/sub/file.txt".
	fs::create_symlink("../in_dir/file.txt", root / "sub" / "relative_in");
	// Two steps up from "root/sub" leave the root, so this one ends in "outside".
	fs::create_symlink("../../outside/file.txt", root / "sub" / "relative_out");
	// "root2" begins with the text "root", so a plain comparison of path prefixes would wrongly
	// accept it.
	fs::create_directory_symlink(dir.Path() / "root2", root / "prefix_twin");
	fs::create_directories(dir.Path() / "root2");

	// Names that do not exist yet are judged by the part that does: "in_dir/new/deeper.txt" stays
	// inside, "out_dir/new/deeper.txt" does not.
	const PathCase_t cases[] = {
		{"", true},
		{"sub/file.txt", true},
		{"sub\\file.txt", true},
		{"not/yet/there.txt", true},
		{"in_dir/file.txt", true},
		{"in_dir/new/deeper.txt", true},
		{"sub/relative_in", true},
		{"sub/file.txt/below", true},
		{"out_file", false},
		{"out_dir", false},
		{"out_dir/file.txt", false},
		{"out_dir/new/deeper.txt", false},
		{"dangling", false},
		{"sub/relative_out", false},
		{"prefix_twin/x", false},
		{"../outside/file.txt", false},
		{"/etc/passwd", false},
	};
	ExpectJudged(root, cases);
	EXPECT_FALSE(Q_RealPathStaysInsideDirectory(nullptr, "x"));
	EXPECT_FALSE(Q_RealPathStaysInsideDirectory(root.c_str(), nullptr));
	// A root that does not exist contains nothing, so even a plain name is refused.
	EXPECT_FALSE(Q_RealPathStaysInsideDirectory((dir.Path() / "no_root").c_str(), "x"));
}

// A backslash in the directory's own path is part of a name there, not a
// separator: the names below it are judged by where they lead all the same.
TEST(PathSandboxTest, DirectoryWhoseNameHoldsABackslash)
{
	testsupport::CTempDir dir;
	// One directory named "game\dir" on a POSIX system. Turning its backslash into a slash would
	// look for "game/dir", which is not there.
	const fs::path root = dir.Path() / "game\\dir";
	const fs::path outside = dir.Path() / "outside";
	fs::create_directories(root / "sub");
	fs::create_directories(outside);
	std::ofstream(root / "sub" / "file.txt") << "x";
	fs::create_directory_symlink(outside, root / "out_dir");

	const PathCase_t cases[] = {
		{"", true},
		{"sub/file.txt", true},
		{"sub\\file.txt", true},
		{"sub/not_yet.txt", true},
		{"new/deeper.txt", true},
		{"out_dir", false},
		{"out_dir/new.txt", false},
	};
	ExpectJudged(root, cases);
}
} // namespace

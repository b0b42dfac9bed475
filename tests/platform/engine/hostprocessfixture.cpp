/*
 * Sets up a minimal game directory, runs the host there as a separate process, and picks values
 * out of the text it prints. SetUp has to write the game's files before Host is called, since the
 * process reads them from its working directory. The parsing functions keep no state: each takes
 * the captured output and reports a missing match through its return value.
 */
#include "hostprocessfixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void HostProcessTest::SetUp()
{
	fs::create_directories(m_Dir.Path() / "game" / "cfg");
	// The unnamed stream closes at the end of the statement, so the text is on disk before any
	// host starts.
	std::ofstream(m_Dir.Path() / "game" / "cfg" / "autoexec.cfg") << "echo startup ran\n";
	// The server does not start without its surface manifest.
	fs::create_directories(m_Dir.Path() / "game" / "scripts");
	std::ofstream(m_Dir.Path() / "game" / "scripts" / "surfaceproperties_manifest.txt")
		<< "\"surfaceproperties_manifest\"\n{\n}\n";
}

testsupport::ProcessResult HostProcessTest::Host(std::vector<std::string> args, const std::string &vantira) const
{
	// The program's path goes in front of its arguments, in this function's own copy of the list.
	args.insert(args.begin(), vantira);
	return testsupport::RunProcess(args, m_Dir.Path().string());
}

std::string HostProcessTest::CopyHostWith(std::initializer_list<const char *> files) const
{
	const fs::path bin = m_Dir.Path() / "bin";
	fs::create_directories(bin);
	// The copy fails if the target exists, so this can be called once per working directory.
	fs::copy_file(testsupport::BinDir() + "/vantira", bin / "vantira");
	for (const char *pszFile : files)
		fs::copy_file(testsupport::BinDir() + "/" + pszFile, bin / pszFile);
	return (bin / "vantira").string();
}

bool ListedOrigin(const std::string &listing, std::initializer_list<std::string> words, Vector &origin)
{
	std::istringstream lines(listing);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t open = line.find('(');
		if (open == std::string::npos)
			continue;
		// The added blank lets the last column before the bracket match as a whole word too.
		const std::string padded = line.substr(0, open) + " ";
		bool bAll = true;
		for (const std::string &word : words)
			bAll = bAll && padded.find(" " + word + " ") != std::string::npos;
		if (bAll)
			return sscanf(line.c_str() + open, "(%f %f %f)", &origin.x, &origin.y, &origin.z) == 3;
	}
	return false;
}

int FirstTickOf(const std::string &output, const std::string &text)
{
	const size_t at = output.find(text);
	if (at == std::string::npos)
		return -1;
	const size_t lineStart = output.rfind('\n', at);
	// Reading starts at the line's beginning and stops at the first character that is not part of
	// the number.
	return atoi(output.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

std::vector<Vector> OverlayPoints(const std::string &output, const std::string &colour)
{
	std::vector<Vector> points;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t open = line.find('(');
		if (open == std::string::npos || line.find("colour " + colour + ",") == std::string::npos)
			continue;
		Vector point;
		if (sscanf(line.c_str() + open, "(%f %f %f)", &point.x, &point.y, &point.z) == 3)
			points.push_back(point);
	}
	return points;
}

std::string OutputSection(const std::string &output, const std::string &name)
{
	const size_t start = output.find("==" + name + "\n");
	if (start == std::string::npos)
		return "";
	const size_t end = output.find("\n==", start + 1);
	return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

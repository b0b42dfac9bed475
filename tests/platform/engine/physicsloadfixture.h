// PhysicsLoadTest: the host run on a copy of the sample game (saves stay
// outside the sources), with levels of the test's own written into the copy,
// to compare a run that saves and loads on the way with the run that never
// does: the props where each run leaves them and the temporary entities each
// played.
#pragma once

#include "support/hostongame.h"
#include "support/tempdir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

class PhysicsLoadTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(VANTIRA_GAME_DIR, m_GameDir.Path(), std::filesystem::copy_options::recursive);
	}

	// Writes maps/NAME.map of the copy.
	void WriteLevel(const std::string &name, const std::string &text) const
	{
		std::ofstream(m_GameDir.Path() / "maps" / (name + ".map")) << text;
	}

	// The host's output for the commands, given as words of one text.
	std::string Run(const std::string &commands) const
	{
		return testsupport::RunHostOnGame(m_GameDir.Path(), commands).m_Output;
	}

	// The origin text of every "prop_physics" line of an entity listing, in
	// list order (the columns before it hold serials a load renews).
	static std::vector<std::string> PropOriginTexts(const std::string &output)
	{
		std::vector<std::string> origins;
		std::istringstream lines(output);
		std::string line;
		while (std::getline(lines, line))
		{
			const size_t at = line.find(" prop_physics ");
			const size_t open = line.find('(', at == std::string::npos ? line.size() : at);
			const size_t close = line.find(')', open == std::string::npos ? line.size() : open);
			if (close != std::string::npos)
				origins.push_back(line.substr(open, close - open + 1));
		}
		return origins;
	}

	// The first line of each temporary entity in a "te_log" listing (tick,
	// send table, delay, recipients).
	static std::vector<std::string> TempEntityLines(const std::string &output)
	{
		std::vector<std::string> entries;
		std::istringstream lines(output);
		std::string line;
		while (std::getline(lines, line))
		{
			if (line.rfind("  tick ", 0) == 0)
				entries.push_back(line);
		}
		return entries;
	}

	testsupport::CTempDir m_GameDir;
};

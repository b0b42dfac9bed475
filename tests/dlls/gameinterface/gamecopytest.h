// GameCopyTest: runs the host on a copy of the sample game, so that what it
// writes (saves) stays outside the sources, and splits its output into
// sections, each begun by a line "==NAME" (printed with echo).
#pragma once

#include "support/hostongame.h"
#include "support/tempdir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

class GameCopyTest : public ::testing::Test
{
protected:
	using Lines = std::vector<std::string>;

	void SetUp() override
	{
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_GameDir.Path(),
							  std::filesystem::copy_options::recursive);
	}

	// Runs the host with the commands, given as words of one text; the output by section.
	std::map<std::string, Lines> Run(const std::string &commands)
	{
		m_Output = testsupport::RunHostOnGame(m_GameDir.Path(), commands).m_Output;
		std::map<std::string, Lines> sections;
		std::string section;
		std::istringstream stream(m_Output);
		std::string line;
		while (std::getline(stream, line))
		{
			if (line.rfind("==", 0) == 0)
			{
				// A section is there from its first line on, even when nothing follows it.
				section = line.substr(2);
				sections[section];
			}
			else
				sections[section].push_back(line);
		}
		return sections;
	}

	testsupport::CTempDir m_GameDir;
	std::string m_Output;
};

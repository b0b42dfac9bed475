// HostProcessTest: the host executable run as its own process in a fresh working
// directory that holds the game "game", whose startup script echoes "startup ran"
// and whose surface manifest lists no files.
#pragma once

#include "ostrum1/mathlib/vector.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

class HostProcessTest : public ::testing::Test
{
protected:
	void SetUp() override;

	// The host (the built one unless another is named) run with the arguments in
	// the working directory.
	testsupport::ProcessResult Host(std::vector<std::string> args,
									const std::string &vantira = testsupport::BinDir() + "/vantira") const;
	// Copies the built host and the named built files into bin/ of the working
	// directory; returns the path of the copied host.
	std::string CopyHostWith(std::initializer_list<const char *> files) const;

	testsupport::CTempDir m_Dir;
};

// Reads the "entities" listing in a host's output: the origin of the first entity
// whose line holds every one of the words (class or name) as a whole column;
// false when no line matches.
bool ListedOrigin(const std::string &listing, std::initializer_list<std::string> words, Vector &origin);

// The text of the host's output from the line "==NAME" up to the next line
// that starts with "=="; empty when no such line is there.
std::string OutputSection(const std::string &output, const std::string &name);

// The tick that starts the first line of the host's output holding the text;
// -1 when no line holds it.
int FirstTickOf(const std::string &output, const std::string &text);

// The first point of every overlay in an "overlay_list" drawn in the colour
// ("R G B A"), in the listing's order.
std::vector<Vector> OverlayPoints(const std::string &output, const std::string &colour);

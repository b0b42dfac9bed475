/*
 * Holds the table of host options and edits the command line before its readers see it. One edit
 * drops options given a negative value they do not take; the other replaces the whole line by one
 * that prints the help and quits. Both copy the words they keep, then rebuild the command line
 * from pointers into those copies.
 */
#include "engine/host/hostoptions.h"

#include "ostrum0/dbg.h"
#include "qstdlib/commandline.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr HostOption_t HOST_OPTIONS[] = {
	{"-game", "DIR", "The game directory (default \"game\")."},
	{"+COMMAND", "ARGS", "Run a console command after cfg/autoexec.cfg, in the order given."},
	{"-exec", "FILE", "Run a script of the game directory after the \"+\" commands."},
	{"-console", "", "Read console lines typed on the standard input after the scripts."},
	{"-ticks", "N", "Run the level N ticks of 0.015 s, then the \"+\" commands written after it, and end."},
	{"-seconds", "S", "As -ticks, for S seconds of ticks."},
	{"-seed", "N", "Seed every random stream (0 to 4294967295) so that a run repeats."},
	{"-maxplayers", "N", "Player slots, 1 to 32 (default 1)."},
	{"-netdelay", "TICKS", "Delay the snapshots sent to the client by TICKS ticks."},
	{"-netloss", "PERCENT", "Lose that share of the snapshots sent to the client."},
	{"-netseed", "N", "Seed the snapshot losses of -netloss."},
	{"-clientframetime", "SECONDS", "The length of a client frame (default one tick)."},
	{"-width", "W", "The width of the screen the client draws on, 1 to 4096 pixels (default 1024)."},
	{"-height", "H", "The height of the screen the client draws on, 1 to 4096 pixels (default 768)."},
	{"-screenshots", "N", "Write a picture of the frame every N ticks: screenshots/MAP_TICK.png (move_demo_0003)."},
	{"-noclientcommands", "", "Keep the client library's commands from the server."},
	{"-allowdebug", "", "Load libraries built for debugging."},
	{"-help", "", "Print the options and the console commands with their help texts, and end (also --help)."},
};

// An option added to the table above whose value may not be negative must be listed here too, or
// its negative values pass unrefused.
constexpr const char *UNSIGNED_OPTIONS[] = {"-netloss", "-netdelay", "-maxplayers", "-clientframetime",
										   "-seed",	   "-width",	"-height",	  "-screenshots"};

bool IsUnsignedOption(const char *pszWord)
{
	for (const char *pszOption : UNSIGNED_OPTIONS)
	{
		if (Q_stricmp(pszWord, pszOption) == 0)
			return true;
	}
	return false;
}

// True only when the whole word is a number with a leading minus: "-5" and "-0.5" pass, while
// "-width" gives strtod nothing to read and "-5x" leaves an "x" over. A following option is thus
// not mistaken for a value. The test is on the sign, so "-0" counts as negative.
bool IsNegativeNumber(const char *pszWord)
{
	if (pszWord[0] != '-')
		return false;
	char *pszEnd = nullptr;
	strtod(pszWord, &pszEnd);
	return pszEnd != pszWord && *pszEnd == '\0';
}
} // namespace

std::span<const HostOption_t> HostOptions()
{
	return HOST_OPTIONS;
}

void PrintHostOptions()
{
	Msg("Options:\n");
	for (const HostOption_t &option : HOST_OPTIONS)
	{
		const std::string usage = *option.m_pszValue ? std::string(option.m_pszName) + " " + option.m_pszValue
													 : std::string(option.m_pszName);
		// The usage is padded to 28 characters to line up the help texts; the longest now,
		// "-clientframetime SECONDS", takes 24.
		Msg("  %-28s %s\n", usage.c_str(), option.m_pszHelp);
	}
}

bool IsHelpRequested(const CCommandLine &commandLine)
{
	return commandLine.FindParm("-help") || commandLine.FindParm("--help");
}

void UseHelpCommandLine(CCommandLine &commandLine)
{
	// Copies: the command line's own words go when it is made again.
	std::vector<std::string> kept = {commandLine.GetParm(0)};
	if (const char *pszGame = commandLine.ParmValue("-game"))
		kept.insert(kept.end(), {"-game", pszGame});
	// The order matters: "+" commands run as given, so the help is printed before the quit.
	kept.insert(kept.end(), {"+help", "+quit"});
	std::vector<const char *> words;
	for (const std::string &word : kept)
		words.push_back(word.c_str());
	commandLine.CreateCmdLine(static_cast<int>(words.size()), words.data());
}

void RefuseNegativeOptionValues(CCommandLine &commandLine)
{
	std::vector<std::string> kept;
	bool bRefused = false;
	for (int i = 0; i < commandLine.ParmCount(); ++i)
	{
		const char *pszWord = commandLine.GetParm(i);
		const char *pszValue = commandLine.GetParm(i + 1);
		// Word 0 is the program's name and is kept unchecked.
		if (i > 0 && IsUnsignedOption(pszWord) && IsNegativeNumber(pszValue))
		{
			Warning("vantira: %s takes no negative value, not \"%s\"; using its default\n", pszWord, pszValue);
			bRefused = true;
			// Steps over the value as well: in "vantira -width -5 -height 600" the refusal at word
			// 1 moves on to word 3, and "vantira -height 600" is kept.
			++i;
			continue;
		}
		kept.emplace_back(pszWord);
	}
	if (!bRefused)
		return;
	// The pointers are taken only once the list is complete, since a growing vector moves its
	// strings.
	std::vector<const char *> words;
	for (const std::string &word : kept)
		words.push_back(word.c_str());
	commandLine.CreateCmdLine(static_cast<int>(words.size()), words.data());
}

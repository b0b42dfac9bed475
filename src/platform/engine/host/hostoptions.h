// The host's check of numeric options that take no negative value: -netloss,
// -netdelay, -maxplayers, -clientframetime, -seed, -width, -height and
// -screenshots. A negative value looks like an
// option of its own ("-5"), so their readers would find the option without a
// value and take its default in silence. Each such option is refused here with
// one line, before anything reads the command line, and leaves it together
// with its value: the readers then take the default without a word.
//
// Also the list of the host's options with their help texts, which "help" and
// "vantira --help" print.
#pragma once

#include <span>

class CCommandLine;

void RefuseNegativeOptionValues(CCommandLine &commandLine);

struct HostOption_t
{
	// "-ticks", or "+COMMAND" for the commands a command line runs.
	const char *m_pszName;
	// What follows the option ("N"), "" for none.
	const char *m_pszValue;
	const char *m_pszHelp;
};

std::span<const HostOption_t> HostOptions();
// Prints "Options:" and one line per option.
void PrintHostOptions();
// True when the command line asks for the help (-help or --help).
bool IsHelpRequested(const CCommandLine &commandLine);
// Makes the command line one that prints the help and ends: the program, the
// game directory when given, "+help" and "+quit". The libraries still load, so
// that their commands are listed too.
void UseHelpCommandLine(CCommandLine &commandLine);

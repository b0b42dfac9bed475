/*
 * Implements "help" on top of the console service's entry list. With a name it looks up that one
 * entry and prints its full description; without one it prints the host's options and then each
 * group of HELP_GROUPS in table order. PrintGroup walks the whole list once per group, keeps what
 * the group's test accepts, and prints it sorted by name.
 */
#include "engine/console/helpcommand.h"

#include "engine/console/entrydescription.h"
#include "engine/host/hostoptions.h"
#include "engine/services/cvarservice.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The help text on one line: line breaks and runs of spaces become one space.
std::string OneLineHelp(const char *pszHelp)
{
	std::string text;
	for (const char *p = pszHelp; *p; ++p)
	{
		const bool bSpace = *p == '\n' || *p == '\t' || *p == ' ';
		// Drops blanks at the start and after a space already written, so "a", a new line, a tab
		// and "b" come out as "a b".
		if (bSpace && (text.empty() || text.back() == ' '))
			continue;
		text += bSpace ? ' ' : *p;
	}
	// The loop above can leave one space at the end, which is removed here.
	while (!text.empty() && text.back() == ' ')
		text.pop_back();
	return text;
}

// A heading and the test that decides which entries appear under it.
struct HelpGroup_t
{
	const char *m_pszTitle;
	bool (*m_pfnHolds)(const ConCommandBase &entry);
};

// The tests must not overlap, or an entry would be printed twice; a command flagged for both
// libraries is listed with the server's.
constexpr HelpGroup_t HELP_GROUPS[] = {
	{"Host commands",
	 [](const ConCommandBase &entry) {
		 return entry.IsCommand() && !entry.IsFlagSet(FCVAR_SERVER_LIBRARY | FCVAR_CLIENT_LIBRARY);
	 }},
	{"Server library commands",
	 [](const ConCommandBase &entry) { return entry.IsCommand() && entry.IsFlagSet(FCVAR_SERVER_LIBRARY); }},
	{"Client library commands",
	 [](const ConCommandBase &entry) {
		 return entry.IsCommand() && entry.IsFlagSet(FCVAR_CLIENT_LIBRARY) && !entry.IsFlagSet(FCVAR_SERVER_LIBRARY);
	 }},
	{"Variables", [](const ConCommandBase &entry) { return !entry.IsCommand(); }},
};

void PrintGroup(const CCvarService &console, const HelpGroup_t &group)
{
	std::vector<const ConCommandBase *> entries;
	for (const ConCommandBase *pEntry = console.GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
	{
		if (group.m_pfnHolds(*pEntry))
			entries.push_back(pEntry);
	}
	// A group without entries prints no heading either.
	if (entries.empty())
		return;
	std::stable_sort(entries.begin(), entries.end(), [](const ConCommandBase *pA, const ConCommandBase *pB) {
		return Q_stricmp(pA->GetName(), pB->GetName()) < 0;
	});
	Msg("%s:\n", group.m_pszTitle);
	for (const ConCommandBase *pEntry : entries)
		Msg("  %-28s %s\n", pEntry->GetName(), OneLineHelp(pEntry->GetHelpText()).c_str());
}

void Help(const CCvarService &console, const CCommandArgs &args)
{
	if (args.ArgC() >= 2)
	{
		// The name must be that of an entry; searching by part of a name is left to "find", which
		// the message points to.
		const ConCommandBase *pEntry = console.FindEntry(args.Arg(1));
		if (pEntry)
			PrintEntryDescription(*pEntry);
		else
			Msg("help: no command or variable is named \"%s\"; \"find %s\" lists those whose name or help holds "
				"it\n",
				args.Arg(1), args.Arg(1));
		return;
	}
	PrintHostOptions();
	for (const HelpGroup_t &group : HELP_GROUPS)
		PrintGroup(console, group);
	Msg("\"help NAME\" describes one command or variable; \"find TEXT\" lists those whose name or help holds "
		"the text.\n");
}
} // namespace

void RegisterHelpCommand(CCvarService &console)
{
	console.RegisterCommand("help",
							"List the host's options and every console command and variable with its help; "
							"\"help NAME\" describes one.",
							[&console](const CCommandArgs &args) { Help(console, args); });
}

/*
 * Implements the console's built-in commands and registers them with the console service. The
 * listing commands walk the service's linked list of entries through SortedEntries, which copies
 * the pointers into a vector so that sorting leaves the list itself alone. Variables and commands
 * share that list, so code that needs a variable's value tests IsCommand first. Handlers that need
 * the service capture it by reference, so it must outlive the commands registered here.
 */
#include "engine/console/consolecommands.h"

#include "engine/console/entrydescription.h"
#include "engine/console/helpcommand.h"
#include "engine/services/cvarservice.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <vector>

namespace
{
// Every entry of the console, sorted by name.
std::vector<const ConCommandBase *> SortedEntries(const CCvarService &console)
{
	std::vector<const ConCommandBase *> entries;
	for (const ConCommandBase *pEntry = console.GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
		entries.push_back(pEntry);
	// The comparison ignores case; the stable sort keeps names that compare equal in list order.
	std::stable_sort(entries.begin(), entries.end(), [](const ConCommandBase *pA, const ConCommandBase *pB) {
		return Q_stricmp(pA->GetName(), pB->GetName()) < 0;
	});
	return entries;
}

void Echo(const CCommandArgs &args)
{
	// The words are joined again with single spaces, so spacing typed between words is lost while
	// spacing inside quotes survives.
	std::string text;
	for (int i = 1; i < args.ArgC(); ++i)
	{
		if (i > 1)
			text += ' ';
		text += args.Arg(i);
	}
	Msg("%s\n", text.c_str());
}

void Find(const CCvarService &console, const CCommandArgs &args)
{
	if (args.ArgC() < 2)
	{
		Msg("find <text>: list the console entries whose name or help contains the text\n");
		return;
	}
	// Only the first word is searched for; a text with spaces has to be quoted to arrive as one
	// word.
	const char *pszText = args.Arg(1);
	int matches = 0;
	for (const ConCommandBase *pEntry : SortedEntries(console))
	{
		if (Q_stristr(pEntry->GetName(), pszText) || Q_stristr(pEntry->GetHelpText(), pszText))
		{
			PrintEntryDescription(*pEntry);
			++matches;
		}
	}
	if (matches == 0)
		Msg("No console entry matches \"%s\"\n", pszText);
}

void ListVariables(const CCvarService &console)
{
	std::vector<const ConCommandBase *> entries = SortedEntries(console);
	for (const ConCommandBase *pEntry : entries)
	{
		// The cast to ConVar is valid only because commands are sorted out first; they show "cmd"
		// in the value column.
		std::string value =
			pEntry->IsCommand() ? "cmd" : EntryValueText(*static_cast<const ConVar *>(pEntry));
		Msg("%-32s : %-12s : %s\n", pEntry->GetName(), value.c_str(), pEntry->GetHelpText());
	}
	Msg("%zu console entries\n", entries.size());
}

void ListCommands(const CCvarService &console)
{
	size_t count = 0;
	for (const ConCommandBase *pEntry : SortedEntries(console))
	{
		// Skipped variables are not counted, so the total is kept by hand rather than taken from
		// the vector's size.
		if (!pEntry->IsCommand())
			continue;
		Msg("%-32s : %s\n", pEntry->GetName(), pEntry->GetHelpText());
		++count;
	}
	Msg("%zu commands\n", count);
}
} // namespace

void RegisterConsoleCommands(CCvarService &console)
{
	console.RegisterCommand("echo", "Print the words after the command.", Echo);
	console.RegisterCommand("exec", "Run a script from the game directory's cfg/.", [&console](const CCommandArgs &args) {
		if (args.ArgC() < 2)
		{
			Msg("exec <filename>: execute a script file\n");
			return;
		}
		console.ExecFile(args.Arg(1));
	});
	console.RegisterCommand("find", "List the console entries whose name or help contains a text.",
							[&console](const CCommandArgs &args) { Find(console, args); });
	console.RegisterCommand("cvarlist", "List every console variable and command with its value.",
							[&console](const CCommandArgs &) { ListVariables(console); });
	console.RegisterCommand("cmdlist", "List the console's commands.",
							[&console](const CCommandArgs &) { ListCommands(console); });
	RegisterHelpCommand(console);
	// One handler serves both names; it only asks the service to quit, and the command itself
	// returns normally.
	auto quit = [&console](const CCommandArgs &) { console.RequestQuit(); };
	console.RegisterCommand("quit", "Leave the host.", quit);
	console.RegisterCommand("exit", "Leave the host.", quit);
}

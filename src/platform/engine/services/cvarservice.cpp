/*
 * Holds the console's variables and commands and runs command lines against them. Entries sit both
 * in a linked list headed by m_pCommands and in the name index m_Names, and registering or
 * unlinking changes the two together. Text passes from the command buffer through Execute to
 * ExecuteCommand, which looks up the first word and then runs a command, prints or sets a
 * variable, or offers an unknown name to the handler before HoldValue. ExecFile puts scripts into
 * the same buffer, so their lines take the same path.
 */
#include "engine/services/cvarservice.h"

#include "engine/console/consolecommands.h"
#include "engine/console/entrydescription.h"
#include "engine/host/gamefiles.h"
#include "engine/level/resourcename.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <utility>

namespace
{
// One run of the buffer, with the runs nested in its commands, may execute this
// many files; a script that execs itself stops here instead of looping for ever.
constexpr int MAX_EXECS_PER_RUN = 256;

void OnDeveloperChanged(ConVar *pVar, const char *)
{
	SetDeveloperLevel(pVar->GetInt());
}

// The engine's own variables that the libraries look up by name.
struct EngineVariable
{
	const char *m_pszName;
	const char *m_pszDefault;
	const char *m_pszHelp;
	FnChangeCallback m_fnChanged;
	// Flags beyond FCVAR_UNLISTED: FCVAR_CLIENT_SETTING sends the value to the server.
	int m_nFlags = 0;
};

constexpr EngineVariable ENGINE_VARIABLES[] = {
	{"developer", "0", "Developer message level: 1 shows developer messages, 2 also the detailed ones.",
	 OnDeveloperChanged},
	{"sv_cheats", "0", "Allow cheat commands and variables.", nullptr},
	{"host_timescale", "1.0", "Speed of game time against real time.", nullptr},
	{"r_drawentities", "1", "Draw entities.", nullptr},
	{"r_drawbrushmodels", "1", "Draw brush models.", nullptr},
	{"r_decals", "2048", "Most decals kept in the world; 0 turns decals off.", nullptr},
	{"snd_mixahead", "0.1", "Seconds of sound mixed ahead of playback.", nullptr},
	{"snd_soundmixer", "Default_Mix", "Name of the sound mixer in use.", nullptr},
	{"dsp_volume", "1.0", "Volume of the sound effects processor.", nullptr},
	{"violence_hblood", "1", "Draw human blood.", nullptr},
	{"violence_ablood", "1", "Draw alien blood.", nullptr},
	{"violence_hgibs", "1", "Show human gibs.", nullptr},
	{"violence_agibs", "1", "Show alien gibs.", nullptr},
	{"english", "1", "1 hears every spoken line's own sound; 0 the combined sound of a captioned group.", nullptr,
	 FCVAR_CLIENT_SETTING},
};

// The value of "name value" or of "name several words".
const char *ValueOf(const CCommandArgs &args)
{
	return args.ArgC() == 2 ? args.Arg(1) : args.ArgS();
}
} // namespace

CCvarService::CCvarService()
{
	// The variables come first because this call sets m_pCheats, which the cheat check reads
	// without testing for null.
	RegisterEngineVariables();
	RegisterConsoleCommands(*this);
}

CCvarService::~CCvarService() = default;

void CCvarService::RegisterEngineVariables()
{
	for (const EngineVariable &variable : ENGINE_VARIABLES)
	{
		m_EngineVariables.push_back(std::make_unique<ConVar>(variable.m_pszName, variable.m_pszDefault,
															 FCVAR_UNLISTED | variable.m_nFlags, variable.m_pszHelp,
															 variable.m_fnChanged));
		RegisterConCommandBase(m_EngineVariables.back().get());
	}
	m_pCheats = FindVar("sv_cheats");
}

// The newest entry goes to the head of the list and to the front of its bucket, so both keep one
// order. Both hold plain pointers, so an entry must be unlinked before it is destroyed.
void CCvarService::RegisterConCommandBase(ConCommandBase *pEntry)
{
	pEntry->SetNextEntry(m_pCommands);
	m_pCommands = pEntry;
	m_Names.Add(pEntry);
}

// The text stays owned by m_HeldValues, so the pointer does not outlast a change to that value.
// Reading a value does not remove it.
const char *CCvarService::GetHeldValue(const char *pszName) const
{
	auto it = m_HeldValues.find(pszName);
	return it == m_HeldValues.end() ? nullptr : it->second.c_str();
}

ConVar *CCvarService::FindVar(const char *pszName) const
{
	ConCommandBase *pEntry = FindEntry(pszName);
	return pEntry && !pEntry->IsCommand() ? static_cast<ConVar *>(pEntry) : nullptr;
}

ConCommandBase *CCvarService::FindEntry(const char *pszName) const
{
	// Of a name both game libraries define, the server's entry is the console's.
	const CConsoleNameIndex::Entries *pCandidates = m_Names.Candidates(pszName);
	if (!pCandidates)
		return nullptr;
	ConCommandBase *pFound = nullptr;
	for (ConCommandBase *pEntry : *pCandidates)
	{
		if (Q_stricmp(pEntry->GetName(), pszName) != 0)
			continue;
		if (pEntry->IsFlagSet(FCVAR_SERVER_LIBRARY))
			return pEntry;
		// Without a server entry the first match wins, which is the most recently registered one.
		if (!pFound)
			pFound = pEntry;
	}
	return pFound;
}

// The next entry is read before unlinking, which clears that link. pPrevious stays put after a
// removal so that neighbours can go in one pass: taking B and C out of A, B, C, D links A to C and
// then A to D.
template <typename Predicate> void CCvarService::UnlinkWhere(Predicate shouldUnlink)
{
	ConCommandBase *pPrevious = nullptr;
	ConCommandBase *pEntry = m_pCommands;
	while (pEntry)
	{
		ConCommandBase *pNext = pEntry->GetNextEntry();
		if (shouldUnlink(*pEntry))
		{
			if (pPrevious)
				pPrevious->SetNextEntry(pNext);
			else
				m_pCommands = pNext;
			pEntry->SetNextEntry(nullptr);
			m_Names.Remove(pEntry);
		}
		else
		{
			pPrevious = pEntry;
		}
		pEntry = pNext;
	}
}

void CCvarService::UnlinkFlagged(int flags)
{
	UnlinkWhere([flags](const ConCommandBase &entry) { return entry.IsFlagSet(flags); });
}

void CCvarService::RegisterCommand(const std::string &name, const std::string &help, CommandHandler handler,
								   int flags)
{
	auto replaced = std::find_if(m_HostCommands.begin(), m_HostCommands.end(), [&name](const auto &pCommand) {
		return Q_stricmp(pCommand->GetName(), name.c_str()) == 0;
	});
	if (replaced != m_HostCommands.end())
	{
		const CHostCommand *pOld = replaced->get();
		// The old command must leave the list and the index before erase destroys it, since the
		// index reads its name to find the bucket.
		UnlinkWhere([pOld](const ConCommandBase &entry) { return &entry == pOld; });
		m_HostCommands.erase(replaced);
	}
	m_HostCommands.push_back(std::make_unique<CHostCommand>(*this, name.c_str(), help.c_str(), flags, std::move(handler)));
	RegisterConCommandBase(m_HostCommands.back().get());
}

bool CCvarService::HasCommand(const std::string &name) const
{
	const ConCommandBase *pEntry = FindEntry(name.c_str());
	return pEntry && pEntry->IsCommand();
}

void CCvarService::Execute()
{
	// A command may run the buffer again; the scripts it runs count towards the
	// limit of the outermost run.
	if (m_nExecuteDepth++ == 0)
		m_nExecsThisRun = 0;
	std::string command;
	// The quit flag is tested before each command, so the lines after a quit are not run.
	while (!m_bQuit && m_Buffer.DequeueCommand(command))
		ExecuteCommand(command);
	--m_nExecuteDepth;
}

// Runs the text before anything already waiting, by setting the waiting buffer aside. Scripts the
// text executes land in the temporary buffer and so also come first. Whatever a quit leaves there
// is dropped when the buffers are swapped back.
void CCvarService::ExecuteAhead(const std::string &text)
{
	CCommandBuffer waiting;
	std::swap(waiting, m_Buffer);
	m_Buffer.AddText(text);
	Execute();
	std::swap(waiting, m_Buffer);
}

void CCvarService::ExecuteCommand(const std::string &line)
{
	CCommandArgs args(line);
	if (args.ArgC() == 0)
		return;
	ConCommandBase *pEntry = FindEntry(args.Arg(0));
	if (!pEntry)
	{
		if (!m_UnknownCommandHandler || !m_UnknownCommandHandler(args))
			HoldValue(args);
		return;
	}
	if (pEntry->IsCommand())
	{
		RunCommand(*static_cast<ConCommand *>(pEntry), args);
		return;
	}
	if (args.ArgC() == 1)
	{
		PrintEntryDescription(*pEntry);
		return;
	}
	SetVariable(*pEntry, args);
}

// Only commands of the server library run here; variables and other names go to unhandled, which
// can read the words through m_pCommandArgs. The outer pointer is put back afterwards because args
// ends with this call.
void CCvarService::ExecuteClientLine(const std::string &line, const std::function<void()> &unhandled)
{
	CCommandArgs args(line);
	if (args.ArgC() == 0)
		return;
	ConCommandBase *pEntry = FindEntry(args.Arg(0));
	if (pEntry && pEntry->IsCommand() && pEntry->IsFlagSet(FCVAR_SERVER_LIBRARY))
	{
		RunCommand(*static_cast<ConCommand *>(pEntry), args);
		return;
	}
	const CCommandArgs *pOuterArgs = m_pCommandArgs;
	m_pCommandArgs = &args;
	unhandled();
	m_pCommandArgs = pOuterArgs;
}

bool CCvarService::RefusedAsCheat(const ConCommandBase &entry) const
{
	if (!entry.IsFlagSet(FCVAR_CHEAT) || m_pCheats->GetBool())
		return false;
	Msg("Can't use cheat \"%s\" while sv_cheats is 0\n", entry.GetName());
	return true;
}

void CCvarService::RunCommand(ConCommand &command, const CCommandArgs &args)
{
	if (RefusedAsCheat(command))
		return;
	// A command may run further command lines; each sees its own words.
	RunWithArgs(args, [&command] { command.Dispatch(); });
}

void CCvarService::SetVariable(const ConCommandBase &first, const CCommandArgs &args)
{
	if (RefusedAsCheat(first))
		return;
	// Both game libraries may define a variable of one name: the server's entry
	// takes the value (the client's copy of a shared value follows it). Copies
	// that are no library's all take it.
	const char *pszValue = ValueOf(args);
	// The copies are gathered before one is set, because setting a value can run a change
	// callback, and a callback that registered or unlinked an entry would alter the bucket during
	// the walk.
	std::vector<ConVar *> copies;
	ConVar *pServerCopy = nullptr;
	const CConsoleNameIndex::Entries *pCandidates = m_Names.Candidates(first.GetName());
	if (!pCandidates)
		return;
	for (ConCommandBase *pEntry : *pCandidates)
	{
		if (pEntry->IsCommand() || Q_stricmp(pEntry->GetName(), first.GetName()) != 0)
			continue;
		copies.push_back(static_cast<ConVar *>(pEntry));
		if (pEntry->IsFlagSet(FCVAR_SERVER_LIBRARY))
			pServerCopy = copies.back();
	}
	if (pServerCopy)
		copies.assign(1, pServerCopy);
	for (ConVar *pCopy : copies)
		pCopy->SetValueString(pszValue);
}

void CCvarService::HoldValue(const CCommandArgs &args)
{
	// Only a name with one value is kept: "foo 1" is held under foo, while "foo" or "foo 1 2" is
	// just reported. A later value replaces the earlier one.
	if (args.ArgC() != 2)
	{
		Msg("Unknown command \"%s\"\n", args.Arg(0));
		return;
	}
	m_HeldValues[args.Arg(0)] = args.Arg(1);
	Msg("Unknown command \"%s\": \"%s\" is kept for a variable of that name\n", args.Arg(0), args.Arg(1));
}

bool CCvarService::ExecFile(const std::string &name)
{
	if (!StaysInsideDirectory(name, true))
	{
		Warning("exec: refusing \"%s\": script names must stay inside cfg/\n", name.c_str());
		return false;
	}
	// Refused names are not counted, but files that cannot be read are. The 256th script of a run
	// is still read and the 257th is turned away.
	if (++m_nExecsThisRun > MAX_EXECS_PER_RUN)
	{
		Warning("exec: more than %d scripts in one run, not running \"%s\"\n", MAX_EXECS_PER_RUN, name.c_str());
		return false;
	}

	std::string fileName = name;
	// "autoexec" is read as cfg/autoexec.cfg, while a name with a dot anywhere, such as "a.txt",
	// is kept as given.
	if (fileName.find('.') == std::string::npos)
		fileName += ".cfg";
	std::string text;
	std::string reason;
	if (!ReadGameFile(m_pFileSystem, "cfg/" + fileName, text, reason))
	{
		Warning("exec: couldn't exec %s: %s\n", fileName.c_str(), reason.c_str());
		return false;
	}
	// The script is only placed in the buffer here; true means its text was read, not that its
	// commands have run.
	m_Buffer.InsertText(text);
	return true;
}

// The macro defines the singleton that HostCvarService returns, under a name joined from the class
// and interface names, so renaming either means changing that function too.
PUBLISH_INTERFACE(CCvarService, IQEngineCvar, QENGINECVAR_INTERFACE_VERSION);

CCvarService &HostCvarService()
{
	return s_CCvarServiceIQEngineCvarSingleton;
}

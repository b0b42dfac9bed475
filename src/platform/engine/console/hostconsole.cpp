#include "engine/console/hostconsole.h"

#include "ostrum0/dbg.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace
{
// One run of the buffer may execute this many files; a script that execs itself
// stops here instead of looping for ever.
constexpr int MAX_EXECS_PER_RUN = 256;

std::string Lower(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(),
				   [](unsigned char c) { return static_cast<char>(tolower(c)); });
	return text;
}

// Script names stay inside cfg/: no absolute names, no "..", no drive letters.
bool IsSafeScriptName(const std::string &name)
{
	if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
		return false;
	std::string normalised = name;
	std::replace(normalised.begin(), normalised.end(), '\\', '/');
	std::stringstream parts(normalised);
	std::string part;
	while (std::getline(parts, part, '/'))
	{
		if (part == "..")
			return false;
	}
	return true;
}
} // namespace

CHostConsole::CHostConsole()
{
	RegisterBuiltins();
}

void CHostConsole::RegisterCommand(const std::string &name, const std::string &help, CommandHandler handler)
{
	m_Commands[Lower(name)] = {help, std::move(handler)};
}

bool CHostConsole::HasCommand(const std::string &name) const
{
	return m_Commands.count(Lower(name)) != 0;
}

void CHostConsole::Execute()
{
	m_nExecsThisRun = 0;
	std::string command;
	while (!m_bQuit && m_Buffer.DequeueCommand(command))
		ExecuteCommand(command);
}

void CHostConsole::ExecuteCommand(const std::string &line)
{
	CCommandArgs args(line);
	if (args.ArgC() == 0)
		return;
	auto it = m_Commands.find(Lower(args.Arg(0)));
	if (it == m_Commands.end())
	{
		Msg("Unknown command \"%s\"\n", args.Arg(0));
		return;
	}
	it->second.m_Handler(args);
}

bool CHostConsole::ExecFile(const std::string &name)
{
	if (!IsSafeScriptName(name))
	{
		Warning("exec: refusing \"%s\": script names must stay inside cfg/\n", name.c_str());
		return false;
	}
	if (++m_nExecsThisRun > MAX_EXECS_PER_RUN)
	{
		Warning("exec: more than %d scripts in one run, not running \"%s\"\n", MAX_EXECS_PER_RUN, name.c_str());
		return false;
	}

	std::string fileName = name;
	if (fileName.find('.') == std::string::npos)
		fileName += ".cfg";
	std::ifstream file(m_GameDir + "/cfg/" + fileName, std::ios::binary);
	if (!file)
	{
		Warning("exec: couldn't exec %s\n", fileName.c_str());
		return false;
	}
	std::stringstream text;
	text << file.rdbuf();
	m_Buffer.InsertText(text.str());
	return true;
}

void CHostConsole::RegisterBuiltins()
{
	RegisterCommand("echo", "Print the words after the command.", [](const CCommandArgs &args) {
		std::string text;
		for (int i = 1; i < args.ArgC(); ++i)
			text += (i > 1 ? " " : "") + std::string(args.Arg(i));
		Msg("%s\n", text.c_str());
	});
	RegisterCommand("exec", "Run a script from the game directory's cfg/.", [this](const CCommandArgs &args) {
		if (args.ArgC() < 2)
		{
			Msg("exec <filename>: execute a script file\n");
			return;
		}
		ExecFile(args.Arg(1));
	});
	auto quit = [this](const CCommandArgs &) { m_bQuit = true; };
	RegisterCommand("quit", "Leave the host.", quit);
	RegisterCommand("exit", "Leave the host.", quit);
	RegisterCommand("cmdlist", "List the console's commands.", [this](const CCommandArgs &) {
		for (const auto &[name, command] : m_Commands)
			Msg("%-24s : %s\n", name.c_str(), command.m_Help.c_str());
		Msg("%zu commands\n", m_Commands.size());
	});
}

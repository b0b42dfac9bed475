// CHostConsole: the host's console. It keeps the host's commands by name, runs
// the command buffer one command at a time and executes script files from the
// game directory's "cfg/".
#pragma once

#include "engine/console/commandargs.h"
#include "engine/console/commandbuffer.h"

#include <functional>
#include <map>
#include <string>

class CHostConsole
{
public:
	using CommandHandler = std::function<void(const CCommandArgs &args)>;

	CHostConsole();

	// The directory whose "cfg/" holds the files "exec" runs.
	void SetGameDir(const std::string &gameDir) { m_GameDir = gameDir; }

	void RegisterCommand(const std::string &name, const std::string &help, CommandHandler handler);
	bool HasCommand(const std::string &name) const;

	void AddText(const std::string &text) { m_Buffer.AddText(text); }
	// Runs waiting commands until the buffer is empty or "quit" was given.
	void Execute();
	// Runs one command line at once, without the buffer.
	void ExecuteCommand(const std::string &line);
	// Puts the text of cfg/NAME (".cfg" added when missing) in front of the
	// buffer; false with a message when the file is refused or cannot be read.
	bool ExecFile(const std::string &name);

	bool IsQuitRequested() const { return m_bQuit; }

private:
	struct Command
	{
		std::string m_Help;
		CommandHandler m_Handler;
	};

	void RegisterBuiltins();

	std::string m_GameDir;
	CCommandBuffer m_Buffer;
	std::map<std::string, Command> m_Commands;
	int m_nExecsThisRun = 0;
	bool m_bQuit = false;
};

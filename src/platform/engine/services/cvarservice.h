// CCvarService: the engine's console service "QEngineCvar002" and the host's one
// console. It chains the libraries' entries into its own list, holds values set
// for names no entry has yet, runs the command buffer and hands each command line
// to the entry it names.
#pragma once

#include "engine/console/commandargs.h"
#include "engine/console/commandbuffer.h"
#include "engine/console/hostcommand.h"
#include "engine/services/consolenameindex.h"
#include "interfaces/iqenginecvar.h"
#include "qstdlib/caseinsensitiveless.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class IQFileSystem;

class CCvarService final : public IQEngineCvar
{
public:
	using CommandHandler = CHostCommand::Handler;

	CCvarService();
	~CCvarService();
	CCvarService(const CCvarService &) = delete;
	CCvarService &operator=(const CCvarService &) = delete;

	void RegisterConCommandBase(ConCommandBase *pEntry) override;
	const char *GetHeldValue(const char *pszName) const override;
	ConVar *FindVar(const char *pszName) const override;

	// The console's list, the most recently registered entry first.
	ConCommandBase *GetCommands() const { return m_pCommands; }
	// The entry of that name without regard to case (the server library's of a
	// name both libraries define, else the newest), or null.
	ConCommandBase *FindEntry(const char *pszName) const;
	// Forgets every entry whose flags share a bit with the given ones; the host
	// drops a library's entries this way before unloading it.
	void UnlinkFlagged(int flags);

	// Adds a command of the host; one registered before under the same name is replaced.
	void RegisterCommand(const std::string &name, const std::string &help, CommandHandler handler,
						 int flags = FCVAR_NONE);
	bool HasCommand(const std::string &name) const;

	// The file system whose "cfg/" holds the files "exec" runs (null: none).
	void SetFileSystem(IQFileSystem *pFileSystem) { m_pFileSystem = pFileSystem; }
	void AddText(const std::string &text) { m_Buffer.AddText(text); }
	// Runs waiting commands until the buffer is empty or "quit" was given. A
	// command may call it again; the limit on scripts run holds for the whole.
	void Execute();
	// Runs the text, and every script it runs, to its end now, ahead of the
	// commands already waiting, which go on waiting.
	void ExecuteAhead(const std::string &text);
	bool IsExecuting() const { return m_nExecuteDepth > 0; }
	// Runs one command line at once, without the buffer: a command with its words,
	// "name value" sets a variable, "name" alone describes it.
	void ExecuteCommand(const std::string &line);
	// Runs a line a client sent, as an engine does: a command the server library
	// registered runs with the line's words; any other line goes to unhandled,
	// with the line's words as the current arguments. Nothing for an empty line.
	void ExecuteClientLine(const std::string &line, const std::function<void()> &unhandled);
	// Offered a line whose first word names nothing the console knows; true
	// when it took the line (a connected client's host forwards it to the
	// server), false to keep its value for a variable of that name.
	using UnknownCommandHandler = std::function<bool(const CCommandArgs &)>;
	void SetUnknownCommandHandler(UnknownCommandHandler handler) { m_UnknownCommandHandler = std::move(handler); }
	// Puts the text of cfg/NAME (".cfg" added when missing) in front of the
	// buffer; false with a message when the file is refused or cannot be read.
	bool ExecFile(const std::string &name);
	void RequestQuit() { m_bQuit = true; }
	bool IsQuitRequested() const { return m_bQuit; }

	// The words of the command being dispatched, empty between commands; the
	// engine server's argument operations answer from these.
	const CCommandArgs &CommandArgs() const { return *m_pCommandArgs; }
	// Runs the function as a command given these words (a command the engine
	// hands on, such as a client's command for the server).
	template <typename Function> void RunWithArgs(const CCommandArgs &args, Function function)
	{
		const CCommandArgs *pOuterArgs = m_pCommandArgs;
		m_pCommandArgs = &args;
		function();
		m_pCommandArgs = pOuterArgs;
	}

private:
	void RegisterEngineVariables();
	template <typename Predicate> void UnlinkWhere(Predicate shouldUnlink);
	bool RefusedAsCheat(const ConCommandBase &entry) const;
	void RunCommand(ConCommand &command, const CCommandArgs &args);
	void SetVariable(const ConCommandBase &first, const CCommandArgs &args);
	void HoldValue(const CCommandArgs &args);

	UnknownCommandHandler m_UnknownCommandHandler;
	ConCommandBase *m_pCommands = nullptr;
	// The entries of m_pCommands by name, kept with every link and unlink.
	CConsoleNameIndex m_Names;
	std::vector<std::unique_ptr<ConVar>> m_EngineVariables;
	std::vector<std::unique_ptr<CHostCommand>> m_HostCommands;
	ConVar *m_pCheats = nullptr;
	std::map<std::string, std::string, CaseInsensitiveLess> m_HeldValues;

	IQFileSystem *m_pFileSystem = nullptr;
	CCommandBuffer m_Buffer;
	CCommandArgs m_NoArgs;
	const CCommandArgs *m_pCommandArgs = &m_NoArgs;
	int m_nExecsThisRun = 0;
	// How many runs of the buffer are under way, one inside a command of another.
	int m_nExecuteDepth = 0;
	bool m_bQuit = false;
};

// The host's console service: the object the host's factory hands out as
// "QEngineCvar002".
CCvarService &HostCvarService();

// CHostConsole: the host's view of its console, the console service. The host
// and its services register commands, queue text and run scripts through it.
#pragma once

#include "engine/services/cvarservice.h"

#include <memory>
#include <string>

class CHostConsole
{
public:
	using CommandHandler = CCvarService::CommandHandler;

	// A console with a service of its own.
	CHostConsole();
	// The console of an existing service.
	explicit CHostConsole(CCvarService &service);

	CCvarService &Service() { return m_Service; }

	// The file system whose "cfg/" holds the files "exec" runs.
	void SetFileSystem(IQFileSystem *pFileSystem) { m_Service.SetFileSystem(pFileSystem); }

	void RegisterCommand(const std::string &name, const std::string &help, CommandHandler handler)
	{
		m_Service.RegisterCommand(name, help, std::move(handler));
	}
	// A command that switches a flag: "NAME 1|0" sets it, "NAME" alone prints it.
	void RegisterSwitch(const std::string &name, const std::string &help, bool &bFlag);
	bool HasCommand(const std::string &name) const { return m_Service.HasCommand(name); }

	void AddText(const std::string &text) { m_Service.AddText(text); }
	// Runs waiting commands until the buffer is empty or "quit" was given.
	void Execute() { m_Service.Execute(); }
	// Runs the text and what it runs now, ahead of the waiting commands.
	void ExecuteAhead(const std::string &text) { m_Service.ExecuteAhead(text); }
	bool IsExecuting() const { return m_Service.IsExecuting(); }
	// Runs one command line at once, without the buffer.
	void ExecuteCommand(const std::string &line) { m_Service.ExecuteCommand(line); }
	// Puts the text of cfg/NAME (".cfg" added when missing) in front of the
	// buffer; false with a message when the file is refused or cannot be read.
	bool ExecFile(const std::string &name) { return m_Service.ExecFile(name); }

	bool IsQuitRequested() const { return m_Service.IsQuitRequested(); }

private:
	std::unique_ptr<CCvarService> m_pOwnService;
	CCvarService &m_Service;
};

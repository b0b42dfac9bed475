// CHostCommand: a console command of the host itself. Unlike a library's command
// its handler receives the words of the command line being run.
#pragma once

#include "engine/console/commandargs.h"
#include "ostrum1/convar/convar.h"

#include <functional>

class CCvarService;

class CHostCommand final : public ConCommand
{
public:
	using Handler = std::function<void(const CCommandArgs &args)>;

	// Keeps copies of the texts; the console links the command into its list itself.
	CHostCommand(const CCvarService &console, const char *pszName, const char *pszHelpString, int flags,
				 Handler handler);
	~CHostCommand() override;

	void Dispatch() override;

private:
	const CCvarService &m_Console;
	Handler m_Handler;
};

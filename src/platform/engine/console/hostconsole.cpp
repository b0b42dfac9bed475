/*
 * Builds the console view on its own service or a borrowed one, which must outlive it.
 */
#include "engine/console/hostconsole.h"

#include "ostrum0/dbg.h"

#include <cstdlib>

CHostConsole::CHostConsole() : m_pOwnService(std::make_unique<CCvarService>()), m_Service(*m_pOwnService)
{
}

CHostConsole::CHostConsole(CCvarService &service) : m_Service(service)
{
}

void CHostConsole::RegisterSwitch(const std::string &name, const std::string &help, bool &bFlag)
{
	// The name is copied but the flag is held by reference, so it must outlive the command; atoi
	// turns a word such as "on" into 0.
	RegisterCommand(name, help, [name, &bFlag](const CCommandArgs &args) {
		if (args.ArgC() < 2)
			Msg("%s is %d\n", name.c_str(), bFlag ? 1 : 0);
		else
			bFlag = atoi(args.Arg(1)) != 0;
	});
}

/*
 * Registers a console command that joins its words into one text and hands it to the client's
 * centre print, looking the pointer up at each run, so registration may come before the client
 * sets it.
 */
#include "engine/host/hostcenterprint.h"

#include "cl_dll/hud/panels/icenterprint.h"
#include "engine/console/commandargs.h"
#include "engine/console/hostconsole.h"
#include "ostrum0/dbg.h"

#include <string>

void CHostCenterPrint::RegisterCommands(CHostConsole &console)
{
	console.RegisterCommand("centerprint",
							"centerprint TEXT: shows the words of TEXT across the middle of the screen through the "
							"client's centre print.",
							[this](const CCommandArgs &args)
							{
								if (args.ArgC() < 2)
								{
									Msg("centerprint TEXT: shows the words of TEXT across the middle of the screen\n");
									return;
								}
								if (!m_pCenterPrint)
								{
									Msg("centerprint: the client offers no %s\n", QCENTERPRINT_INTERFACE_VERSION);
									return;
								}
								// The words as the console split them, quotes taken off.
								std::string text = args.Arg(1);
								// Words are joined by single spaces, whatever stood between them:
								// three words a, b and c give "a b c".
								for (int i = 2; i < args.ArgC(); ++i)
									text.append(" ").append(args.Arg(i));
								m_pCenterPrint->Print(text.c_str());
							});
}

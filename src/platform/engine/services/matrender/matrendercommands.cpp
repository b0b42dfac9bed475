/*
 * Registers the console command that runs the render context's restore callbacks and prints how
 * many ran; the context is fetched when the command runs, not at registration.
 */
#include "engine/services/matrender/matrendercommands.h"

#include "engine/console/hostconsole.h"
#include "engine/services/matrender/matrendercontext.h"
#include "ostrum0/dbg.h"

void RegisterMatRenderCommands(CHostConsole &console)
{
	console.RegisterCommand("mat_restore", "Restore the material system's device: run its restore callbacks.",
							[](const CCommandArgs &) {
								const int callbacks = CMatRenderContext::Get().RestoreDevice();
								Msg("mat_restore: device restored, %d restore callbacks run\n", callbacks);
							});
}

// vantira: the headless engine host.

#include "engine/host/enginehost.h"
#include "engine/host/hostoptions.h"
#include "engine/host/hostoutput.h"
#include "qstdlib/commandline.h"

int main(int argc, char **argv)
{
	InstallHostOutput();
	CommandLine()->CreateCmdLine(argc, argv);
	// Before the host's parts read their options.
	RefuseNegativeOptionValues(*CommandLine());
	if (IsHelpRequested(*CommandLine()))
		UseHelpCommandLine(*CommandLine());
	CEngineHost host;
	return host.Run();
}

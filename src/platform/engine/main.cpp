// vantira: the headless engine host.

#include "engine/host/enginehost.h"
#include "engine/host/hostoutput.h"
#include "qstdlib/commandline.h"

int main(int argc, char **argv)
{
	InstallHostOutput();
	CommandLine()->CreateCmdLine(argc, argv);
	CEngineHost host;
	return host.Run();
}

#include "engine/host/hostoutput.h"

#include "ostrum0/dbg.h"
#include "ostrum1/text/controlcharacters.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Every line reaches the terminal here, whatever library printed it and
// wherever its text came from, so this is where control characters are made
// visible: none acts on the terminal.
SpewRetval_t HostSpew(SpewType_t type, const char *pMsg)
{
	const std::string shown = EscapeControlCharacters(pMsg ? pMsg : "");
	switch (type)
	{
	case SPEW_WARNING:
	case SPEW_ASSERT:
		fputs(shown.c_str(), stderr);
		fflush(stderr);
		break;
	case SPEW_ERROR:
		fprintf(stderr, "FATAL ERROR: %s", shown.c_str());
		fflush(stderr);
		break;
	default:
		fputs(shown.c_str(), stdout);
		fflush(stdout);
		break;
	}
	return type == SPEW_ERROR ? SPEW_ABORT : SPEW_CONTINUE;
}

void HostFatalError(const char *)
{
	fflush(stdout);
	std::_Exit(1);
}
} // namespace

void InstallHostOutput()
{
	SpewOutputFunc(HostSpew);
	SetFatalErrorHandler(HostFatalError);
}

#include "engine/host/hostoutput.h"

#include "ostrum0/dbg.h"

#include <cstdio>
#include <cstdlib>

namespace
{
SpewRetval_t HostSpew(SpewType_t type, const char *pMsg)
{
	switch (type)
	{
	case SPEW_WARNING:
	case SPEW_ASSERT:
		fputs(pMsg, stderr);
		fflush(stderr);
		break;
	case SPEW_ERROR:
		fprintf(stderr, "FATAL ERROR: %s", pMsg);
		fflush(stderr);
		break;
	default:
		fputs(pMsg, stdout);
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

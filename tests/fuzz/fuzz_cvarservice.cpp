// Console text run through the console service: any bytes typed or read from a
// script must set, describe, hold and dispatch without fault.
#include "engine/services/cvarservice.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
SpewRetval_t Discard(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

void NoOp()
{
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(Discard);
	ConVar bounded("fz_bounded", "5", FCVAR_UNLISTED, "bounded", true, -10.0f, true, 120.0f);
	ConVar number("fz_number", "1", FCVAR_UNLISTED | FCVAR_NEVER_AS_STRING | FCVAR_CHEAT);
	ConCommand command("fz_command", NoOp, "command", FCVAR_UNLISTED | FCVAR_CHEAT);

	CCvarService console;
	console.RegisterConCommandBase(&bounded);
	console.RegisterConCommandBase(&number);
	console.RegisterConCommandBase(&command);
	console.AddText(std::string(reinterpret_cast<const char *>(pData), size));
	console.Execute();
	SetDeveloperLevel(0);
	return 0;
}

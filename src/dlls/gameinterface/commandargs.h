// The arguments of the console command the engine is running: none without the
// engine, and an empty text past the last one.
#pragma once

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

inline int ArgCount()
{
	return g_pEngineServer ? g_pEngineServer->CommandArgCount() : 0;
}

inline const char *Arg(int i)
{
	const char *pszArg = i < ArgCount() ? g_pEngineServer->CommandArg(i) : nullptr;
	return pszArg ? pszArg : "";
}

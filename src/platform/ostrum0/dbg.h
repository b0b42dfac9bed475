// Console output of the platform: messages, warnings, developer messages and the
// fatal error. Every line goes through one spew hook that the host may replace to
// capture or colour output.
#pragma once

#include "ostrum0/ostrum0_api.h"

enum SpewType_t
{
	SPEW_MESSAGE = 0,
	SPEW_WARNING,
	SPEW_ASSERT,
	SPEW_ERROR,
	SPEW_LOG,

	SPEW_TYPE_COUNT
};

enum SpewRetval_t
{
	SPEW_DEBUGGER = 0,
	SPEW_CONTINUE,
	SPEW_ABORT
};

using SpewOutputFunc_t = SpewRetval_t (*)(SpewType_t type, const char *pMsg);

// Installs the spew hook; null restores the default (messages to stdout, the rest to stderr).
OSTRUM0_API void SpewOutputFunc(SpewOutputFunc_t func);
OSTRUM0_API SpewOutputFunc_t GetSpewOutputFunc();
OSTRUM0_API SpewRetval_t DefaultSpewFunc(SpewType_t type, const char *pMsg);

OSTRUM0_API void Msg(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);
OSTRUM0_API void Warning(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);
OSTRUM0_API void Log(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);

// Developer messages print only when the developer level is at least their level
// (1 when none is given).
OSTRUM0_API void SetDeveloperLevel(int level);
OSTRUM0_API int GetDeveloperLevel();
OSTRUM0_API void DevMsg(int level, const char *pMsg, ...) OSTRUM0_PRINTF(2, 3);
OSTRUM0_API void DevMsg(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);
OSTRUM0_API void DevWarning(int level, const char *pMsg, ...) OSTRUM0_PRINTF(2, 3);
OSTRUM0_API void DevWarning(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);

// Called by Error after the message is spewed. It may throw or exit; when it
// returns, or when none is installed, the process aborts.
using FatalErrorHandler_t = void (*)(const char *pMsg);
OSTRUM0_API void SetFatalErrorHandler(FatalErrorHandler_t handler);

[[noreturn]] OSTRUM0_API void Error(const char *pMsg, ...) OSTRUM0_PRINTF(1, 2);

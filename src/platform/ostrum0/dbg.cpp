/*
 * Turns printf-style calls into one finished string and passes it to the current spew hook. The
 * developer variants first compare their level with the shared developer level and return before
 * any formatting when it is too low. Error takes the same hook, then the fatal handler, and ends
 * in abort if that handler returns.
 */
#include "ostrum0/dbg.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
SpewOutputFunc_t g_SpewFunc = DefaultSpewFunc;
FatalErrorHandler_t g_FatalHandler = nullptr;
int g_nDeveloperLevel = 0;

std::string FormatV(const char *pMsg, va_list args)
{
	char stackBuf[1024];
	va_list copy;
	// The first vsnprintf consumes its argument list, so it works on a copy and leaves args intact
	// for the second pass.
	va_copy(copy, args);
	int len = vsnprintf(stackBuf, sizeof(stackBuf), pMsg, copy);
	va_end(copy);
	if (len < 0)
		return std::string();
	// vsnprintf reports the length without the terminator: 1023 characters fit the buffer, 1024
	// need the second pass.
	if (static_cast<size_t>(len) < sizeof(stackBuf))
		return std::string(stackBuf, len);
	std::string out(static_cast<size_t>(len), '\0');
	vsnprintf(out.data(), out.size() + 1, pMsg, args);
	return out;
}

void SpewV(SpewType_t type, const char *pMsg, va_list args)
{
	std::string text = FormatV(pMsg, args);
	g_SpewFunc(type, text.c_str());
}
} // namespace

SpewRetval_t DefaultSpewFunc(SpewType_t type, const char *pMsg)
{
	// Flushed after each write, so the text is out even if the process aborts next.
	FILE *out = (type == SPEW_MESSAGE || type == SPEW_LOG) ? stdout : stderr;
	fputs(pMsg, out);
	fflush(out);
	return type == SPEW_ERROR ? SPEW_ABORT : SPEW_CONTINUE;
}

void SpewOutputFunc(SpewOutputFunc_t func)
{
	g_SpewFunc = func ? func : DefaultSpewFunc;
}

SpewOutputFunc_t GetSpewOutputFunc()
{
	return g_SpewFunc;
}

// A macro because va_start must run inside the variadic function itself and name its last fixed
// parameter.
#define SPEW_FORWARD(type, fmt)       \
	do                                \
	{                                 \
		va_list args;                 \
		va_start(args, fmt);          \
		SpewV(type, fmt, args);       \
		va_end(args);                 \
	} while (0)

void Msg(const char *pMsg, ...)
{
	SPEW_FORWARD(SPEW_MESSAGE, pMsg);
}

void Warning(const char *pMsg, ...)
{
	SPEW_FORWARD(SPEW_WARNING, pMsg);
}

void Log(const char *pMsg, ...)
{
	SPEW_FORWARD(SPEW_LOG, pMsg);
}

void SetDeveloperLevel(int level)
{
	g_nDeveloperLevel = level;
}

int GetDeveloperLevel()
{
	return g_nDeveloperLevel;
}

void DevMsg(int level, const char *pMsg, ...)
{
	if (g_nDeveloperLevel < level)
		return;
	SPEW_FORWARD(SPEW_MESSAGE, pMsg);
}

void DevMsg(const char *pMsg, ...)
{
	if (g_nDeveloperLevel < 1)
		return;
	SPEW_FORWARD(SPEW_MESSAGE, pMsg);
}

void DevWarning(int level, const char *pMsg, ...)
{
	if (g_nDeveloperLevel < level)
		return;
	SPEW_FORWARD(SPEW_WARNING, pMsg);
}

void DevWarning(const char *pMsg, ...)
{
	if (g_nDeveloperLevel < 1)
		return;
	SPEW_FORWARD(SPEW_WARNING, pMsg);
}

void SetFatalErrorHandler(FatalErrorHandler_t handler)
{
	g_FatalHandler = handler;
}

void Error(const char *pMsg, ...)
{
	va_list args;
	va_start(args, pMsg);
	std::string text = FormatV(pMsg, args);
	// Closed before the hook and handler run, because the handler may leave by throwing.
	va_end(args);

	g_SpewFunc(SPEW_ERROR, text.c_str());
	if (g_FatalHandler)
		g_FatalHandler(text.c_str());
	std::abort();
}

#undef SPEW_FORWARD

/*
 * Fetches the running command's words from the engine and parses them strictly. Without an engine
 * the count is 0 and every word is "", which both parsers refuse. They write their output only on
 * success, so a caller's preset default survives a refused word.
 */
#include "dlls/entities/testentities/testcommandargs.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

int TestCommandArgCount()
{
	return g_pEngineServer ? g_pEngineServer->CommandArgCount() : 0;
}

const char *TestCommandArg(int i)
{
	return g_pEngineServer && i < TestCommandArgCount() ? g_pEngineServer->CommandArg(i) : "";
}

bool ParseTestInt(const char *pszWord, int &value)
{
	char *pEnd = nullptr;
	// strtol sets errno on overflow but does not clear it, so a stale ERANGE would refuse a good
	// number.
	errno = 0;
	long parsed = strtol(pszWord, &pEnd, 10);
	if (pEnd == pszWord || *pEnd != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
		return false;
	value = static_cast<int>(parsed);
	return true;
}

bool ParseTestFloat(const char *pszWord, float &value)
{
	char *pEnd = nullptr;
	float parsed = strtof(pszWord, &pEnd);
	// Overflow needs no errno here: "1e999" parses to infinity and is refused, as are "inf" and
	// "nan".
	if (pEnd == pszWord || *pEnd != '\0' || !std::isfinite(parsed))
		return false;
	value = parsed;
	return true;
}

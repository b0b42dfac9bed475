/*
 * Guards the engine's command line and clock against a missing engine, and cuts a panel name out
 * of a path.
 */
#include "cl_dll/clientframework/uitest/uitestcommandline.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

namespace uitest
{
int UiTestCommandWords()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

std::string UiTestResourceName(const std::string &file, const char *pszFallback)
{
	const size_t nSlash = file.find_last_of("/\\");
	std::string name = nSlash == std::string::npos ? file : file.substr(nSlash + 1);
	const size_t nDot = name.find_last_of('.');
	// A leading dot is no extension: "ui/.res" gives ".res", "ui/a.b.res" gives "a.b".
	if (nDot != std::string::npos && nDot > 0)
		name.erase(nDot);
	return name.empty() ? pszFallback : name;
}

float UiTestEngineTime()
{
	return g_pEngineClient ? g_pEngineClient->Time() : 0.0f;
}
} // namespace uitest

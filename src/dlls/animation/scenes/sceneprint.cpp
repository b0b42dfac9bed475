/*
 * Prints formatted scene text to the console while scene_print is set, and warns about a missing
 * scene name the first time it comes up.
 */
#include "dlls/animation/scenes/sceneprint.h"

#include "ostrum1/convar/convar.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <unordered_set>

ConVar scene_print("scene_print", "0", 0, "When playing back a scene, print timing and event info to console.");

void ScenePrint(const char *pszFormat, ...)
{
	if (!scene_print.GetBool())
		return;
	char szText[8192];
	va_list args;
	va_start(args, pszFormat);
	vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	Msg("%s", szText);
}

void ScenePrintText(const char *pszText)
{
	// Passing the text through "%s" keeps percent signs in it from being read as formats.
	ScenePrint("%s", pszText ? pszText : "");
}

void ReportMissingScene(const char *pszName)
{
	static std::unordered_set<std::string> s_Reported;
	const std::string name = pszName ? pszName : "";
	// insert().second is true just for a new name.
	if (s_Reported.insert(name).second)
		Warning("Scene '%s' missing!\n", name.c_str());
}

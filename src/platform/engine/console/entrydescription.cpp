/*
 * Turns a console entry into the text shown for it, with numbers and bounds going through one
 * float format so that they read alike.
 */
#include "engine/console/entrydescription.h"

#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdio>

namespace
{
std::string FormatFloat(float flValue)
{
	// %g keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1234567 gives
	// "1.23457e+06".
	char szText[64];
	snprintf(szText, sizeof(szText), "%g", flValue);
	return szText;
}

std::string BoundsText(const ConVar &var)
{
	std::string text;
	// Read only after GetMin or GetMax returns true, so one variable serves both; bounds of 0 and
	// 1 give " min 0 max 1".
	float flBound;
	if (var.GetMin(flBound))
		text += " min " + FormatFloat(flBound);
	if (var.GetMax(flBound))
		text += " max " + FormatFloat(flBound);
	return text;
}
} // namespace

std::string EntryValueText(const ConVar &var)
{
	if (var.IsFlagSet(FCVAR_NEVER_AS_STRING))
		return FormatFloat(var.GetFloat());
	return var.GetString();
}

void PrintEntryDescription(const ConCommandBase &entry)
{
	if (entry.IsCommand())
	{
		Msg("\"%s\" (command)%s\n", entry.GetName(), entry.IsFlagSet(FCVAR_CHEAT) ? " cheat" : "");
	}
	else
	{
		const ConVar &var = static_cast<const ConVar &>(entry);
		Msg("\"%s\" = \"%s\" (default \"%s\")%s%s\n", var.GetName(), EntryValueText(var).c_str(), var.GetDefault(),
			BoundsText(var).c_str(), var.IsFlagSet(FCVAR_CHEAT) ? " cheat" : "");
	}
	if (*entry.GetHelpText())
		Msg(" - %s\n", entry.GetHelpText());
}

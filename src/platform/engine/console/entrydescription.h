// How the console shows an entry: its value, default, bounds and help text.
#pragma once

#include <string>

class ConCommandBase;
class ConVar;

// The value a variable shows on the console; a variable that never keeps its
// text shows its number.
std::string EntryValueText(const ConVar &var);

// Prints the variable's value with its default and bounds, or marks a command,
// and the help text on a second line when there is one.
void PrintEntryDescription(const ConCommandBase &entry);

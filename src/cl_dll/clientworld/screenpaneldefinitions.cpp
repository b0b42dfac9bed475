/*
 * Counts the calls to free the screen panel definitions and reports that count.
 */
#include "cl_dll/clientworld/screenpaneldefinitions.h"

namespace
{
int g_nFrees = 0;
}

void FreeScreenPanelDefinitions()
{
	++g_nFrees;
}

int ScreenPanelDefinitionFrees()
{
	return g_nFrees;
}

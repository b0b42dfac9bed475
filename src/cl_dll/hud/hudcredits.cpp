#include "cl_dll/hud/hudcredits.h"

namespace
{
bool g_bCreditsShowing = false;
}

void SetCreditsShowing(bool bShowing)
{
	g_bCreditsShowing = bShowing;
}

bool AreCreditsShowing()
{
	return g_bCreditsShowing;
}

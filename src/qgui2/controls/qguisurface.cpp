/*
 * Holds the module's single surface pointer, which SetSurface replaces without freeing it.
 */
#include "qgui2/controls/qguisurface.h"

namespace
{
qgui::ISurface *g_pSurface = nullptr;
} // namespace

qgui::ISurface *qgui::surface()
{
	return g_pSurface;
}

void qgui::SetSurface(ISurface *pSurface)
{
	g_pSurface = pSurface;
}

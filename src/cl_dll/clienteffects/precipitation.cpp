/*
 * Keeps one running count, raised by each DrawPrecipitation call and never reset.
 */
#include "cl_dll/clienteffects/precipitation.h"

namespace
{
int g_nPrecipitationDraws = 0;
} // namespace

void DrawPrecipitation()
{
	++g_nPrecipitationDraws;
}

int PrecipitationDrawCount()
{
	return g_nPrecipitationDraws;
}

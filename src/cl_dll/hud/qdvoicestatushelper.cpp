/*
 * Gives each player's name the same mid grey, whatever the entity index.
 */
#include "cl_dll/hud/qdvoicestatushelper.h"

void CQDVoiceStatusHelper::GetPlayerTextColor(int, int color[3])
{
	color[0] = 128;
	color[1] = 128;
	color[2] = 128;
}

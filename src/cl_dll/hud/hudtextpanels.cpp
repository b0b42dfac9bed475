/*
 * Hands out one shared instance of each panel, built on first call.
 */
#include "cl_dll/hud/hudtextpanels.h"

CCenterPrint &CenterPrint()
{
	static CCenterPrint s_CenterPrint;
	return s_CenterPrint;
}

CMessageChars &MessageChars()
{
	static CMessageChars s_MessageChars;
	return s_MessageChars;
}

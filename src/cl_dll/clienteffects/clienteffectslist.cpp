/*
 * Holds the one shared list, built when the accessor is first called.
 */
#include "cl_dll/clienteffects/clienteffectslist.h"

CClientEffectsList &ClientEffectsList()
{
	static CClientEffectsList s_List;
	return s_List;
}


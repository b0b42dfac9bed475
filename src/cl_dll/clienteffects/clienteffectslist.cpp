#include "cl_dll/clienteffects/clienteffectslist.h"

CClientEffectsList &ClientEffectsList()
{
	static CClientEffectsList s_List;
	return s_List;
}

CClientEffectPrecacheSystem &ClientEffectPrecacheSystem()
{
	static CClientEffectPrecacheSystem s_System;
	return s_System;
}

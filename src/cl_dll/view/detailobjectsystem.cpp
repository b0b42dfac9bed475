#include "cl_dll/view/detailobjectsystem.h"

CDetailObjectSystem &DetailObjectSystem()
{
	static CDetailObjectSystem s_System;
	return s_System;
}

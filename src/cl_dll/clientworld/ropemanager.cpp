#include "cl_dll/clientworld/ropemanager.h"

CRopeManager &RopeManager()
{
	static CRopeManager s_Ropes;
	return s_Ropes;
}

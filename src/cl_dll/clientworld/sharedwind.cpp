/*
 * Keeps one wind state, built on first use and reset in place.
 */
#include "cl_dll/clientworld/sharedwind.h"

SharedWindState_t &SharedWindState()
{
	static SharedWindState_t s_State;
	return s_State;
}

void ResetSharedWindState()
{
	SharedWindState() = SharedWindState_t{};
}

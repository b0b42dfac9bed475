// The wind state shared by the client's effects: three integers the level
// start resets to zero.
#pragma once

struct SharedWindState_t
{
	int m_nWindIndex = 0;
	int m_nGustIndex = 0;
	int m_nWindSeed = 0;
};

SharedWindState_t &SharedWindState();
void ResetSharedWindState();

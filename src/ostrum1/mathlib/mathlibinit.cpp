/*
 * Runs the start-up in one pass: the routine table is chosen from the processor's features and the
 * caller's permissions, then the sine and gamma tables are filled.
 */
#include "ostrum1/mathlib/mathlibinit.h"

#include "ostrum1/mathlib/gammatables.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum0/cpu.h"

namespace
{
// Nothing here clears it again.
bool s_bMathlibInitialized = false;
}

void MathLibInit(float gamma, float texGamma, float brightness, int overbright, bool bAllow3DNow, bool bAllowSSE,
				 bool bAllowSSE2, bool bAllowMMX)
{
	SelectMathRoutines(GetCPUInformation().m_nFeatureBits, bAllow3DNow, bAllowSSE, bAllowSSE2, bAllowMMX);
	s_bMathlibInitialized = true;
	BuildSineTable();
	BuildGammaTables(gamma, texGamma, brightness, overbright);
}

bool MathLibInitialized()
{
	return s_bMathlibInitialized;
}

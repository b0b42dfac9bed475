#include "cl_dll/view/beamnoise.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "qstdlib/random.h"

namespace
{
float RandomOffset(float flScale)
{
	return (g_pEngineRandom ? g_pEngineRandom->RandomFloat(-1.0f, 1.0f) : RandomFloat(-1.0f, 1.0f)) * flScale;
}
} // namespace

void FractalNoise(float *pNoise, int nSize, float flScale)
{
	// Each call splits its span in two; the left half is walked in place.
	while (nSize >= 2)
	{
		const int nHalf = nSize / 2;
		pNoise[nHalf] = (pNoise[0] + pNoise[nSize]) * 0.5f + RandomOffset(flScale);
		flScale *= 0.5f;
		if (nHalf > 1)
			FractalNoise(pNoise + nHalf, nHalf, flScale);
		nSize = nHalf;
	}
}

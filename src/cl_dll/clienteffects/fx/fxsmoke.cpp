#include "cl_dll/clienteffects/fx/fxsmoke.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"

void FX_Smoke(const Vector &origin, const QAngle &angles, float scale, int numParticles,
			  const unsigned char *pColor, int alpha)
{
	fxcall_t call;
	call.m_Recipe = "FX_Smoke";
	call.m_vecOrigin = origin;
	call.m_angAngles = angles;
	call.m_Numbers = {{"scale", scale}, {"particles", numParticles}, {"alpha", alpha}};
	if (pColor)
		call.m_Numbers.insert(call.m_Numbers.end(),
							  {{"r", pColor[0]}, {"g", pColor[1]}, {"b", pColor[2]}, {"a", pColor[3]}});
	KeepFxCall(std::move(call));
}

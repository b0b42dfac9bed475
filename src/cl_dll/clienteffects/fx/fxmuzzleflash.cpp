#include "cl_dll/clienteffects/fx/fxmuzzleflash.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"

namespace
{
void KeepMuzzleCall(const char *pszRecipe, const Vector &origin, const QAngle &angles, float scale, int entityIndex)
{
	fxcall_t call;
	call.m_Recipe = pszRecipe;
	call.m_vecOrigin = origin;
	call.m_angAngles = angles;
	call.m_Numbers = {{"scale", scale}, {"entity", entityIndex}};
	KeepFxCall(std::move(call));
}
} // namespace

void FX_MuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex)
{
	KeepMuzzleCall("FX_MuzzleEffect", origin, angles, scale, entityIndex);
}

void FX_GunshipMuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex)
{
	KeepMuzzleCall("FX_GunshipMuzzleEffect", origin, angles, scale, entityIndex);
}

void FX_SparkMuzzleEffect(const Vector &origin, const QAngle &angles, float scale, int entityIndex)
{
	KeepMuzzleCall("FX_SparkMuzzleEffect", origin, angles, scale, entityIndex);
}

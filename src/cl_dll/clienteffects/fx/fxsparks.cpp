#include "cl_dll/clienteffects/fx/fxsparks.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"

void FX_ElectricSpark(const Vector &position, int magnitude, int trailLength, const Vector *pDirection)
{
	fxcall_t call;
	call.m_Recipe = "FX_ElectricSpark";
	call.m_vecOrigin = position;
	call.m_vecDirection = pDirection ? *pDirection : Vector(0.0f, 0.0f, 0.0f);
	call.m_Numbers = {{"magnitude", magnitude}, {"trail length", trailLength}, {"direction given", pDirection ? 1 : 0}};
	KeepFxCall(std::move(call));
}

void FX_MetalSpark(const Vector &position, const Vector &direction, const Vector &surfaceNormal, int scale)
{
	fxcall_t call;
	call.m_Recipe = "FX_MetalSpark";
	call.m_vecOrigin = position;
	call.m_vecDirection = direction;
	call.m_Numbers = {{"normal x", surfaceNormal.x}, {"normal y", surfaceNormal.y}, {"normal z", surfaceNormal.z},
					  {"scale", scale}};
	KeepFxCall(std::move(call));
}

void FX_EnergySplash(const Vector &position, const Vector &normal, bool bExplosive)
{
	fxcall_t call;
	call.m_Recipe = "FX_EnergySplash";
	call.m_vecOrigin = position;
	call.m_vecDirection = normal;
	call.m_Numbers = {{"explosive", bExplosive ? 1 : 0}};
	KeepFxCall(std::move(call));
}

void FX_RicochetSound(const Vector &position)
{
	fxcall_t call;
	call.m_Recipe = "FX_RicochetSound";
	call.m_vecOrigin = position;
	KeepFxCall(std::move(call));
}

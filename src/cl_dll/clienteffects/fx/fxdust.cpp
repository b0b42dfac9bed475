#include "cl_dll/clienteffects/fx/fxdust.h"

#include "cl_dll/clienteffects/fx/fxcalls.h"

void FX_Dust(const Vector &position, const Vector &direction, float size, float speed)
{
	fxcall_t call;
	call.m_Recipe = "FX_Dust";
	call.m_vecOrigin = position;
	call.m_vecDirection = direction;
	call.m_Numbers = {{"size", size}, {"speed", speed}};
	KeepFxCall(std::move(call));
}

/*
 * Answers where the client looks from by trying two sources in the same order in both functions:
 * the renderer's main view, then the local player.
 */
#include "cl_dll/clientframework/util/clientview.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// Without an engine interface there is no player index to look up, so the answer is null. A
// non-null result therefore also proves g_pEngineClient set, which GetClientViewForward relies on.
C_BaseEntity *LocalPlayer()
{
	return g_pEngineClient ? ClientEntityList().GetBaseEntity(g_pEngineClient->GetLocalPlayer()) : nullptr;
}
} // namespace

bool GetClientViewOrigin(Vector &origin)
{
	if (ViewRender().HasCurrentView())
	{
		origin = MainViewOrigin();
		return true;
	}
	C_BaseEntity *pPlayer = LocalPlayer();
	if (!pPlayer)
		return false;
	origin = pPlayer->EyePosition();
	return true;
}

bool GetClientViewForward(Vector &forward)
{
	QAngle angles;
	if (ViewRender().HasCurrentView())
		angles = MainViewAngles();
	else if (LocalPlayer())
		g_pEngineClient->GetViewAngles(angles);
	else
		return false;
	AnglesToVectors(angles, &forward, nullptr, nullptr);
	return true;
}

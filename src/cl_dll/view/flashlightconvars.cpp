/*
 * Defines the flashlight's console variables and holds r_newflashlight at 0 on hardware that
 * cannot project a light. The check runs from the variable's change callback and can also be
 * called directly, which covers a default value that was never changed.
 */
#include "cl_dll/view/flashlightconvars.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "ostrum1/convar/convar.h"

namespace
{
// The lowest hardware support level that projects a light.
constexpr int PROJECTED_FLASHLIGHT_SUPPORT_LEVEL = 70;

void OnNewFlashlightChanged(ConVar *, const char *)
{
	RestrictFlashlightToHardware();
}
} // namespace

ConVar r_newflashlight("r_newflashlight", "1", FCVAR_CHEAT, "", OnNewFlashlightChanged);
ConVar r_flashlightlockposition("r_flashlightlockposition", "0", FCVAR_CHEAT);
ConVar r_flashlightfov("r_flashlightfov", "45.0", FCVAR_CHEAT);
ConVar r_flashlightoffsetx("r_flashlightoffsetx", "10.0", FCVAR_CHEAT);
ConVar r_flashlightoffsety("r_flashlightoffsety", "-20.0", FCVAR_CHEAT);
ConVar r_flashlightoffsetz("r_flashlightoffsetz", "24.0", FCVAR_CHEAT);
ConVar r_flashlightnear("r_flashlightnear", "1.0", FCVAR_CHEAT);
ConVar r_flashlightfar("r_flashlightfar", "750.0", FCVAR_CHEAT);
ConVar r_flashlightconstant("r_flashlightconstant", "0.0", FCVAR_CHEAT);
ConVar r_flashlightlinear("r_flashlightlinear", "100.0", FCVAR_CHEAT);
ConVar r_flashlightquadratic("r_flashlightquadratic", "0.0", FCVAR_CHEAT);
ConVar r_flashlightvisualizetrace("r_flashlightvisualizetrace", "0", FCVAR_CHEAT);

void RestrictFlashlightToHardware()
{
	if (!g_pMaterialSystemHardwareConfig ||
		g_pMaterialSystemHardwareConfig->GetDXSupportLevel() >= PROJECTED_FLASHLIGHT_SUPPORT_LEVEL)
		return;
	// SetValue can bring the change callback back into this function. Testing for non-zero first
	// ends that loop, since the value is 0 by the second entry.
	if (r_newflashlight.GetInt() != 0)
		r_newflashlight.SetValue(0);
}

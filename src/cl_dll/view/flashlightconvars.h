// The flashlight's console variables: which kind of light it is, whether it
// stays put, and the frustum, start offset and fall-off of the projected light.
#pragma once

class ConVar;

// Non-zero: the projected light; zero: the engine's dynamic light.
extern ConVar r_newflashlight;
extern ConVar r_flashlightlockposition;
extern ConVar r_flashlightfov;
extern ConVar r_flashlightoffsetx;
// The light starts this far along the owner's up axis from the eye.
extern ConVar r_flashlightoffsety;
extern ConVar r_flashlightoffsetz;
extern ConVar r_flashlightnear;
// The far plane and the length of the flashlight's trace.
extern ConVar r_flashlightfar;
extern ConVar r_flashlightconstant;
extern ConVar r_flashlightlinear;
extern ConVar r_flashlightquadratic;
extern ConVar r_flashlightvisualizetrace;

// Sets "r_newflashlight" to 0 when the hardware cannot project a light (a
// support level below 70); nothing when no hardware is known.
void RestrictFlashlightToHardware();

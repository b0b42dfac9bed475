// CGlowOverlay: the camera-facing glow sprites (light glows, the sun) drawn
// after each scene. First form: no glow entities exist yet, so the list is
// empty; the scene's calls reach it and are counted.
#pragma once

class CGlowOverlay
{
public:
	// Draws every active glow of the view just drawn.
	static void DrawOverlays();
	// Updates the sky glows' visibility from the sky-box pass of that far z.
	static void UpdateSkyOverlays(float flSkyFarDistance);

	static int DrawOverlaysCount();
	static int UpdateSkyOverlaysCount();
	static float LastSkyFarDistance();
};

// One-call effects of the client: a tracer between two points, the height of
// the water's surface, bubbles rising in a box to it, a puff of smoke sprite
// and the screen shake of shared code. The bubble and smoke sprites are the
// level's common sprites, looked up by the world.
#pragma once

#include "cl_dll/view/vieweffects.h"
#include "ostrum1/mathlib/vector.h"

// Tracer effect flags.
enum
{
	// The tracer whizzes past the listener.
	TRACER_FLAG_WHIZ = 0x1,
	// The tracer starts at an attachment of the entity.
	TRACER_FLAG_USEATTACHMENT = 0x2
};

// Plays the tracer effect (pszCustomTracerType, or "Tracer" when null) from
// start to end for the entity index; attachment -1 for none, velocity 0 for the
// effect's own speed.
void UTIL_Tracer(const Vector &start, const Vector &end, int entIndex, int attachment = -1, float velocity = 0.0f,
				 bool whiz = false, const char *pszCustomTracerType = nullptr);
// The height of the water's surface above the position, searched between the
// two heights on the contents of points: the low one when there is no water
// there, the high one when the water reaches it.
float UTIL_WaterSurfaceHeight(const Vector &position, float flMinZ, float flMaxZ);
// Bubbles in the box rising to the water's surface (searched up to 1024 units
// above the box's middle), to the players who can hear the middle.
void UTIL_Bubbles(const Vector &mins, const Vector &maxs, int count);
// The smoke sprite shown once at the origin, to the players who can see it;
// the frame rate is cut to a whole number.
void UTIL_SpritePuff(const Vector &origin, float scale, float frameRate);
// The screen shake code shared with the server asks for: the server shakes
// the screens of the players in the radius and the client's view takes the
// shake it sends, so nothing happens here.
void ScreenShake(const Vector &center, float amplitude, float frequency, float duration, float radius,
				 ShakeCommand_t command, bool bAirShake);

// The server's view of an animated entity's hitboxes, drawn as debug overlays
// so they can be compared with what the client hits.
#pragma once

class CBaseAnimating;

// Draws each box of the entity's current hitbox set where its bone holds it, for the
// duration (0: this frame), coloured by hit group. A model without hitboxes draws nothing.
void DrawServerHitboxes(CBaseAnimating *pAnimating, float flDuration);

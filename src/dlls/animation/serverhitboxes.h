// The server's view of an animated entity's hitboxes, drawn as debug overlays
// so they can be compared with what the client hits.
#pragma once

class CBaseAnimating;

// Draws the box the entity's current hitbox set fills in the world, for the
// duration (0: this frame). A model without hitboxes draws nothing.
void DrawServerHitboxes(CBaseAnimating *pAnimating, float flDuration);

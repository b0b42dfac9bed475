// The boxes that show a client entity's bounds while it is drawn: its collision
// box, its world-space box and its render box, switched per entity by
// "cl_ent_bbox", "cl_ent_absbox" and "cl_ent_rbox" (or for all by
// "r_drawrenderboxes"), and the entity those commands and "cl_removedecals" choose.
#pragma once

class C_BaseEntity;

// Bits of m_nDebugOverlayFlags.
enum
{
	kDebugOverlayBBox = 0x1,
	kDebugOverlayAbsBox = 0x2,
	kDebugOverlayRenderBox = 0x4
};

// Draws the boxes the entity's bits (and "r_drawrenderboxes") ask for.
void DrawBBoxVisualizations(C_BaseEntity &entity);
// The entity a line from the local player's eyes along its view meets, other
// than the world; null when it meets none.
C_BaseEntity *EntityUnderCrosshair();
// The entity whose index the command's first argument gives, or, without one or
// with -1, the entity under the crosshair.
C_BaseEntity *EntityOfCommandArgument(int argc, const char *pszArgument);

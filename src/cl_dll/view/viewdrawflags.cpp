/*
 * Translates the draw flags of a pass into the engine's world drawing flags, with the full set
 * built on top of the translucent one.
 */
#include "cl_dll/view/viewdrawflags.h"

#include "interfaces/iqenginerenderview.h"

int TranslucentWorldDrawFlagsOf(int nDrawFlags)
{
	int nFlags = 0;
	// Either side of the water also asks for the world itself; VDF_WATER alone does not.
	if (nDrawFlags & VDF_ABOVEWATER)
		nFlags |= WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_WORLD;
	if (nDrawFlags & VDF_UNDERWATER)
		nFlags |= WORLD_DRAW_UNDER_WATER | WORLD_DRAW_WORLD;
	if (nDrawFlags & VDF_WATER)
		nFlags |= WORLD_DRAW_WATER;
	if (nDrawFlags & VDF_CLIP_SKYBOX)
		nFlags |= WORLD_DRAW_CLIP_SKY;
	return nFlags;
}

int WorldDrawFlagsOf(int nDrawFlags)
{
	int nFlags = TranslucentWorldDrawFlagsOf(nDrawFlags);
	if (nDrawFlags & VDF_SKYBOX)
		nFlags |= WORLD_DRAW_SKY;
	if (nDrawFlags & VDF_WORLD_BIT31)
		nFlags |= WORLD_DRAW_PASS_BIT31;
	return nFlags;
}

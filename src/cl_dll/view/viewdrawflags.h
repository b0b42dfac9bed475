// The draw flags of one scene pass (what a pass renders into, clips, clears,
// builds and draws), and the engine's world drawing flags they give.
#pragma once

enum ViewDrawFlags_t
{
	VDF_REFRACTION = 0x1,
	VDF_REFLECTION = 0x2,
	VDF_CLIP_Z = 0x4,
	// With VDF_CLIP_Z: what is above the height is kept (else what is below).
	VDF_CLIP_BELOW = 0x8,
	VDF_UNDERWATER = 0x10,
	VDF_ABOVEWATER = 0x20,
	VDF_WATER = 0x40,
	// A separate view that clears depth; also keeps the sky box.
	VDF_CLEAR_DEPTH = 0x100,
	VDF_BUILD_WORLD_LISTS = 0x400,
	VDF_SKYBOX = 0x800,
	// The clip height is the water height + 2 instead of - 2.
	VDF_CLIP_RAISED = 0x1000,
	VDF_ENTITIES = 0x2000,
	VDF_CLEAR_COLOR = 0x4000,
	// Passed to the world drawing as its bit 31.
	VDF_WORLD_BIT31 = 0x8000,
	VDF_CLIP_SKYBOX = 0x40000,
};

// The engine's world drawing flags (WorldDrawFlags_t) of the draw flags.
int WorldDrawFlagsOf(int nDrawFlags);
// The same for translucent world surfaces: without the sky box and bit 31.
int TranslucentWorldDrawFlagsOf(int nDrawFlags);

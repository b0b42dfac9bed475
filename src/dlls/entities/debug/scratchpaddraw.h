// Drawing entities and the world into a debug scratch pad.
#pragma once

class CBaseEntity;
class IScratchPad3D;
class Vector;

enum
{
	SPDRAWWORLD_DRAW_WORLD = 0x01,	  // the level's brushes, through the engine
	SPDRAWWORLD_DRAW_PLAYERS = 0x02,
	SPDRAWWORLD_DRAW_ENTITIES = 0x04, // every entity that is not a player
	SPDRAWWORLD_DRAW_CLASSNAMES = 0x08,
	SPDRAWWORLD_DRAW_EDICT_INDICES = 0x10,
};

// The entity's world-space box in the colour, labelled with its edict index and
// class name as the flags ask.
void ScratchPad_DrawEntity(IScratchPad3D *pPad, int flags, CBaseEntity *pEntity, const Vector &vecColour);
// Outlines of the world and of the players and other entities, as the flags ask.
void ScratchPad_DrawWorld(IScratchPad3D *pPad, int flags);

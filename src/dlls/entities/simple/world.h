// CWorld: the level's world entity, class "worldspawn", always in edict slot 0.
// This first form places the world and its model; the level-wide settings and
// the per-level set-up of the other systems come with the full world entity.
#pragma once

#include "dlls/entities/base/baseentity.h"

class CWorld : public CBaseEntity
{
public:
	DECLARE_CLASS(CWorld, CBaseEntity);
	CWorld();
	void Spawn() override;
	// A world restored from a save game: it becomes the level's world again.
	void Precache() override;
	int RequiredEdictIndex() const override { return 0; }
};

// The running level's world entity; null between levels.
CWorld *GetWorldEntity();

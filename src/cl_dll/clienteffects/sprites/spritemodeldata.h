// The sprite data of the level's sprite models: one CSpriteMaterial for each
// sprite model, loaded from the model's material the first time it is asked
// for and let go when the level ends.
#pragma once

#include "game_shared/gamesystem.h"

class CSpriteMaterial;
struct modeldata_t;

// The model's sprite data; null for a model that is not a sprite, or whose
// material is missing.
CSpriteMaterial *GetSpriteMaterialOfModel(const modeldata_t *pModel);

class CSpriteModelDataSystem final : public CAutoGameSystem
{
public:
	void LevelShutdownPostEntity() override;
	void Shutdown() override;
};

// Lets go of every sprite model's data.
void ReleaseSpriteModelData();

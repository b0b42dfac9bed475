// The fixed properties of a model: its default surface property, its mass and
// the key-value texts its sequences carry.
#pragma once

#include "game_shared/studio/studioheader.h"

// The model's default surface-property name.
const char *Studio_SurfacePropName(const StudioHeader_t &model);
float Studio_GetMass(const StudioHeader_t &model);
// The sequence's key-value text; null without a model, for a sequence outside
// the model or when the sequence has none.
const char *Studio_SequenceKeyValues(const StudioHeader_t *pModel, int nSequence);

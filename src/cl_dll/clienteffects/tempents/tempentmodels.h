// The models the local temporary entities use, as the engine's model
// information gives them: by index, by name, and how many frames they have.
#pragma once

struct modeldata_t;

// Null for index 0, an unknown index or no model information.
const modeldata_t *TempEntModelOfIndex(int nModelIndex);
// Null when the engine knows no model of that name.
const modeldata_t *TempEntModelOfName(const char *pszName);
// A sprite's frames, a studio model's body combinations; 1 for anything else.
int TempEntModelFrameCount(const modeldata_t *pModel);

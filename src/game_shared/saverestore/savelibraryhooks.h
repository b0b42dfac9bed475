// What the save writer and reader ask of the library they are built into: the
// pooled copy of a restored text, the names that model and material indices are
// kept by, and whether restored model and sound names are precached. Each library
// defines these over its own string pool and engine services.
#pragma once

#include "interfaces/string_t.h"

// The pooled copy of a text read from a save; null for the empty text.
string_t PooledSaveString(const char *pszText);
// The name a save keeps for the index of a FIELD_MODELINDEX or
// FIELD_MATERIALINDEX member; null for an index that names nothing.
const char *SavedIndexName(int fieldType, int index);
// The index a saved name (null for none) stands for in a FIELD_MODELINDEX or
// FIELD_MATERIALINDEX member; bPrecache asks for the model or material to be
// precached where the library precaches.
int RestoredIndexOfName(int fieldType, const char *pszName, bool bPrecache);
// Precaches what a restored FIELD_MODELNAME (a model) or FIELD_SOUNDNAME (a
// sound-script entry) member names, where the library precaches.
void PrecacheRestoredName(int fieldType, const char *pszName);

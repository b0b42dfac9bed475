// The hitbox sets of a model, by number and by name.
#pragma once

struct StudioHeader_t;

int GetHitboxSetCount(const StudioHeader_t *pStudioHdr);
// The set of that name (letter case aside); -1 when none.
int FindHitboxSet(const StudioHeader_t *pStudioHdr, const char *pszName);
// The set's name; empty for a set outside the model.
const char *GetHitboxSetName(const StudioHeader_t *pStudioHdr, int nSet);

// Body groups: a model's body parts each choose one of their models, and the
// packed body value holds every choice, part k's at the digit place of its
// base: choice = (body / base) mod models.
#pragma once

struct StudioHeader_t;

// Sets the group's choice in the body value; unchanged for a group or value
// outside the model.
void SetBodygroup(const StudioHeader_t *pStudioHdr, int &nBody, int nGroup, int nValue);
// The group's choice; 0 for a group outside the model or of one model.
int GetBodygroup(const StudioHeader_t *pStudioHdr, int nBody, int nGroup);
// The body part's name; empty outside the model.
const char *GetBodygroupName(const StudioHeader_t *pStudioHdr, int nGroup);
// The group of that name (letter case aside); -1 when none.
int FindBodygroupByName(const StudioHeader_t *pStudioHdr, const char *pszName);
// The body part's number of models; 0 outside the model.
int GetBodygroupValueCount(const StudioHeader_t *pStudioHdr, int nGroup);
int CountBodygroups(const StudioHeader_t *pStudioHdr);

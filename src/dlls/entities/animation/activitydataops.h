// The save operations of a member holding an activity number: saved as the
// activity's registry name, so a save stays right when a later level numbers
// the models' private activities differently. A number without a name saves as
// "ACT_RESET"; a name the registry no longer knows restores as activity 0, and
// a save holding a plain number restores that number.
#pragma once

class ISaveRestoreOps;

ISaveRestoreOps *GetActivityDataOps();

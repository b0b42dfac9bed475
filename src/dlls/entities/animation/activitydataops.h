// The save operations of a member holding an activity number: saved as the
// activity's registry name, so a save stays right when a later level numbers
// the models' private activities differently; a name the registry no longer
// knows restores as no activity (-1).
#pragma once

class ISaveRestoreOps;

ISaveRestoreOps *GetActivityDataOps();

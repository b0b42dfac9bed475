// The save operations of an animated entity's inverse-kinematics state: only
// whether it has one is saved; a restored entity that had one gets a new,
// empty one (goals and latches are rebuilt by the next bone setups).
#pragma once

class ISaveRestoreOps;

ISaveRestoreOps *GetIKSaveRestoreOps();

// The save operations of an entity's physics object pointer.
#pragma once

class ISaveRestoreOps;

// A physics object is no saved state: its owner builds a new one when it
// spawns or is restored, so the pointer writes no record and a restore leaves
// it as it is.
ISaveRestoreOps *PhysicsObjectSaveOps();

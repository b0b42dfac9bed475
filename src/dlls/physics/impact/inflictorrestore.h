// How much of a damage inflictor's velocity before a collision is given back
// when the collision killed or removed what it hit: all of it for heavy or
// marked objects, otherwise by the inflictor's mass against the largest mass it
// damaged.
#pragma once

// 0 (keep the velocity after the collision) .. 1 (restore the velocity before it).
float PhysInflictorRestoreFraction(float inflictorMass, float largestDamagedMass, unsigned short inflictorGameFlags);

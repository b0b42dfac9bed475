// The name of an everyday object about as heavy as a mass, for debug text.
#pragma once

// The first object heavier than the mass in kilograms (strictly), else
// "really freaking heavy".
const char *GetMassEquivalent(float flMass);

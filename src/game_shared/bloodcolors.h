// Blood colours: what an entity's BloodColor answers, in both libraries.
// Machines (BLOOD_COLOR_MECH) throw sparks and leave no blood decals.
#pragma once

enum
{
	DONT_BLEED = -1,
	BLOOD_COLOR_RED = 247,
	BLOOD_COLOR_YELLOW = 195,
	BLOOD_COLOR_MECH = 20
};

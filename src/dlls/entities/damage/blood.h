// Blood colours: what an entity's BloodColor answers.
#pragma once

enum
{
	DONT_BLEED = -1,
	BLOOD_COLOR_RED = 247,
	BLOOD_COLOR_YELLOW = 195,
	BLOOD_COLOR_MECH = 20
};

// The names of activities, as response rules and debug text show them.
#pragma once

// The activity registry's name of the number ("ACT_IDLE" for ACT_IDLE, a
// model's private activity by its own name); "ACT_INVALID" for a number it lacks.
const char *ActivityName(int activity);

// The names of the shared activities, as response rules and debug text show them.
#pragma once

// "ACT_IDLE" for ACT_IDLE and so on; "ACT_INVALID" for an id outside the shared list.
const char *ActivityName(int activity);

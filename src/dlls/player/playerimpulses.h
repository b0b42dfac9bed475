// The state the player's impulses share across players: whether the grunt
// impulse has asked for a restart (its next use creates a grunt).
#pragma once

extern bool g_bPrecacheGrunt;

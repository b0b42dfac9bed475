/*
 * Defines the test_nav_opt console variable, which starts as "1".
 */
#include "dlls/ai/navigation/ai_pathfinder.h"

#include "ostrum1/convar/convar.h"

ConVar test_nav_opt("test_nav_opt", "1");

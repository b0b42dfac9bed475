/*
 * Defines both facial flex console variables, with defaults that request nothing.
 */
#include "dlls/entities/animation/flexconvars.h"

#include "ostrum1/convar/convar.h"

ConVar flex_talk("flex_talk", "0");
ConVar flex_expression("flex_expression", "-");

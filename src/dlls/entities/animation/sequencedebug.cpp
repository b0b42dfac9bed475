/*
 * Defines the sequence debug switch, which is off by default.
 */
#include "dlls/entities/animation/sequencedebug.h"

ConVar ai_sequence_debug("ai_sequence_debug", "0");

/*
 * Provides the zeroed bytes, aligned for overlaid records, behind out-of-range lookups.
 */
#include "game_shared/studio/studiorecord.h"

alignas(16) const unsigned char g_StudioNeutralRecord[STUDIO_NEUTRAL_RECORD_SIZE] = {};

/*
 * Defines the console variables for face flexing and lip sync with their defaults as text: rules,
 * smoothing and phoneme snapping start switched on, a blink lasts 0.2 seconds and the phoneme
 * filter spans 0.08 seconds.
 */
#include "cl_dll/animation/flexconvars.h"

#include "ostrum1/convar/convar.h"

ConVar flex_rules("flex_rules", "1", FCVAR_NONE, "Allow flex animation rules to run.");
ConVar blink_duration("blink_duration", "0.2", FCVAR_NONE, "How many seconds an eye blink will last.");
ConVar flex_smooth("flex_smooth", "1", FCVAR_NONE, "Applies smoothing/decay curve to flex animation controller changes.");
ConVar phonemedelay("phonemedelay", "0", FCVAR_NONE, "Phoneme delay to account for sound system latency.");
ConVar phonemefilter("phonemefilter", "0.08", FCVAR_NONE, "Time duration of box filter to pass over phonemes.");
ConVar phonemesnap("phonemesnap", "1", FCVAR_NONE,
				   "Don't force visemes to always consider two phonemes, regardless of duration.");

// The base NPC's built-in schedule definitions as schedule text, one
// definition a text, in the order they are parsed: every schedule of the base
// NPC except SCHED_NONE (no schedule) and SCHED_AISCRIPT (always translated).
#pragma once

constexpr int AI_DEFAULT_SCHEDULE_COUNT = 78;

extern const char *const g_AIDefaultScheduleTexts[AI_DEFAULT_SCHEDULE_COUNT];

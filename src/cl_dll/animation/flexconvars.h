// The console variables of flexing faces and lip sync.
#pragma once

class ConVar;

// "flex_rules", "blink_duration", "flex_smooth".
extern ConVar flex_rules;
extern ConVar blink_duration;
extern ConVar flex_smooth;
// "phonemedelay", "phonemefilter", "phonemesnap".
extern ConVar phonemedelay;
extern ConVar phonemefilter;
extern ConVar phonemesnap;

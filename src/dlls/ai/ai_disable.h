// "ai_disable": stops every NPC's thinking and the scenes that drive NPCs,
// for debugging; the same command starts them again.
#pragma once

bool AI_IsDisabled();
void AI_SetDisabled(bool bDisabled);

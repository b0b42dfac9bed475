// AI_DebugOverlayText: an NPC's debug text on the developer console, shown
// while the NPC's text overlay bit is set, tagged with who printed it and when.
#pragma once

class CAI_BaseNPC;

// The m_debugOverlays bit that turns an NPC's debug texts on.
constexpr int OVERLAY_NPC_TEXT_BIT = 0x1000;

void AI_DebugOverlayText(CAI_BaseNPC *pNPC, const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));

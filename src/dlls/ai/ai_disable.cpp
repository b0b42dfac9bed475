#include "dlls/ai/ai_disable.h"

#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
// The NPC code's debug bits; bit 0 stops the AI.
constexpr int AI_DEBUG_DISABLED = 0x1;
int g_nAIDebugBits = 0;

void ToggleAIDisabled()
{
	AI_SetDisabled(!AI_IsDisabled());
	Msg(AI_IsDisabled() ? "AI Disabled.\n" : "AI Enabled.\n");
}
} // namespace

bool AI_IsDisabled()
{
	return (g_nAIDebugBits & AI_DEBUG_DISABLED) != 0;
}

void AI_SetDisabled(bool bDisabled)
{
	if (bDisabled)
		g_nAIDebugBits |= AI_DEBUG_DISABLED;
	else
		g_nAIDebugBits &= ~AI_DEBUG_DISABLED;
}

ConCommand ai_disable("ai_disable", ToggleAIDisabled,
					  "Stops or restarts the thinking of every NPC and the scenes that drive them.", FCVAR_CHEAT);

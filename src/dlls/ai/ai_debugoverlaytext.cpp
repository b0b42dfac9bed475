/*
 * Formats an NPC's debug text and prints it through DevMsg, returning before any formatting work
 * when the NPC is null or its overlay bit is clear.
 */
#include "dlls/ai/ai_debugoverlaytext.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/dbg.h"

#include <cstdarg>
#include <cstdio>

void AI_DebugOverlayText(CAI_BaseNPC *pNPC, const char *pszFormat, ...)
{
	if (!pNPC || !(pNPC->m_debugOverlays & OVERLAY_NPC_TEXT_BIT))
		return;
	char text[1024];
	va_list args;
	va_start(args, pszFormat);
	// A longer text is cut to 1023 characters and still ends in a null.
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	const char *pszName = STRING(pNPC->GetEntityName());
	DevMsg("%s (%s: %d/%s) [%d]", text, pNPC->GetClassname(), pNPC->entindex(),
		   pszName && *pszName ? pszName : "<unnamed>", CurrentTick());
}

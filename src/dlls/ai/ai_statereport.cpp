// The NPC's state report and the NPC chosen for debugging.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/effects/effectsserver.h"
#include "ostrum0/dbg.h"

namespace
{
EHANDLE g_hDebuggedNPC;
// Sparks mark the enemy this far above its feet.
constexpr float ENEMY_MARK_HEIGHT = 64.0f;
} // namespace

CAI_BaseNPC *GetDebuggedNPC()
{
	return ToAINPC(g_hDebuggedNPC.Get());
}

void SetDebuggedNPC(CAI_BaseNPC *pNPC)
{
	g_hDebuggedNPC = pNPC;
}

void CAI_BaseNPC::ReportAIState()
{
	const char *pszClassName = GetClassname();
	DevMsg("%s: ", pszClassName ? pszClassName : "");
	DevMsg("No Schedule, ");
	if (CBaseEntity *pEnemy = GetEnemy())
	{
		if (g_pEffects)
			g_pEffects->Sparks(pEnemy->GetAbsOrigin() + Vector(0.0f, 0.0f, ENEMY_MARK_HEIGHT), 1, 1, nullptr);
		DevMsg("\nEnemy is %s", pEnemy->GetClassname());
	}
	else
		DevMsg("No enemy ");
	DevMsg("Leader.");
	DevMsg("\n");
	DevMsg("Yaw speed:%3.1f,Health: %3d\n", 0.0, m_iHealth);
	if (CBaseEntity *pGround = GetGroundEntity())
		DevMsg("Groundent:%s\n\n", pGround->GetClassname());
	else
		DevMsg("Groundent: NULL\n\n");
}

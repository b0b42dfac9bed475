/*
 * Implements the base rules object and the one global pointer to it. InstallGameRulesByMode fills
 * g_pGameRules, and the virtual methods then answer for collisions, movement sweeps, view sizes
 * and bullet damage. GameViewVectors also works before that, since it falls back on the same
 * record the base rules return.
 */
#include "dlls/gameinterface/gamerules.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/ammodef.h"
#include "game_shared/multidamage.h"
#include "ostrum0/dbg.h"

CGameRules *g_pGameRules = nullptr;
bool g_bIsGameOver = false;

void InstallGameRulesByMode()
{
	g_pGameRules = new CGameRules;
}

namespace
{
const ViewVectors g_DefaultViewVectors = {
	Vector(0, 0, 64),	 Vector(-12, -12, 0),	Vector(12, 12, 64),	  Vector(-12, -12, 0), Vector(12, 12, 32),
	Vector(0, 0, 28),	 Vector(-10, -10, -10), Vector(10, 10, 10),	  Vector(0, 0, 14),
};
} // namespace

bool CGameRules::ShouldCollide(int, int) const
{
	return true;
}

void CGameRules::TraceEntityMove(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
								 traceresult_t *pTrace)
{
	UTIL_TraceEntity(pEntity, start, end, mask, pTrace);
}

const ViewVectors *CGameRules::GetViewVectors() const
{
	return &g_DefaultViewVectors;
}

const ViewVectors &GameViewVectors()
{
	return g_pGameRules ? *g_pGameRules->GetViewVectors() : g_DefaultViewVectors;
}

float CGameRules::AmmoDamageFor(CBaseEntity *pAttacker, CBaseEntity *, int ammoType) const
{
	const CAmmoDef *pAmmoDef = GetGameAmmoDef();
	// A null attacker counts as no player, so its bullets take the NPC damage.
	bool byPlayer = pAttacker && pAttacker->IsPlayer();
	return static_cast<float>(byPlayer ? pAmmoDef->PlayerDamage(ammoType) : pAmmoDef->NpcDamage(ammoType));
}

void CGameRules::EndGameFrame()
{
	CBaseEntity *pTarget = g_MultiDamage.GetTarget();
	// A null target means no damage is pending, so the frame ends quietly.
	if (!pTarget)
		return;
	CBaseEntity *pInflictor = g_MultiDamage.GetInflictor();
	CBaseEntity *pAttacker = g_MultiDamage.GetAttacker();
	Warning("Unapplied multidamage left in the system:\nTarget: %s\nInflictor: %s\nAttacker: %s\nDamage: %.2f\n",
			pTarget->GetClassname(), pInflictor ? pInflictor->GetClassname() : "", pAttacker ? pAttacker->GetClassname() : "",
			g_MultiDamage.GetDamage());
	// Without this the same leftover record would be reported again next frame and could mix with
	// new damage.
	ClearMultiDamage();
}

/*
 * Makes a box-shaped pane that falls and turns into a shatter effect when it touches something.
 * CreateWindowPane creates, places and spawns the entity, then gives it its touch handler, spin
 * and body; Spawn alone sets no touch handler. A touch leads from PaneTouch to Die, which sends
 * the effect and removes the pane.
 */
#include "dlls/world/breakables/windowpane.h"

#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/collision/collisiongroups.h"

namespace
{
// A pane breaks into a shatter of this size with shards this big.
constexpr float PANE_SIZE = 12.0f;
constexpr float PANE_SHARD = 4.0f;
// How fast a new pane spins, in degrees a second on each axis, and its looks.
constexpr float PANE_SPIN = 50.0f;
constexpr int PANE_BODIES = 3;
constexpr int PANE_SHATTER_GLASS = 0;
} // namespace

ENTITY_FACTORY(window_pane, CWindowPane);

DATADESC_BEGIN(CWindowPane)
	DATADESC_FUNCTION(Die),
	DATADESC_CONTACT(PaneTouch),
DATADESC_END(CWindowPane)

void CWindowPane::Precache()
{
	PrecacheModel(PANE_MODEL);
}

void CWindowPane::Spawn()
{
	Precache();
	SetSolid(SOLIDTYPE_BOX);
	SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_STANDARD);
	SetTakeDamage(DAMAGEMODE_FULL);
	SetCollisionGroup(COLGROUP_SIGHT_LINE);
	SetModel(PANE_MODEL);
}

void CWindowPane::PaneTouch(CBaseEntity *pOther)
{
	// Panes are in this collision group themselves, so those falling together do not break one
	// another.
	if (pOther && pOther->GetCollisionGroup() != COLGROUP_SIGHT_LINE)
		Die();
}

void CWindowPane::Die()
{
	// The effect is sent before the removal because it needs the pane's position, angles and
	// velocity; the velocity serves as the shatter's force.
	const Vector origin = GetAbsOrigin();
	if (g_TempEnts)
	{
		CPASFilter filter(origin);
		g_TempEnts->ShatterSurface(filter, 0.0f, origin, GetAbsAngles(), GetAbsVelocity(), origin, PANE_SIZE,
								   PANE_SIZE, PANE_SHARD, PANE_SHATTER_GLASS, 255, 255, 255, 255, 255, 255);
	}
	// Also reached without g_TempEnts: the pane then goes without an effect.
	UTIL_Remove(this);
}

CWindowPane *CreateWindowPane(const Vector &origin, const QAngle &angles)
{
	// The cast relies on the factory above tying this name to CWindowPane.
	CWindowPane *pPane = static_cast<CWindowPane *>(CreateEntityByName("window_pane"));
	if (!pPane)
	{
		Msg("NULL Ent in CreateWindowPane!\n");
		return nullptr;
	}
	pPane->SetAbsOrigin(origin);
	pPane->SetAbsAngles(angles);
	DispatchSpawn(pPane);
	pPane->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CWindowPane::PaneTouch);
	pPane->SetLocalAngularVelocity(QAngle(EngineRandomFloat(-PANE_SPIN, PANE_SPIN),
										  EngineRandomFloat(-PANE_SPIN, PANE_SPIN),
										  EngineRandomFloat(-PANE_SPIN, PANE_SPIN)));
	pPane->SetBody(EngineRandomInt(0, PANE_BODIES - 1));
	return pPane;
}

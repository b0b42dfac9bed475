/*
 * Implements the life of a pickup lying in the world: it spawns as a trigger, is offered to the
 * player who touches it, and is then removed or hidden until it respawns. ItemTouch asks the game
 * rules first and MyTouch second, and only an accepted item fires its output. Respawn and
 * Materialize form a pair, the first hiding and disarming the item and the second rebuilding its
 * physics and arming it again. An item marked m_bActivateWhenAtRest stays untouchable as a trigger
 * until ActivateNow runs.
 */
#include "dlls/gameinterface/items/item.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/collision/collisionproperty.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/icollideable.h"
#include "ostrum0/dbg.h"

// While this is true, an item the player cannot use is deleted instead of being left in the world.
bool g_bGivingItems = false;

namespace
{
constexpr unsigned int MASK_ITEM_FLOOR = 0x200400B;
constexpr int ENTFLAG_ITEM = 0x200000;
constexpr float ITEM_TRIGGER_BLOAT = 24.0f;
constexpr float TRIGGER_BLOAT_CARRIED = 48.0f;
constexpr int WATER_TOUCH_START = 0;
constexpr int TAKEDAMAGE_YES = 1;
} // namespace

DATADESC_BEGIN(CItem)
	DATADESC_MEMBER(m_bActivateWhenAtRest, FIELD_BOOLEAN),
	DATADESC_CONTACT(ItemTouch),
	DATADESC_THINK(Materialize),
	DATADESC_THINK(ComeToRest),
	DATADESC_OUTPUT(m_OnPlayerTouch, "OnPlayerTouch"),
DATADESC_END(CItem)

void CItem::Spawn()
{
	SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_STANDARD);
	SetSolid(SOLIDTYPE_BOX);
	SetBlocksLOS(false);
	AddEFlags(ENTFLAG_ITEM);
	SetCollisionGroup(COLGROUP_WEAPON);
	CollisionProp()->UseTriggerBounds(true, ITEM_TRIGGER_BLOAT);
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CItem::ItemTouch);
	// A false result means the item has already been marked for removal, so nothing more is set up
	// on it.
	if (CreateItemPhysicsObject() && m_takedamage != TAKEDAMAGE_YES)
		m_takedamage = TAKEDAMAGE_YES;
}

void CItem::Precache()
{
	PrecacheScriptSound("Item.Materialize");
}

bool CItem::CreateItemPhysicsObject()
{
	int solidFlags = CollisionProp()->GetSolidFlags() | SOLIDFLAG_NOT_STANDABLE;
	// The trigger flag is held back for an item that waits to settle; ActivateNow adds it later.
	if (!m_bActivateWhenAtRest)
		solidFlags |= SOLIDFLAG_TRIGGER;
	if (PhysicsInitNormal(SOLIDTYPE_PHYSICS, solidFlags, false))
		return true;
	// Without a physics object the item falls back to a plain box resting on the floor, and it is
	// removed if no floor is found.
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->SetSolidFlags(solidFlags);
	if (UTIL_DropToFloor(this, MASK_ITEM_FLOOR) != 0)
		return true;
	const Vector &origin = GetAbsOrigin();
	Warning("Item %s fell out of level at %f,%f,%f\n", GetClassname(), origin.x, origin.y, origin.z);
	UTIL_Remove(this);
	return false;
}

void CItem::ActivateNow()
{
	// Clearing the flag makes activation happen once: water contact and ComeToRest both test it,
	// so whichever comes second does nothing.
	m_bActivateWhenAtRest = false;
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	SetThink(nullptr);
}

void CItem::UpdateWaterTouchCount(int event, const int *pContents)
{
	BaseClass::UpdateWaterTouchCount(event, pContents);
	if (event == WATER_TOUCH_START && m_bActivateWhenAtRest)
		ActivateNow();
}

void CItem::ComeToRest()
{
	if (m_bActivateWhenAtRest)
		ActivateNow();
}

void CItem::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (CBasePlayer *pPlayer = ToBasePlayer(pActivator))
		pPlayer->PickupObject(this, true);
}

void CItem::ItemTouch(CBaseEntity *pOther)
{
	// A vehicle touches for its driver; an empty one takes nothing.
	if (pOther && pOther->GetServerVehicle())
		pOther = VehicleDriver(pOther);
	CBasePlayer *pPlayer = ToBasePlayer(pOther);
	if (!pPlayer || pPlayer->IsEFlagSet(ENTFLAG_NO_PICKUPS))
		return;
	if (!g_pGameRules || !g_pGameRules->CanHaveItem(pPlayer, this))
		return;
	if (!MyTouch(pPlayer))
	{
		if (g_bGivingItems)
			UTIL_Remove(this);
		return;
	}
	m_OnPlayerTouch.FireOutput(pPlayer, this);
	// Touch and think are cleared before the item's fate is decided, so a further touch cannot
	// hand out the same item twice.
	m_pfnTouch = nullptr;
	SetThink(nullptr);
	g_pGameRules->PlayerGotItem(pPlayer, this);
	if (g_pGameRules->ItemShouldRespawn(this) == CGameRules::GR_ITEM_RESPAWN_YES)
		Respawn();
	else
		UTIL_Remove(this);
}

CBaseEntity *CItem::Respawn()
{
	m_pfnTouch = nullptr;
	AddEffects(EF_HIDDEN);
	DestroyPhysicsObject();
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	UTIL_SetOrigin(this, g_pGameRules ? g_pGameRules->ItemRespawnSpot(this) : GetAbsOrigin());
	UTIL_DropToFloor(this, MASK_ITEM_FLOOR);
	// A negative delay schedules nothing, so the item stays hidden; a delay of 0 brings it back at
	// the next think.
	const float delay = g_pGameRules ? g_pGameRules->ItemRespawnTime(this) : -1.0f;
	if (delay >= 0.0f)
	{
		SetThink(&CItem::Materialize);
		SetNextThink(CurrentTime() + delay);
	}
	return this;
}

void CItem::Materialize()
{
	// The item may have been removed for lack of a floor, in which case it must not be shown or
	// armed.
	if (!CreateItemPhysicsObject())
		return;
	if (IsEffectActive(EF_HIDDEN))
	{
		EmitSound("Item.Materialize");
		RemoveEffects(EF_HIDDEN);
		UpdateTransmitState();
		BumpMuzzleFlashParity();
	}
	// Armed last, once the physics object exists and the item is visible.
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CItem::ItemTouch);
}

void CItem::OnPickedUp(CBasePlayer *, int)
{
	// The trigger margin doubles from 24 to 48 units while the item is carried, and OnDropped
	// restores it.
	CollisionProp()->UseTriggerBounds(true, TRIGGER_BLOAT_CARRIED);
}

void CItem::OnDropped(CBasePlayer *, int)
{
	CollisionProp()->UseTriggerBounds(true, ITEM_TRIGGER_BLOAT);
}

// CItem: the base of every pick-up item. It rests on the floor (or as a physics
// object); a player touching it gets it when the game rules allow and the
// concrete item's MyTouch takes it, after which the item fires "OnPlayerTouch"
// and is removed, or hides and comes back when the rules respawn items.
#pragma once

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/io/entityoutput.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"

class CBasePlayer;

// Spawn flag of an item handed out by name: it never respawns.
constexpr int kItemFlagNoRespawn = 0x40000000;

// Set while a player hands out items by name: a touched item the player could
// not take is removed rather than left lying.
extern bool g_bGivingItems;

class CItem : public CBaseAnimating, public CDefaultPlayerPickupQPhysics
{
public:
	CLASS_ALIASES(CItem, CBaseAnimating);
	DATADESC_DECLARE();

	void Spawn() override;
	void Precache() override;
	int ObjectCaps() override { return BaseClass::ObjectCaps() | FCAP_USE_ON_PRESS; }
	void UpdateWaterTouchCount(int event, const int *pContents) override;
	void Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value) override;
	// Hides the item at the rules' respawn spot until Materialize brings it back.
	virtual CBaseEntity *Respawn();
	// Whether the player took the item; the concrete items decide.
	virtual bool MyTouch(CBasePlayer *) { return false; }

	// Carried by a player: the trigger bounds grow while held and shrink again when dropped.
	void OnPickedUp(CBasePlayer *pPlayer, int reason) override;
	void OnDropped(CBasePlayer *pPlayer, int reason) override;

	void ItemTouch(CBaseEntity *pOther);
	void Materialize();
	void ComeToRest();

	bool m_bActivateWhenAtRest = false;
	COutputNoValue m_OnPlayerTouch;

private:
	// A physics object, or else a box dropped to the floor; false when the
	// item fell out of the level and was removed.
	bool CreateItemPhysicsObject();
	// Clears the wait for rest: the item becomes a trigger and stops thinking.
	void ActivateNow();
};

// What an entity's m_takedamage and m_lifeState hold.
#pragma once

// How an entity takes damage (m_takedamage).
enum
{
	// Takes no damage.
	DAMAGEMODE_IMMUNE = 0,
	// Damage events happen but health is kept.
	DAMAGEMODE_EVENTS_ONLY = 1,
	// Takes damage; only this mode can be healed.
	DAMAGEMODE_FULL = 2
};

// Where an entity stands between life and death (m_lifeState).
enum
{
	// Alive.
	LIFESTATE_LIVING = 0,
	// Dying: killed, its death not yet over.
	LIFESTATE_DYING = 1,
	// Dead.
	LIFESTATE_DEAD = 2,
	// A dead player the rules let respawn.
	LIFESTATE_AWAITING_RESPAWN = 3
};

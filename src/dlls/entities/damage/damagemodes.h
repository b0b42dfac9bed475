// What an entity's m_takedamage and m_lifeState hold.
#pragma once

enum
{
	DAMAGEMODE_IMMUNE = 0,
	// Damage events happen but health is kept.
	DAMAGEMODE_EVENTS_ONLY = 1,
	DAMAGEMODE_FULL = 2
};

enum
{
	LIFESTATE_LIVING = 0,
	LIFESTATE_DYING = 1,
	LIFESTATE_DEAD = 2,
	// A dead player the rules let respawn.
	LIFESTATE_AWAITING_RESPAWN = 3
};

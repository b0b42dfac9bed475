// What an entity's m_takedamage and m_lifeState hold.
#pragma once

enum
{
	TAKEDAMAGE_NONE = 0,
	// Damage events happen but health is kept.
	TAKEDAMAGE_EVENTS_ONLY = 1,
	TAKEDAMAGE_FULL = 2
};

enum
{
	LIFESTATE_ALIVE = 0,
	LIFESTATE_DYING = 1,
	LIFESTATE_DEAD = 2,
	// A dead player the rules let respawn.
	LIFESTATE_AWAITING_RESPAWN = 3
};

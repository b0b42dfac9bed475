// What an entity's m_takedamage and m_lifeState hold.
#pragma once

enum
{
	DAMAGE_NO = 0,
	// Damage events happen but health is kept.
	DAMAGE_EVENTS_ONLY = 1,
	DAMAGE_YES = 2
};

enum
{
	LIFE_ALIVE = 0,
	LIFE_DYING = 1,
	LIFE_DEAD = 2,
	// A dead player the rules let respawn.
	LIFE_RESPAWNABLE = 3
};

// DamageScaleModifier: one multiplier of an entity's damage, scaling either the
// damage it does or the damage done to it.
#pragma once

struct DamageScaleModifier
{
	float m_flScale = 1.0f;
	// True: scales damage the entity does; false: damage done to it.
	bool m_bScalesDamageDone = false;
};

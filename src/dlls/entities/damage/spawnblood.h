// Blood at a hit: drips of the entity's colour, their amount the damage.
#pragma once

class Vector;

void SpawnBlood(const Vector &position, const Vector &direction, int bloodColor, float damage);

// What hard hits show: dust, and a screen shake when something heavy hits the
// world.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct gamephyscontact_t;
struct surfaceprops_t;

void PhysCollisionScreenShake(const gamephyscontact_t *pEvent, int index);
// Dust where a fast body hits concrete, dirt or a natural surface.
void PhysicsImpactDust(const gamephyscontact_t *pEvent, const surfaceprops_t *pHitSurface);

// What hard hits and scrapes show: dust and metal sparks, and a screen shake
// when something heavy hits the world.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct gamephyscontact_t;
struct surfaceprops_t;

// Dust off concrete and dirt, sparks off metal scraping hard enough.
void PhysFrictionEffect(const Vector &contactPoint, const Vector &velocity, float energy, int surfaceProps,
						int surfacePropsHit);
void PhysCollisionScreenShake(const gamephyscontact_t *pEvent, int index);
// Dust where a fast body hits concrete, dirt or a natural surface.
void PhysicsImpactDust(const gamephyscontact_t *pEvent, const surfaceprops_t *pHitSurface);

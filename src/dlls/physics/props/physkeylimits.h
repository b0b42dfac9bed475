// The physics a level's keys set up, held at spawn within what a save of it
// holds: the physics library refuses a saved body or joint beyond the limits
// below (the entity then loads without it, and without what hangs on it). A
// key's value out of its range is replaced by the nearest value within, with
// one warning naming the entity and the key; well-formed levels lie far within.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;
class IPhysicsObject;
struct physsoliddesc_t;

// Kilograms: the heaviest body.
constexpr float PHYSKEY_HEAVIEST = 1.0e9f;
// Kg x inches^2 per kilogram of the body: the largest moment of inertia about an axis.
constexpr float PHYSKEY_MOST_INERTIA_PER_KG = 1.5e12f;
// Inches/s and degrees/s: the fastest body and the fastest turn.
constexpr float PHYSKEY_FASTEST = 3.9e6f;
constexpr float PHYSKEY_FASTEST_TURN = 5.7e6f;
// Inches/s^2 and degrees/s^2: the hardest push and turning push, which keep
// a body pushed from rest within the speeds above for a tenth of a second.
// Nothing limits a body's speed: any push that lasts carries it beyond them
// in time, these keep a level's values from doing so at once.
constexpr float PHYSKEY_HARDEST_PUSH = 10.0f * PHYSKEY_FASTEST;
constexpr float PHYSKEY_HARDEST_TURN = 10.0f * PHYSKEY_FASTEST_TURN;
// Inches: the longest length of a joint.
constexpr float PHYSKEY_LONGEST = 4.0e6f;

// The value when it lies within lowest..highest, else the nearest of them (a warning).
float PhysKeyWithin(const CBaseEntity &entity, const char *pszKey, float value, float lowest, float highest);
// A mass scale that keeps the mass times it at PHYSKEY_HEAVIEST or below; a
// mass or scale of 0 or less (which scales nothing) is left alone.
float PhysMassScaleWithin(const CBaseEntity &entity, const char *pszKey, float mass, float scale);
// The solid's mass ("mass", never above PHYSKEY_HEAVIEST), inertia limit
// ("rotinertialimit", a share from 0 to 1) and drag ("drag", 0 or above).
void PhysSolidKeysWithin(const CBaseEntity &entity, physsoliddesc_t &solid);
// The inertia multiplier a solid's body is made with, held where no moment of
// the body can pass the float range; PhysInertiaWithin then holds the moments.
float PhysInertiaMultiplierWithin(float multiplier);
// Scales the moments of inertia of a body down to PHYSKEY_MOST_INERTIA_PER_KG
// when one lies beyond. The body was made with PhysInertiaMultiplierWithin of
// the requested multiplier, which the key's value set (alone or times other
// values): the key's value scaled alike returns.
float PhysInertiaWithin(const CBaseEntity &entity, const char *pszKey, float value, float requested,
						IPhysicsObject *pObject);
// The key's value held so that the push it makes stays within
// PHYSKEY_HARDEST_PUSH and PHYSKEY_HARDEST_TURN: the push is in proportion to the
// value, and a value of 1 pushes linearPerUnit (inches/s^2) and
// angularPerUnit (degrees/s^2).
float PhysPushWithin(const CBaseEntity &entity, const char *pszKey, float value, const Vector &linearPerUnit,
					 const Vector &angularPerUnit);

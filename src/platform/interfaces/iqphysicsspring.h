// A damped spring the physics environment keeps between a point of each of
// two bodies (or of one body and a static one), and the record it is made from.
// Units: inches, kilograms, seconds.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/vector.h"

// The spring pulls (and pushes) with constant x (length - natural length)
// along the line between its ends. Damping (kg/s) resists the rate at which
// the length changes; relative damping (kg/s) resists the ends' relative
// velocity across the line.
struct springdesc_t
{
	// Force per inch of stretch (kg/s^2).
	float constant = 0.0f;
	float naturalLength = 0.0f;
	float damping = 0.0f;
	float relativeDamping = 0.0f;
	Vector startPosition{0.0f, 0.0f, 0.0f};
	Vector endPosition{0.0f, 0.0f, 0.0f};
	// Whether the positions are in each body's space rather than the world's.
	bool useLocalPositions = false;
	// Pulls only while longer than its natural length, never pushes.
	bool onlyStretch = false;
};

class IPhysicsSpring
{
public:
	// The ends in the world.
	virtual void GetEndpoints(Vector *pStart, Vector *pEnd) const = 0;
	// Each wakes both bodies.
	virtual void SetConstant(float constant) = 0;
	virtual void SetDamping(float damping) = 0;
	virtual void SetNaturalLength(float length) = 0;
	// Null once the body was destroyed.
	virtual IPhysicsObject *GetStartObject() const = 0;
	virtual IPhysicsObject *GetEndObject() const = 0;

protected:
	~IPhysicsSpring() = default;
};

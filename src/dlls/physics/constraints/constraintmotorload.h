// The load a hinge or slider motor drives: the average of what its movable
// objects weigh (the inertia's length for turning, the mass for sliding),
// starting from 1.0, and waking each of them.
#pragma once

class IPhysicsConstraint;

enum ConstraintMotorLoad_t
{
	MOTORLOAD_INERTIA,
	MOTORLOAD_MASS,
};

float ConstraintMotorLoad(IPhysicsConstraint *pConstraint, ConstraintMotorLoad_t kind);

// One over the tick of 0.015 s: a force over one tick.
constexpr double CONSTRAINT_MOTOR_TICK_RATE = 66.666666666666667;

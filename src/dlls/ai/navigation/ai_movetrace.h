// MoveProbeResult: what a move probe's test found: how far the move got, what
// stopped it and how, and for a jump its launch velocity.
#pragma once

#include "ostrum1/mathlib/vector.h"

class CBaseEntity;

// Outcomes of a move test: not negative means the move can be made.
constexpr int PROBE_OK = 0;
constexpr int PROBE_BLOCKED_ENTITY = -1;
constexpr int PROBE_BLOCKED_WORLD = -2;
constexpr int PROBE_BLOCKED_NPC = -3;
constexpr int PROBE_ILLEGAL = -4;

struct MoveProbeResult
{
	int outcome = PROBE_OK;
	// Where the move got to.
	Vector endPoint{0.0f, 0.0f, 0.0f};
	// The surface normal of a ground move's blocking hit; zero otherwise.
	Vector hitNormal{0.0f, 0.0f, 0.0f};
	CBaseEntity *blocker = nullptr;
	// The whole attempted move: horizontal for ground moves, 3-D for the others.
	float totalDistance = 0.0f;
	// The part of the move that could not be done.
	float remainingDistance = 0.0f;
	// The launch velocity of a legal jump.
	Vector jumpVelocity{0.0f, 0.0f, 0.0f};
	// The sum of the rises along a ground move.
	float riseTotal = 0.0f;

	bool IsOk() const { return outcome >= PROBE_OK; }
};

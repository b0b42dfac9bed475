// The saved state of springs (kind 3) and of the fluid (2), shadow (6),
// player (7) and motion (8) controllers: their own values and the ids of the
// bodies they act on. A motion controller's handler is given again by the game.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "qphysics/save/saverecord.h"

#include <vector>

// The most bodies a saved motion controller may hold.
constexpr unsigned int CONTROLLERRECORDS_MAX_ATTACHED = 1u << 16;

struct SpringSaveState_t
{
	// Not filled by CaptureSaveState; its id is the key for the restored order.
	SaveRecordStamp_t stamp;
	unsigned int startId = PHYSSAVE_NO_ID;
	unsigned int endId = PHYSSAVE_NO_ID;
	// Each end in its body's centre-of-mass space, metres.
	btVector3 startInBody{0, 0, 0};
	btVector3 endInBody{0, 0, 0};
	float constant = 0.0f;
	float naturalLength = 0.0f;
	float damping = 0.0f;
	float relativeDamping = 0.0f;
	bool onlyStretch = false;
};

struct FluidSaveState_t
{
	SaveRecordStamp_t stamp;
	unsigned int objectId = PHYSSAVE_NO_ID;
	// The visitor skips pGameData, so a state that was read has to be given the game's pointer
	// before use.
	physfluidparams_t params;
	float density = 0.0f;
};

struct ShadowSaveState_t
{
	SaveRecordStamp_t stamp;
	unsigned int objectId = PHYSSAVE_NO_ID;
	Vector targetPosition{0.0f, 0.0f, 0.0f};
	QAngle targetAngles{0.0f, 0.0f, 0.0f};
	Vector desiredVelocity{0.0f, 0.0f, 0.0f};
	float secondsLeft = 0.0f;
	float maxSpeed = 0.0f;
	float maxAngularSpeed = 0.0f;
	float damping = 1.0f;
	bool allowTranslation = false;
	bool allowRotation = false;
	bool hasTarget = false;
};

struct PlayerSaveState_t
{
	SaveRecordStamp_t stamp;
	unsigned int objectId = PHYSSAVE_NO_ID;
	// Unlike objectId, a ground that is missing does not hold the controller back; it ends up as a
	// null ground.
	unsigned int groundId = PHYSSAVE_NO_ID;
	bool onGround = false;
	bool updated = false;
	bool jumped = false;
	float pushMassLimit = 0.0f;
	float pushSpeedLimit = 0.0f;
};

struct MotionSaveState_t
{
	SaveRecordStamp_t stamp;
	int priority = 0;
	// Ids whose bodies were not restored are passed over when the list is turned into pointers.
	std::vector<unsigned int> objectIds;
};

// The order of the calls is the layout of the record, for this visitor and those below. Moving,
// adding or dropping one shifts the values read after it from records already written.
template <typename Archive>
void VisitSpringSaveState(Archive &archive, SpringSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.startId);
	archive.U32(state.endId);
	archive.Bt(state.startInBody);
	archive.Bt(state.endInBody);
	archive.Float(state.constant);
	archive.Float(state.naturalLength);
	archive.Float(state.damping);
	archive.Float(state.relativeDamping);
	archive.Bool(state.onlyStretch);
}

template <typename Archive>
void VisitFluidSaveState(Archive &archive, FluidSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.objectId);
	// Taken by reference, so that an archive that reads can store into the array.
	for (float &value : state.params.surfacePlane)
		archive.Float(value);
	archive.Vec(state.params.currentVelocity);
	archive.Float(state.params.damping);
	archive.Float(state.params.torqueFactor);
	archive.Float(state.params.viscosityFactor);
	archive.Int(state.params.contents);
	archive.Float(state.density);
}

template <typename Archive>
void VisitShadowSaveState(Archive &archive, ShadowSaveState_t &state)
{
	// The stamp comes first in each of these records, ahead of the values of the kind itself.
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.objectId);
	archive.Vec(state.targetPosition);
	archive.Angles(state.targetAngles);
	archive.Vec(state.desiredVelocity);
	archive.Float(state.secondsLeft);
	archive.Float(state.maxSpeed);
	archive.Float(state.maxAngularSpeed);
	archive.Float(state.damping);
	archive.Bool(state.allowTranslation);
	archive.Bool(state.allowRotation);
	archive.Bool(state.hasTarget);
}

template <typename Archive>
void VisitPlayerSaveState(Archive &archive, PlayerSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.objectId);
	// Both ids are plain numbers here; turning them into bodies is left to the environment.
	archive.U32(state.groundId);
	archive.Bool(state.onGround);
	archive.Bool(state.updated);
	archive.Bool(state.jumped);
	archive.Float(state.pushMassLimit);
	archive.Float(state.pushSpeedLimit);
}

template <typename Archive>
void VisitMotionSaveState(Archive &archive, MotionSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.Int(state.priority);
	// The size serves both directions. With an archive that reads, an empty list starts at 0; a
	// stored count of 3 replaces it, the resize makes three slots and the loop fills them. With
	// one that leaves the count alone, the resize changes nothing.
	unsigned int count = static_cast<unsigned int>(state.objectIds.size());
	archive.Count(count, CONTROLLERRECORDS_MAX_ATTACHED);
	// Must follow Count and precede the loop, which visits just the slots that exist.
	state.objectIds.resize(count);
	for (unsigned int &id : state.objectIds)
		archive.U32(id);
}

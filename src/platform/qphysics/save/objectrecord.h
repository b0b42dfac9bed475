// The saved state of one body (kind 1): how it was made, what the game set on
// it, and its exact motion and sleep, with the ids of the bodies it touched
// and of the fluids it was inside.
#pragma once

#include "qphysics/save/saverecord.h"

#include <string>
#include <vector>

// The most touching bodies a record may list.
constexpr unsigned int OBJECTRECORD_MAX_TOUCHING = 1u << 16;
// The most fluids a record may list the body inside.
constexpr unsigned int OBJECTRECORD_MAX_FLUIDS = 1u << 16;

struct ObjectSaveState_t
{
	SaveRecordStamp_t stamp;
	bool isStatic = false;
	std::string name;
	// The radius of a body made as a ball (0 for any other model).
	float sphereRadius = 0.0f;
	Vector massCenter{0.0f, 0.0f, 0.0f};
	float mass = 1.0f;
	// Per kilogram, metres^2, before the limit.
	btVector3 inertia{1, 1, 1};
	float rotInertiaLimit = 0.05f;
	float dragCoefficient = 1.0f;
	float angularDragCoefficient = 1.0f;
	unsigned short gameFlags = 0;
	unsigned short gameIndex = 0;
	unsigned short callbackFlags = 0;
	unsigned int contents = 0;
	int materialIndex = 0;
	bool collisionsEnabled = true;
	bool motionEnabled = true;
	bool gravityEnabled = true;
	bool heldAsleep = true;
	bool shadow = false;
	bool shadowAllowsMovement = false;
	bool shadowAllowsRotation = false;
	float shadowMaxSpeed = 0.0f;
	float shadowMaxAngularSpeed = 0.0f;
	int filterRechecks = 0;
	btTransform placedTransform = btTransform::getIdentity();
	Vector placedOrigin{0.0f, 0.0f, 0.0f};
	QAngle placedAngles{0.0f, 0.0f, 0.0f};
	// Bullet's body.
	btTransform worldTransform = btTransform::getIdentity();
	btTransform interpolationTransform = btTransform::getIdentity();
	btVector3 linearVelocity{0, 0, 0};
	btVector3 angularVelocity{0, 0, 0};
	btVector3 interpolationLinearVelocity{0, 0, 0};
	btVector3 interpolationAngularVelocity{0, 0, 0};
	int activationState = 1;
	float deactivationTime = 0.0f;
	float hitFraction = 1.0f;
	float linearDamping = 0.0f;
	float angularDamping = 0.0f;
	// As the environment last told the game.
	bool wasAsleep = true;
	// Ids of the bodies it touched after the last substep.
	std::vector<unsigned int> touching;
	// Its contact caches (contactcacherecord.h) as bytes; none in a record of
	// version 1.
	std::vector<unsigned char> contactCache;
	// The ids of the volume bodies of the fluids it was inside after the last
	// substep; none in a record before version 3.
	std::vector<unsigned int> fluidVolumeIds;
};

template <typename Archive>
void VisitObjectSaveState(Archive &archive, ObjectSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.Bool(state.isStatic);
	archive.Text(state.name);
	archive.Float(state.sphereRadius);
	archive.Vec(state.massCenter);
	archive.Float(state.mass);
	archive.Bt(state.inertia);
	archive.Float(state.rotInertiaLimit);
	archive.Float(state.dragCoefficient);
	archive.Float(state.angularDragCoefficient);
	archive.U16(state.gameFlags);
	archive.U16(state.gameIndex);
	archive.U16(state.callbackFlags);
	archive.U32(state.contents);
	archive.Int(state.materialIndex);
	archive.Bool(state.collisionsEnabled);
	archive.Bool(state.motionEnabled);
	archive.Bool(state.gravityEnabled);
	archive.Bool(state.heldAsleep);
	archive.Bool(state.shadow);
	archive.Bool(state.shadowAllowsMovement);
	archive.Bool(state.shadowAllowsRotation);
	archive.Float(state.shadowMaxSpeed);
	archive.Float(state.shadowMaxAngularSpeed);
	archive.Int(state.filterRechecks);
	archive.Transform(state.placedTransform);
	archive.Vec(state.placedOrigin);
	archive.Angles(state.placedAngles);
	archive.Transform(state.worldTransform);
	archive.Transform(state.interpolationTransform);
	archive.Bt(state.linearVelocity);
	archive.Bt(state.angularVelocity);
	archive.Bt(state.interpolationLinearVelocity);
	archive.Bt(state.interpolationAngularVelocity);
	archive.Int(state.activationState);
	archive.Float(state.deactivationTime);
	archive.Float(state.hitFraction);
	archive.Float(state.linearDamping);
	archive.Float(state.angularDamping);
	archive.Bool(state.wasAsleep);
	unsigned int count = static_cast<unsigned int>(state.touching.size());
	archive.Count(count, OBJECTRECORD_MAX_TOUCHING);
	state.touching.resize(count);
	for (unsigned int &id : state.touching)
		archive.U32(id);
	if (archive.Version() >= 2)
		archive.Bytes(state.contactCache, PHYSSAVE_MAX_PAYLOAD);
	if (archive.Version() < 3)
		return;
	count = static_cast<unsigned int>(state.fluidVolumeIds.size());
	archive.Count(count, OBJECTRECORD_MAX_FLUIDS);
	state.fluidVolumeIds.resize(count);
	for (unsigned int &id : state.fluidVolumeIds)
		archive.U32(id);
}

// Refuses (with the reason) values a body cannot take: the record's floats are
// finite already.
bool CheckObjectSaveState(const ObjectSaveState_t &state, std::string &reason);

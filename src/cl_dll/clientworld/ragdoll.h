// CRagdoll: a client ragdoll's physics in the client's level environment: one
// body per solid of the model's collision text riding on its bone, joined to
// its parent's body, started from the entity's pose and push. It reports where
// it lies (the root body's origin and the box round every body), writes the
// bones it simulates and keeps the joint friction the model's
// "animatedfriction" block asks for.
#pragma once

#include "game_shared/physics/ragdoll.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class C_BaseEntity;
class IPhysicsConstraint;
class IPhysicsObject;
struct StudioHeader_t;

class CRagdoll
{
public:
	CRagdoll() = default;
	~CRagdoll();
	CRagdoll(const CRagdoll &) = delete;
	CRagdoll &operator=(const CRagdoll &) = delete;

	// Builds the bodies of the model for the entity from its bones a moment ago
	// and now (seconds between); the force goes to the element of the force
	// bone. False when the model makes no body.
	bool Init(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex, const Vector &force, int forceBone,
			  const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones, float dt);

	int RagdollBoneCount() const { return m_Ragdoll.listCount; }
	// Null outside 0..count - 1.
	IPhysicsObject *GetElement(int element) const;
	IPhysicsConstraint *GetConstraint(int element) const;
	// The model bone an element rides on; -1 outside the elements.
	int ElementBone(int element) const;

	// The root body's origin and the box round every body, relative to it, as
	// of the last update.
	const Vector &GetRagdollOrigin() const { return m_vecOrigin; }
	void GetRagdollBounds(Vector &mins, Vector &maxs) const;
	// A body moved: the origin and the box follow.
	void PhysicsObjectUpdate();
	bool IsAsleep() const { return RagdollAllAsleep(m_Ragdoll); }
	// Writes the world matrix of every simulated bone below the count and marks it.
	void RagdollBone(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const;
	const RagdollFrictionRamp &AnimatedFriction() const { return m_Ragdoll.frictionRamp; }

private:
	RagdollObjectList m_Ragdoll;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};

// The ragdoll of the entity's model, or null, with "Bad ragdoll for MODEL",
// when the model makes no body.
CRagdoll *CreateClientRagdollObject(C_BaseEntity *pEntity, const StudioHeader_t &model, const Vector &force,
									int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones,
									float dt);

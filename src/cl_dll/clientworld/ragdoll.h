// CRagdoll: a client ragdoll's physics in the client's level environment: one
// body per solid of the model's collision text riding on its bone, joined to
// its parent's body, started from the entity's pose and push. It reports where
// it lies (the root body's origin and a box round it: a sphere of the model's
// size while it moves, the box round every body once all of them sleep),
// writes the bones it simulates, puts back limbs that went through solid,
// draws its bodies' collision models for debugging and keeps the joint
// friction the model's "animatedfriction" block asks for.
#pragma once

#include "game_shared/datadesc/datadesc.h"
#include "game_shared/physics/ragdoll.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdint>

class C_BaseEntity;
class IPhysicsConstraint;
class IPhysicsObject;
struct StudioHeader_t;

// What the entity owning a ragdoll asks of it.
class IRagdoll
{
public:
	virtual ~IRagdoll() = default;
	// Writes the world matrix of every bone the physics drives into the set
	// (boneCount matrices) and marks the bone.
	virtual void MarkSimulatedBones(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const = 0;
	// The root body's position, kept until the next call.
	virtual const Vector &GetOrigin() = 0;
	// The box round the ragdoll relative to the origin, as of the last update.
	virtual void GetBounds(Vector *pMins, Vector *pMaxs) const = 0;
	virtual int ElementCount() const = 0;
	// Null outside 0..count - 1.
	virtual IPhysicsObject *GetElementObject(int element) const = 0;
	// Has the engine client draw each body's collision model where the body lies.
	virtual void DrawCollisionWireframe() = 0;
	// A body moved: the sleep test and the box (or, while a joint is broken,
	// the repair of the limbs), once per client time however many bodies report.
	virtual void OnPhysicsUpdate(IPhysicsObject *pObject) = 0;
};

// Saved with its entity as the record "CRagdoll": the elements' bones,
// parents and joint points, and their bodies, joints and group through the
// "Physics" save block.
class CRagdoll final : public IRagdoll
{
public:
	CLASS_ALIASES_ROOT(CRagdoll);
	DATADESC_DECLARE();

	CRagdoll() = default;
	~CRagdoll() override;
	CRagdoll(const CRagdoll &) = delete;
	CRagdoll &operator=(const CRagdoll &) = delete;

	// Builds the bodies of the model for the entity from its bones a moment ago
	// and now (seconds between); the force goes to the element of the force
	// bone. The entity's physics object becomes the root body. False when the
	// model makes no body.
	bool Init(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex, const Vector &force, int forceBone,
			  const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones, float dt);

	void MarkSimulatedBones(Matrix3x4 *pBones, int boneCount, uint8_t *pSimulated) const override;
	const Vector &GetOrigin() override;
	void GetBounds(Vector *pMins, Vector *pMaxs) const override;
	int ElementCount() const override { return m_Ragdoll.listCount; }
	IPhysicsObject *GetElementObject(int element) const override;
	void DrawCollisionWireframe() override;
	void OnPhysicsUpdate(IPhysicsObject *pObject) override;

	// A ragdoll whose record and bodies a save brought back takes its place
	// again: each element needs its body and a bone of the model, and a joint
	// hangs from an earlier element. The model's collision rules and
	// "animatedfriction" block apply anew (nothing is woken), the entity's
	// physics object becomes the root body and the box the model's sphere.
	// False for a record that does not fit: every body and joint the restore
	// made is destroyed and the ragdoll is empty.
	bool ResumeAfterRestore(C_BaseEntity *pEntity, const StudioHeader_t &model, int modelIndex);

	IPhysicsConstraint *GetConstraint(int element) const;
	// The model bone an element rides on; -1 outside the elements.
	int ElementBone(int element) const;
	bool IsAsleep() const { return RagdollAllAsleep(m_Ragdoll); }
	const RagdollFrictionRamp &AnimatedFriction() const { return m_Ragdoll.frictionRamp; }

private:
	// The moving box: a cube round the origin of half the model's diagonal.
	void ComputeRadiusBounds(const C_BaseEntity *pEntity);

	RagdollObjectList m_Ragdoll;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
	float m_flRadius = 0.0f;
	// The client time of the last update that did its work; none yet.
	float m_flLastUpdate = -1.0f;
	bool m_bAllAsleep = false;
};

// The ragdoll of the entity's model, or null, with "Bad ragdoll for MODEL",
// when the model makes no body.
CRagdoll *CreateClientRagdollObject(C_BaseEntity *pEntity, const StudioHeader_t &model, const Vector &force,
									int forceBone, const Matrix3x4 *pPrevBones, const Matrix3x4 *pCurrentBones,
									float dt);

// CPhysicsObject: one body of the physics module on a Bullet rigid body. Bullet
// places a body by its centre of mass; the object turns that into the model's
// origin and converts units (inches, degrees outside; metres, radians inside).
// A body is static, moveable (Bullet dynamic), held (motion off: Bullet static
// until motion is on again) or a shadow (Bullet kinematic, placed where the
// game's target puts it). A new moveable body starts asleep.
#pragma once

#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicsobject.h"
#include "qphysics/collision/physcollide.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <memory>
#include <string>

class CCollisionShape;
class CHingedMode;
class CPhysicsEnvironment;
struct ObjectSaveState_t;

class CPhysicsObject : public IPhysicsObject
{
public:
	CPhysicsObject(CPhysicsEnvironment &environment, const CPhysCollide &collide, const Vector &origin,
				   const QAngle &angles, const physobjectdesc_t &params, bool isStatic);
	virtual ~CPhysicsObject();

	bool IsStatic() const override { return m_bStatic; }
	bool IsAsleep() const override;
	bool IsMoveable() const override;
	bool IsHinged() const override { return m_pHingedMode != nullptr; }
	void EnterHingedMode(int localAxis) override;
	void LeaveHingedMode() override;
	void Wake() override;
	void Sleep() override;
	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	void SetGameFlags(unsigned short flags) override { m_nGameFlags = flags; }
	unsigned short GetGameFlags() const override { return m_nGameFlags; }
	float GetMass() const override { return m_flMass; }
	void SetMass(float mass) override;
	void RecheckCollisionFilter() override;
	void SetPosition(const Vector &origin, const QAngle &angles, bool isTeleport) override;
	void GetPosition(Vector *pOrigin, QAngle *pAngles) const override;
	void LocalToWorldVector(Vector *pWorld, const Vector &local) const override;
	void LocalToWorld(Vector *pWorld, const Vector &local) const override;
	Vector GetMassCenterLocalSpace() const override { return m_vecMassCenter; }
	void SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override;
	void AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override;
	void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const override;
	void ApplyForceOffset(const Vector &force, const Vector &worldPosition) override;
	void SetShadow(float maxSpeed, float maxAngularSpeed, bool allowMovement, bool allowRotation) override;
	void UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool tempDisableGravity,
					  float timeOffset) override;
	bool GetShadowPosition(Vector *pPosition, QAngle *pAngles) const override;
	bool GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const override;
	IPhysicsFrictionSnapshot *CreateFrictionSnapshot() override;
	void DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot) override;
	void EnableCollisions(bool enable) override;
	bool IsCollisionEnabled() const override { return m_bCollisionsEnabled; }
	void EnableMotion(bool enable) override;
	bool IsMotionEnabled() const override { return m_bMotionEnabled; }
	int GetMaterialIndex() const override { return m_nMaterialIndex; }
	void SetMaterialIndex(int materialIndex) override;
	IPhysicsShadowController *GetShadowController() const override { return m_pShadowController; }
	void ReleaseFromOwner() override;
	void SetGameIndex(unsigned short index) override { m_nGameIndex = index; }
	unsigned short GetGameIndex() const override { return m_nGameIndex; }
	int GetCreationIndex() const override { return m_nSerial; }
	void SetCallbackFlags(unsigned short flags) override;
	unsigned short GetCallbackFlags() const override { return m_nCallbackFlags; }
	// A trigger volume: bodies pass through it and are told entering and leaving.
	bool IsTrigger() const { return (m_nCallbackFlags & PHYSCALLBACKFLAG_TRIGGER) != 0; }
	Vector GetInertia() const override;
	void SetInertia(const Vector &inertia) override;
	void SetDamping(const float *pSpeed, const float *pRotation) override;
	void GetDamping(float *pSpeed, float *pRotation) const override;
	void EnableGravity(bool enable) override;
	bool IsGravityEnabled() const override { return m_bGravityEnabled; }
	void WorldToLocal(Vector *pLocal, const Vector &world) const override;
	void WorldToLocalVector(Vector *pLocal, const Vector &world) const override;
	void ApplyForceCenter(const Vector &force) override;
	void ApplyTorqueCenter(const AngularImpulse &torque) override;
	void GetVelocityAtPoint(const Vector &worldPosition, Vector *pVelocity) const override;
	void GetPositionMatrix(Matrix3x4 *pMatrix) const override;
	const CPhysCollide *GetCollide() const override { return &m_Collide; }
	void SetDragCoefficient(const float *pDrag, const float *pAngularDrag) override;
	float CalculateLinearDrag(const Vector &unitDirection) const override;
	float CalculateAngularDrag(const AngularImpulse &objectSpaceRotationAxis) const override;
	void SetContents(unsigned int contents) override { m_nContents = contents; }
	unsigned int GetContents() const override { return m_nContents; }
	const char *GetName() const override { return m_Name.c_str(); }

	// The environment's side.
	btRigidBody *Body() { return m_pBody.get(); }
	const btRigidBody *Body() const { return m_pBody.get(); }
	bool IsShadow() const { return m_bShadow; }
	// Whether the body is active: a simulated body while awake, a shadow only
	// while its controller moves it (in the last substep).
	bool IsActive() const;
	// Adds to an awake body's velocity without restarting its count towards
	// sleep: a controller's steady push (a fluid's) must let a body at rest sleep.
	void AddVelocityKeepingSleepCount(const Vector &velocity, const AngularImpulse &angular);
	// Adds an acceleration's share of the coming substep to the velocity the
	// way gravity lands: after the substep's damping (a motion controller's
	// push, so that one that cancels gravity holds a body still). Wakes it.
	void AddSubstepAcceleration(const Vector &velocity, const AngularImpulse &angular);
	// The world's side: the waiting change goes into the velocity (after
	// damping), or is dropped for a body the substep does not move.
	void LandSubstepAcceleration();
	void DropSubstepAcceleration();
	// Notes whether a shadow's placement changed since the substep before.
	void NoteShadowMotion();
	float GetShadowMaxSpeed() const { return m_flShadowMaxSpeed; }
	float GetShadowMaxAngularSpeed() const { return m_flShadowMaxAngularSpeed; }
	bool ShadowAllowsMovement() const { return m_bShadowAllowsMovement; }
	bool ShadowAllowsRotation() const { return m_bShadowAllowsRotation; }
	// The box around the collision model, in the model's space.
	Vector GetBoxMins() const;
	Vector GetBoxMaxs() const;
	// Whether Bullet moves the body by itself (moveable, motion on, no shadow).
	bool IsSimulated() const { return !m_bStatic && m_bMotionEnabled && !m_bShadow; }
	// The velocity before the running substep's contacts were resolved.
	void SavePreStepVelocity();
	const Vector &PreStepVelocity() const { return m_vecPreStepVelocity; }
	const AngularImpulse &PreStepAngularVelocity() const { return m_vecPreStepAngularVelocity; }
	// Slows the body by the air's drag over the seconds.
	void ApplyAirDrag(float airDensity, float deltaTime);
	// A destroyed body waits for the end of the substep; the environment skips it.
	void MarkDestroyed() { m_bDestroyed = true; }
	bool IsDestroyed() const { return m_bDestroyed; }
	// How often the game asked the body to re-check its collision filter.
	int GetFilterRecheckCount() const { return m_nFilterRechecks; }
	// The order of making, for a stable order of pairs and lists; Bullet's body
	// carries it too, as its user index.
	int Serial() const { return m_nSerial; }
	void SetSerial(int serial)
	{
		m_nSerial = serial;
		m_pBody->setUserIndex(serial);
	}
	// The body's place in the environment's list of bodies that may stir (-1 when not in it).
	int StirredSlot() const { return m_nStirredSlot; }
	void SetStirredSlot(int slot) { m_nStirredSlot = slot; }
	// The environment notes the shadow controller it made for the body (null when it goes).
	void SetShadowController(IPhysicsShadowController *pController) { m_pShadowController = pController; }
	// Save and restore (save/objectrecord.cpp): the body's state; taking it on
	// a body made from the saved record's parameters; and taking its motion
	// and sleep alone again once a restore has made everything around it.
	void CaptureSaveState(ObjectSaveState_t &state) const;
	void ApplySaveState(const ObjectSaveState_t &state);
	void ApplySavedMotion(const ObjectSaveState_t &state);
	// Whether the body's box moved (or was never noted) since the last call,
	// which notes it: the fluids look again only at bodies that moved.
	bool NoteFluidCheckBox();
	// The friction and elasticity the body shows at a piece of its model
	// (surfaces/contactsurfaces.cpp; the piece as contactsurfaces.h counts
	// it). Virtual: Bullet's contact callback serves every copy of this
	// library in a process, and a body answers from its own copy's surfaces.
	virtual void PieceMaterial(int piece, float &friction, float &elasticity) const;

private:
	// Wakes the body; one already awake only starts its count towards sleep
	// again, as waking it would.
	void KeepAwake()
	{
		if (m_pBody->getActivationState() != ACTIVE_TAG)
		{
			Wake();
			return;
		}
		m_bHeldAsleep = false;
		m_pBody->setDeactivationTime(0);
	}
	// Whether the body turns about each of its axes (none has a zero inverse inertia).
	bool TurnsFreely() const
	{
		const btVector3 &inverseInertia = m_pBody->getInvInertiaDiagLocal();
		return inverseInertia.x() != btScalar(0) && inverseInertia.y() != btScalar(0) &&
			   inverseInertia.z() != btScalar(0);
	}
	// Sets the Bullet body's kind (static, dynamic, kinematic), mass and flags
	// from the object's state; the environment then puts it back into the world.
	void ApplyBodyKind();
	// Gives an axis whose inertia is huge (or not finite) a zero inverse: the
	// body does not turn about it.
	void UpdateMassProperties();
	// The spin (world space, radians/s) without its part about the axes the
	// body does not turn about.
	btVector3 TurnableSpin(const btVector3 &spin) const;
	// The body's Bullet transform for a model placement.
	btTransform BodyTransformOf(const Vector &origin, const QAngle &angles) const;
	// The model's origin (inches) and angles: as the game gave them while
	// the body stays where it was put, so that they read back unchanged.
	void ModelPlacement(Vector *pOrigin, QAngle *pAngles) const;
	void NotePlacement(const btTransform &place, const Vector &origin, const QAngle &angles);
	// Refuses, with one line, a non-finite value.
	bool CheckFinite(const Vector &value, const char *pszWhat) const;

	CPhysicsEnvironment &m_Environment;
	CPhysCollide m_Collide;
	Vector m_vecMassCenter;
	// The collision model's box in metres, the faces air drags on.
	Vector m_vecDragSize;
	std::unique_ptr<CCollisionShape> m_pShape;
	std::unique_ptr<btRigidBody> m_pBody;
	std::string m_Name;
	float m_flMass = 1.0f;
	// kg x m^2 about the body's axes, before the limit.
	btVector3 m_Inertia{1, 1, 1};
	float m_flRotInertiaLimit = 0.05f;
	float m_flDragCoefficient = 1.0f;
	float m_flAngularDragCoefficient = 1.0f;
	void *m_pGameData = nullptr;
	unsigned short m_nGameFlags = 0;
	unsigned short m_nGameIndex = 0;
	unsigned short m_nCallbackFlags = 0;
	// The box the fluids last looked at.
	btVector3 m_FluidCheckMins{0, 0, 0};
	btVector3 m_FluidCheckMaxs{0, 0, 0};
	bool m_bFluidChecked = false;
	// A shadow's placement after the last substep, and whether it changed in it.
	btTransform m_LastShadowPlace = btTransform::getIdentity();
	bool m_bShadowMoved = false;
	unsigned int m_nContents = 1;
	int m_nMaterialIndex = 0;
	bool m_bStatic;
	// Sleep of a body Bullet does not simulate.
	bool m_bHeldAsleep = true;
	bool m_bShadow = false;
	bool m_bShadowAllowsMovement = false;
	bool m_bShadowAllowsRotation = false;
	// What the game asked of the shadow; it reaches each target at once.
	float m_flShadowMaxSpeed = 0.0f;
	float m_flShadowMaxAngularSpeed = 0.0f;
	bool m_bCollisionsEnabled = true;
	bool m_bMotionEnabled = true;
	bool m_bGravityEnabled = true;
	bool m_bDestroyed = false;
	int m_nFilterRechecks = 0;
	int m_nSerial = 0;
	int m_nStirredSlot = -1;
	IPhysicsShadowController *m_pShadowController = nullptr;
	std::unique_ptr<CHingedMode> m_pHingedMode;
	Vector m_vecPreStepVelocity{0.0f, 0.0f, 0.0f};
	AngularImpulse m_vecPreStepAngularVelocity{0.0f, 0.0f, 0.0f};
	// The velocity change waiting for the running substep (metres/s, radians/s).
	btVector3 m_vecSubstepLinear{0, 0, 0};
	btVector3 m_vecSubstepAngular{0, 0, 0};
	// The last placement the game gave, and the Bullet transform it became.
	btTransform m_PlacedTransform;
	Vector m_vecPlacedOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angPlacedAngles{0.0f, 0.0f, 0.0f};
};

// CPhysicsEnvironment: the bodies of one level in their own Bullet dynamics
// world, with the constraints, player, motion, shadow and fluid controllers, the fixed
// substep, the collision filter and the listeners (see IPhysicsEnvironment for
// the order they are told in). It owns every body, constraint and controller it
// made until it destroys them or goes.
#pragma once

#include "interfaces/iqphysics.h"
#include "qphysics/collision/shapeseparation.h"
#include "qphysics/environment/bodylist.h"
#include "qphysics/environment/collisionfilter.h"
#include "qphysics/environment/contactdispatcher.h"
#include "qphysics/environment/environmentbroadphase.h"
#include "qphysics/environment/orderedpaircache.h"
#include "qphysics/environment/restingworld.h"
#include "qphysics/objects/frictionsnapshot.h"
#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/contactcacherecord.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/save/saverecord.h"
#include "qphysics/save/vehiclerecord.h"

#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Contacts farther apart than this (metres) are Bullet's look-ahead, no touch.
inline constexpr btScalar ENVIRONMENT_TOUCH_DISTANCE = 0.01f;

class CPhysicsConstraint;
class CPhysicsConstraintGroup;
class CPhysicsFluidController;
class CPhysicsMotionController;
class CPhysicsObject;
class CDampedSpring;
class CPhysicsPlayerController;
class CPhysicsVehicleController;
class CPhysicsShadowController;
struct CRestoreContext;
struct WaitingThing_t;

class CPhysicsEnvironment : public IPhysicsEnvironment
{
public:
	CPhysicsEnvironment();
	virtual ~CPhysicsEnvironment();

	IPhysicsObject *CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
									 const physobjectdesc_t *pParams, bool isStatic) override;
	IPhysicsObject *CreateSphereObject(float radius, const Vector &origin, const QAngle &angles,
									   const physobjectdesc_t *pParams, bool isStatic) override;
	void DestroyObject(IPhysicsObject *pObject) override;
	int GetObjectCount() const override;
	int GetActiveObjectCount() const override;
	void GetActiveObjects(IPhysicsObject **pOutputObjectList) const override;
	IPhysicsPlayerController *CreatePlayerController(IPhysicsObject *pObject) override;
	void DestroyPlayerController(IPhysicsPlayerController *pController) override;

	void SetGravity(const Vector &gravity) override;
	void GetGravity(Vector *pGravity) const override;
	void SetAirDensity(float density) override;
	float GetAirDensity() const override { return m_flAirDensity; }
	void SetSimulationTimestep(float timestep) override;
	float GetSimulationTimestep() const override { return m_flTimestep; }
	bool IsInSimulation() const override { return m_bSimulating; }
	void ResetSimulationClock() override { m_flUnsimulatedTime = 0.0f; }
	void Simulate(float deltaTime) override;
	void SetCollisionEventHandler(IPhysicsCollisionEvent *pCollisionEvents) override
	{
		m_pCollisionEvents = pCollisionEvents;
	}
	void SetConstraintEventHandler(IPhysicsConstraintEvent *pConstraintEvents) override
	{
		m_pConstraintEvents = pConstraintEvents;
	}
	void SetCollisionSolver(IPhysicsCollisionSolver *pSolver) override;
	void SetObjectPairHash(IPhysicsObjectPairHash *pHash) override;
	void SetObjectEventHandler(IPhysicsObjectEvent *pObjectEvents) override { m_pObjectEvents = pObjectEvents; }
	IPhysicsConstraint *CreateFixedConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
											  const weldjointdesc_t &params) override;
	IPhysicsConstraint *CreateBallsocketConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
												   const balljointdesc_t &params) override;
	void DestroyConstraint(IPhysicsConstraint *pConstraint) override;
	int GetConstraintCount() const override { return static_cast<int>(m_Constraints.size()); }
	IPhysicsConstraint *CreateHingeConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
											  IPhysicsConstraintGroup *pGroup, const hingejointdesc_t &params) override;
	IPhysicsConstraint *CreateSlidingConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
												IPhysicsConstraintGroup *pGroup, const slidejointdesc_t &params) override;
	IPhysicsConstraint *CreatePulleyConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
											   IPhysicsConstraintGroup *pGroup, const pulleyjointdesc_t &params) override;
	IPhysicsConstraint *CreateLengthConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
											   IPhysicsConstraintGroup *pGroup, const lengthjointdesc_t &params) override;
	IPhysicsConstraint *CreateRagdollConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
												IPhysicsConstraintGroup *pGroup,
												const ragdolljointdesc_t &params) override;
	IPhysicsConstraintGroup *CreateConstraintGroup(const jointgroupdesc_t &params) override;
	void DestroyConstraintGroup(IPhysicsConstraintGroup *pGroup) override;
	IPhysicsSpring *CreateSpring(IPhysicsObject *pStartObject, IPhysicsObject *pEndObject,
								 const springdesc_t &params) override;
	void DestroySpring(IPhysicsSpring *pSpring) override;
	IPhysicsVehicleController *CreateVehicleController(IPhysicsObject *pBody, const physvehicledesc_t &parameters,
													   unsigned int vehicleType, IPhysicsGameTrace *pGameTrace) override;
	void DestroyVehicleController(IPhysicsVehicleController *pController) override;
	IPhysicsMotionController *CreateMotionController(IMotionEvent *pHandler) override;
	void DestroyMotionController(IPhysicsMotionController *pController) override;
	IPhysicsShadowController *CreateShadowController(IPhysicsObject *pObject, bool allowTranslation,
													 bool allowRotation) override;
	void DestroyShadowController(IPhysicsShadowController *pController) override;
	IPhysicsFluidController *CreateFluidController(IPhysicsObject *pFluidObject,
												   const physfluidparams_t &params) override;
	void DestroyFluidController(IPhysicsFluidController *pController) override;
	bool SaveObject(const physsaveparams_t &params) override;
	void PreRestore(const physprerestoreparams_t &params) override;
	bool RestoreObject(const physrestoreparams_t &params) override;
	void PostRestore() override;
	unsigned int GetObjectSaveId(const IPhysicsObject *pObject) const override;
	void ResetContactCaches() override;
	void SetTearingDown(bool bTearingDown) override { m_bTearingDown = bTearingDown; }
	bool IsTearingDown() const { return m_bTearingDown; }

	// The objects' side.
	btVector3 BulletGravity() const { return m_pWorld->getGravity(); }
	// Friction and elasticity of a surface property index.
	void SurfaceMaterial(int materialIndex, float &friction, float &elasticity) const;
	// Puts a body back into the world after its kind or collisions changed, so
	// that its pairs are asked for again.
	void RefreshObject(CPhysicsObject *pObject);
	// Moves a body's broadphase box after it was placed.
	void RefreshAabb(CPhysicsObject *pObject);
	// A joint a body keeps for itself (its hinged mode), into the world and out.
	void AddBodyJoint(btTypedConstraint *pJoint) { m_pWorld->addConstraint(pJoint, true); }
	void RemoveBodyJoint(btTypedConstraint *pJoint) { m_pWorld->removeConstraint(pJoint); }
	void CollectContacts(const CPhysicsObject *pObject, std::vector<ObjectContact> &contacts) const;
	// Forgets every point of a manifold CollectContacts reported, while the
	// dispatcher still holds it for the two bodies; nothing otherwise.
	void ReleaseContact(const btPersistentManifold *pManifold, const IPhysicsObject *pFirst,
						const IPhysicsObject *pSecond);
	CCollisionFilter &Filter() { return m_Filter; }
	// A body that may have woken, or whose velocity changed without waking it:
	// the next substep cannot be one at rest without looking at it.
	void NoteStirred(CPhysicsObject *pObject);
	// The pairs whose last contact the environment still remembers.
	size_t RememberedContactCount() const { return m_LastContactTime.size(); }

private:
	using SerialPair = std::pair<int, int>;

	CPhysicsObject *FindObject(const IPhysicsObject *pObject) const;
	IPhysicsObject *AddObject(const CPhysCollide &collide, const Vector &origin, const QAngle &angles,
							  const physobjectdesc_t *pParams, bool isStatic);
	IPhysicsConstraint *AddConstraint(std::unique_ptr<CPhysicsConstraint> pConstraint,
									  IPhysicsConstraintGroup *pGroup = nullptr);
	// The two bodies of a new joint or spring, or false (with a warning naming
	// the kind) for a missing body, one body twice or two static bodies.
	bool FindJoinedPair(IPhysicsObject *pFirst, IPhysicsObject *pSecond, const char *pszKind, CPhysicsObject *&pOutFirst,
						CPhysicsObject *&pOutSecond) const;
	template <typename Desc>
	using JointMaker = std::unique_ptr<CPhysicsConstraint> (*)(CPhysicsObject *, CPhysicsObject *, const Desc &);
	// The joint of the kind named that pfnMake builds from its description,
	// once FindJoinedPair accepts the two bodies; null when either refuses it.
	template <typename Desc>
	IPhysicsConstraint *CreateJoint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
									IPhysicsConstraintGroup *pGroup, const char *pszKind, const Desc &params,
									JointMaker<Desc> pfnMake);
	CPhysicsConstraintGroup *FindGroup(IPhysicsConstraintGroup *pGroup) const;
	// Springs push and motors are set before each substep; groups check their
	// joints after it.
	void PrepareSubstep();
	// One fixed substep and what follows it: broken constraints, new
	// collisions, sleep and wake, then the destruction that waited.
	void RunSubstep();
	void ReportBrokenConstraints();
	// New contacts (pre- and post-collision, then start of touch), pairs that
	// parted, bodies sliding on what they touch and pairs overlapping deeply.
	void ReportNewCollisions(bool bAtRest);
	// Pairs that parted: a body leaving a trigger volume, or two bodies no longer touching.
	void ReportPartedPairs(const std::vector<SerialPair> &parted);
	// The bodies floating at rest in a fluid that goes fall or drift again.
	void WakeBodiesInFluid(const CPhysicsFluidController *pController);
	// Forgets, once a simulated second, the pairs whose last contact is past memory.
	void ForgetOldContacts();

	// Trigger volumes (environment/environmenttriggers.cpp). Bullet never pairs
	// a trigger with anything; the environment keeps the pairs of a trigger
	// and a body whose boxes overlap and looks at each where Bullet would look
	// at a pair (once a substep while either body is awake), by the gap
	// between their shapes alone.
	struct TriggerPair_t
	{
		CPhysicsObject *m_pTrigger;
		CPhysicsObject *m_pObject;
		// The solver's or pair set's answer for the pair: -1 until asked.
		signed char m_nAdmitted;
		bool m_bTouching;
	};
	// Each body that came to overlap a trigger volume (trigger first).
	void ReportEnteredTriggers(const std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> &entered);
	// Before a substep acts on anything: the bodies added or placed by hand
	// since the last substep (or, for a trigger placed, every body) that are
	// inside a trigger volume and not yet known to be are reported entering,
	// so that the volume's effect (a motion controller attached on entry)
	// already takes part in this substep.
	void ReportTriggersEnteredBeforeSubstep();
	// In the substep, where Bullet has found its contacts: the trigger pairs
	// are found and looked at again, those that came to overlap or parted noted
	// for ReportNewCollisions.
	void FindTriggerOverlaps();
	// The lists the search works with, kept from one substep to the next for
	// their storage (each is filled anew in every search).
	struct TriggerSearchLists_t
	{
		std::vector<CPhysicsObject *> m_Triggers;
		std::vector<CPhysicsObject *> m_Placed;
		std::vector<CPhysicsObject *> m_Awake;
		// The bodies awake or placed, by serial.
		std::vector<CPhysicsObject *> m_Moved;
		// Every body, by serial (filled once a trigger moves).
		std::vector<CPhysicsObject *> m_Everyone;
		// The pairs found, which become m_TriggerPairs.
		std::vector<TriggerPair_t> m_Pairs;
	};
	// What the search knows of the trigger whose pairs it looks at.
	struct TriggerLook_t
	{
		CPhysicsObject *m_pTrigger;
		// Its broadphase box.
		btVector3 m_vecMins;
		btVector3 m_vecMaxs;
		// It moves or was placed: its pairs are looked at, the bodies awake or not.
		bool m_bMoving;
		// Its box placed, if its shape is a box or a compound of one.
		const CPlacedShapeBox *m_pBox;
	};
	// Fills the search's list of the bodies awake or placed.
	void CollectMovedBodies(TriggerSearchLists_t &lists) const;
	// Looks again at the trigger's known pairs (from `known` on) and at the
	// bodies it may have come to overlap (by serial), adding the pairs kept to
	// the search's list; returns where the next trigger's known pairs start.
	std::vector<TriggerPair_t>::iterator SearchTrigger(const TriggerLook_t &look, std::vector<TriggerPair_t>::iterator known,
													   const std::vector<CPhysicsObject *> &others);
	// Looks at one pair of the trigger in the search: kept (true) while the boxes overlap.
	bool UpdateTriggerPair(TriggerPair_t &pair, const TriggerLook_t &look);
	bool AdmitsTriggerPair(TriggerPair_t &pair) const
	{
		return pair.m_nAdmitted >= 0 ? pair.m_nAdmitted != 0 : DecideTriggerPair(pair);
	}
	// Asks the solver or pair set about the pair and keeps the answer.
	bool DecideTriggerPair(TriggerPair_t &pair) const;
	// Whether the shapes are within touching distance.
	bool TriggerOverlaps(const CPhysicsObject &trigger, const CPhysicsObject &object) const;
	void SetTriggerTouch(TriggerPair_t &pair, bool bTouching)
	{
		if (pair.m_bTouching != bTouching)
			ChangeTriggerTouch(pair, bTouching);
	}
	// Notes the pair coming to overlap or parting.
	void ChangeTriggerTouch(TriggerPair_t &pair, bool bTouching);
	// The trigger pair of the two bodies in the list, or null.
	TriggerPair_t *FindTriggerPair(const CPhysicsObject *pTrigger, const CPhysicsObject *pObject);
	// Forgets the solver's answers about the body's trigger pairs (or all).
	void ForgetTriggerAnswers(const CPhysicsObject *pObject);
	void NotePlaced(CPhysicsObject *pObject);
	// Fills the list with the trigger volumes in the world, by serial.
	void CollectTriggersInWorld(std::vector<CPhysicsObject *> &triggers) const;
	static SerialPair SerialsOf(const CPhysicsObject &first, const CPhysicsObject &second);
	void ReportPenetrations(const std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> &pairs);
	// Bodies whose boxes came to reach into a fluid's volume or left it; a body
	// whose box kept still keeps what it was inside.
	void ReportFluidChanges();
	// Whether the body (not the fluid's own volume) reaches into the fluid.
	static bool ReachesInto(const CPhysicsFluidController &fluid, const CPhysicsObject &object);
	CPhysicsObject *FindObjectBySerial(int serial) const;
	// Whether the body may have moved by itself in the substep just run
	// (awake now or after the substep before), so that its touches may differ.
	bool MayHaveMoved(const CPhysicsObject &object) const;
	// Forgets the touches of pairs whose manifolds went and were not looked at
	// again; those that were touching are added to the parted pairs.
	void ForgetReleasedTouches(const std::vector<SerialPair> &examined, std::vector<SerialPair> &parted);
	void ReportSleepChanges();
	// Whether the coming substep can be one at rest: no body awake or awake
	// after the substep before, none placed or added since, no vehicle or
	// spring. Bullet's step then would move, wake and solve nothing; only its
	// pair search and what follows it in the environment run (StepAtRest),
	// and nothing is looked at per body asleep.
	bool MayRest() const;
	// What Bullet's step does to a stirred body that sleeps (its velocity,
	// forces and waiting push dropped) and the shadow's motion noted, for
	// the stirred bodies; then none is stirred.
	void SettleStirredAtRest();
	void StepAtRest();
	// Notes for every shadow whether it moved in the substep.
	void NoteShadowMotions();
	void Unstir(CPhysicsObject *pObject);
	// Right after a step of Bullet (which settled every body asleep): the
	// bodies awake, moving and static, are the stirred ones.
	void KeepStirringBodies();
	// Whether what is destroyed now is kept until the step ends (the substeps
	// and the game's handling of their events) instead of freed at once.
	bool DefersDestruction() const { return m_bSimulating || m_bFinishingStep; }
	void FinishDestruction();
	// The controllers' pushes for the coming substep: motion controllers by
	// priority (higher first), then shadows, then fluids.
	void RunControllers();
	void ForgetInControllers(CPhysicsObject *pObject);
	void RemoveFromWorld(CPhysicsObject *pObject);
	// Forgets every pair of bodies at once: Bullet's with their manifolds, the
	// filter's answers, the pairs touching or inside a trigger volume and the
	// contacts remembered. No one is told (as for a body destroyed).
	void DropAllPairs();
	void AddToWorld(CPhysicsObject *pObject);

	// Save and restore (save/environmentsave.cpp, save/environmentrestore.cpp).
	// The record of a held thing, or false.
	bool WriteRecord(int kind, void *pThing, CSaveRecordWriter &writer) const;
	void WriteObjectRecord(const CPhysicsObject &object, CSaveRecordWriter &writer) const;
	bool RestoreBody(CSaveRecordReader &reader, const physrestoreparams_t &params);
	bool RestoreGroup(CSaveRecordReader &reader, const physrestoreparams_t &params);
	bool RestoreMotionController(CSaveRecordReader &reader, const physrestoreparams_t &params);
	// Reads a thing that refers to others and makes it, or keeps it waiting.
	bool RestoreReferringThing(CSaveRecordReader &reader, const physrestoreparams_t &params);
	// Makes the thing when what it refers to is here: true when made or
	// refused (then with the reason), false while it waits.
	bool TryMakeWaiting(WaitingThing_t &waiting, std::string &refusal);
	void *MakeConstraint(const ConstraintSaveState_t &state, void *pGameData, std::string &refusal);
	void *MakeSpring(const SpringSaveState_t &state, std::string &refusal);
	void *MakeFluidController(const FluidSaveState_t &state, void *pGameData, std::string &refusal);
	void *MakeShadowController(const ShadowSaveState_t &state, std::string &refusal);
	void *MakePlayerController(const PlayerSaveState_t &state, std::string &refusal);
	void *MakeVehicleController(const VehicleSaveState_t &state, IPhysicsGameTrace *pGameTrace, std::string &refusal);
	// The restored body of a saved id, or null.
	CPhysicsObject *RestoredObject(unsigned int id) const;
	// Makes what waits and can be made now; at the end refuses the rest.
	void RetryWaiting(bool isFinal);
	// Gives the motion controller those of its saved bodies restored so far,
	// in the order its record names them.
	void SettleMotionBodies(CPhysicsMotionController &motion, const std::vector<unsigned int> &ids);
	void SettleMotionBodies();
	// Puts every list in its saved order and numbers it again (the touching
	// pairs and the bodies inside fluids follow); a restored body's touches
	// name the bodies (restored or the level's) by saved id.
	void RestoreSavedOrder(const std::map<unsigned int, CPhysicsObject *> &objects);
	// The time short of a substep the saving environment's clock kept, or 0
	// (with a warning) for one that is negative or a whole substep or more.
	float RestoredUnsimulatedTime(float saved) const;
	// A thing destroyed while a restore runs is no longer the restore's.
	void ForgetInRestore(const void *pThing);
	// Empties the contact caches and puts everything back in order.
	void RebuildSimulation();
	// The broadphase settings every environment runs with: new pairs are
	// found in the step, and every pair is checked for parting in each step
	// (so that which pairs there are never depends on the pairs' order).
	void ConfigureBroadphase();
	// Puts the world's bodies and joints in their order (see CRestingWorld).
	void PutWorldInOrder();
	// Contact caches of a save (save/environmentcontactcache.cpp): a body's
	// caches (false when it is in no broadphase), and the saved caches put
	// back once every body is in the world again.
	bool CaptureContactCache(const CPhysicsObject &object, ContactCacheState_t &state) const;
	void ApplyContactCaches(const std::map<unsigned int, ContactCacheState_t> &caches,
							const std::map<unsigned int, CPhysicsObject *> &objects,
							const std::map<const CPhysicsObject *, int> &levelProxyIds);
	// Adds to the restored bodies by saved id the static bodies the restore
	// did not make (the level's own, made again at load in the same order, so
	// that their serials are their saved ids), for the caches that name them.
	void AddLevelBodies(std::map<unsigned int, CPhysicsObject *> &objects) const;
	// The broadphase ids the static bodies the restore did not make (the
	// level's own and the current world object) were given when they were
	// made again at load: the ids the same making gave them in the saved run.
	std::map<const CPhysicsObject *, int> LevelProxyIds() const;
	// Puts each body inside the fluids its record names (by the saved ids of
	// their volume bodies, restored or the level's); a body the restore did
	// not make is inside the fluids its shape reaches into. No one is told.
	void RestoreFluidInsides(const std::map<unsigned int, CPhysicsObject *> &objects);
	// Keeps a restored body's usable caches for post-restore.
	void KeepContactCache(const ObjectSaveState_t &state);
	// Gives each body its saved broadphase id (a body of the level the id it
	// was made with, the others fresh ones), place and stage; false (with a
	// warning) when the saved ids cannot all be used.
	bool ApplySavedProxies(const std::map<unsigned int, ContactCacheState_t> &caches,
						   const std::map<unsigned int, CPhysicsObject *> &objects,
						   const std::map<const CPhysicsObject *, int> &levelProxyIds);

	btDefaultCollisionConfiguration m_Configuration;
	CContactDispatcher m_Dispatcher{&m_Configuration};
	COrderedPairCache m_PairCache;
	CEnvironmentBroadphase m_Broadphase{&m_PairCache};
	btSequentialImpulseConstraintSolver m_Solver;
	std::unique_ptr<CRestingWorld> m_pWorld;
	CCollisionFilter m_Filter;

	CBodyList m_Objects;
	std::vector<std::unique_ptr<CPhysicsConstraint>> m_Constraints;
	std::vector<std::unique_ptr<CPhysicsPlayerController>> m_PlayerControllers;
	std::vector<std::unique_ptr<CPhysicsConstraintGroup>> m_ConstraintGroups;
	std::vector<std::unique_ptr<CDampedSpring>> m_Springs;
	// What was destroyed while a substep ran, freed at its end.
	std::vector<std::unique_ptr<CPhysicsObject>> m_DestroyedObjects;
	std::vector<std::unique_ptr<CPhysicsConstraint>> m_DestroyedConstraints;
	std::vector<std::unique_ptr<CPhysicsPlayerController>> m_DestroyedControllers;
	std::vector<std::unique_ptr<CDampedSpring>> m_DestroyedSprings;
	std::vector<std::unique_ptr<CPhysicsVehicleController>> m_Vehicles;
	std::vector<std::unique_ptr<CPhysicsVehicleController>> m_DestroyedVehicles;
	std::vector<std::unique_ptr<CPhysicsMotionController>> m_MotionControllers;
	std::vector<std::unique_ptr<CPhysicsShadowController>> m_ShadowControllers;
	std::vector<std::unique_ptr<CPhysicsFluidController>> m_FluidControllers;
	std::vector<std::unique_ptr<CPhysicsMotionController>> m_DestroyedMotionControllers;
	std::vector<std::unique_ptr<CPhysicsShadowController>> m_DestroyedShadowControllers;
	std::vector<std::unique_ptr<CPhysicsFluidController>> m_DestroyedFluidControllers;
	// The pairs touching after the last substep, by serial, lower first.
	std::set<SerialPair> m_Touching;
	// The bodies inside trigger volumes, trigger first (a subset of the touching pairs).
	std::set<std::pair<CPhysicsObject *, CPhysicsObject *>> m_TriggerOverlaps;
	// The pairs of a trigger volume and a body whose boxes overlapped in the
	// last substep's search, by the trigger's serial, then the body's.
	std::vector<TriggerPair_t> m_TriggerPairs;
	// The bodies added to the world or placed by hand since the last substep.
	std::vector<CPhysicsObject *> m_PlacedSinceSubstep;
	TriggerSearchLists_t m_TriggerSearch;
	// The trigger pairs that came to overlap and that parted in this substep.
	std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> m_TriggerEntered;
	std::vector<SerialPair> m_TriggerParted;
	// The simulated time at which each pair last came into contact (pairs of
	// bodies that exist, met within the contact memory or a prune interval before).
	std::map<SerialPair, float> m_LastContactTime;
	float m_flNextContactPrune = 0.0f;
	// The bodies (by serial) inside each fluid after the last substep.
	std::set<std::pair<CPhysicsFluidController *, int>> m_InFluid;
	// The fluids whose bodies have been looked at once; after that only bodies
	// whose boxes moved are looked at again.
	std::set<CPhysicsFluidController *> m_CheckedFluids;
	float m_flSimulatedTime = 0.0f;
	// Pairs looked at during the last report, kept for their storage.
	std::vector<SerialPair> m_ExaminedPairs;
	// Whether each body (by serial) was asleep after the last substep.
	std::vector<char> m_WasAsleep;
	// Every body awake, or stirred since the last substep (see NoteStirred),
	// in no order; each knows its place in it.
	std::vector<CPhysicsObject *> m_Stirred;
	// Whether the last search of the trigger volumes found any, or any pair.
	bool m_bTriggersSeen = false;
	IPhysicsCollisionEvent *m_pCollisionEvents = nullptr;
	IPhysicsConstraintEvent *m_pConstraintEvents = nullptr;
	IPhysicsObjectEvent *m_pObjectEvents = nullptr;
	float m_flAirDensity = 0.0f;
	float m_flTimestep = 0.015f;
	float m_flUnsimulatedTime = 0.0f;
	int m_nNextSerial = 0;
	// The order of joints, groups, springs and controllers (CSavedThing).
	int m_nNextThingSerial = 0;
	std::unique_ptr<CRestoreContext> m_pRestore;
	bool m_bSimulating = false;
	// The game handles the step's deferred events (after the substeps).
	bool m_bFinishingStep = false;
	// Every body is about to be destroyed: each destruction outside a step
	// first drops the pairs left (all of them, once), not the body's own one
	// by one, and leaves the list of bodies all at once afterwards.
	bool m_bTearingDown = false;
};

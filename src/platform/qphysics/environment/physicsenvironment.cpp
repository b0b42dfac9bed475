#include "qphysics/environment/physicsenvironment.h"

#include "ostrum0/dbg.h"
#include "qphysics/collision/physcollide.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "qphysics/controllers/physicsfluidcontroller.h"
#include "qphysics/controllers/physicsmotioncontroller.h"
#include "qphysics/controllers/physicsplayercontroller.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/environment/surfacecombination.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/qphysicsfactory.h"
#include "qphysics/save/restorecontext.h"
#include "qphysics/springs/physicsspring.h"
#include "qphysics/surfaces/contactsurfaces.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "qphysics/vehicles/physicsvehiclecontroller.h"
#include "qphysics/vehicles/vehiclelayout.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// At most one second of substeps per call: a longer step drops the rest.
constexpr float ENVIRONMENT_MAX_SECONDS_PER_CALL = 1.0f;
// Inches per second below which a touching body does not slide.
constexpr float ENVIRONMENT_MIN_SLIDE_SPEED = 1.0f;
// The seconds since the last contact reported for a pair meeting for the first time.
constexpr float ENVIRONMENT_FIRST_CONTACT_GAP = 1000.0f;
// A pair's last contact is remembered this many seconds; after that the pair
// meets as for the first time.
constexpr float ENVIRONMENT_CONTACT_MEMORY = 5.0f;
// Simulated seconds between two walks that forget the contacts past memory.
constexpr float ENVIRONMENT_CONTACT_PRUNE_INTERVAL = 1.0f;

const physobjectdesc_t &DefaultObjectParams()
{
	static const physobjectdesc_t s_Defaults;
	return s_Defaults;
}

bool ManifoldTouches(const btPersistentManifold &manifold)
{
	for (int i = 0; i < manifold.getNumContacts(); ++i)
	{
		if (manifold.getContactPoint(i).getDistance() <= ENVIRONMENT_TOUCH_DISTANCE)
			return true;
	}
	return false;
}

// Whether the axis a joint turns or slides along is a direction whose length
// can be taken (a square of its length beyond the float range would turn the
// joint's frame into NaNs); a warning naming the joint refuses it when not.
bool IsJointAxis(const Vector &axis, const char *pszJoint)
{
	const float lengthSqr = axis.LengthSqr();
	if (std::isfinite(lengthSqr) && lengthSqr != 0.0f)
		return true;
	Warning("qphysics: a %s without an axis is refused\n", pszJoint);
	return false;
}

std::unique_ptr<CPhysicsConstraint> MakeHingeAlongAxis(CPhysicsObject *pReference, CPhysicsObject *pAttached,
													   const hingejointdesc_t &params)
{
	if (!IsJointAxis(params.worldAxisDirection, "hinge"))
		return nullptr;
	return CPhysicsConstraint::MakeHinge(pReference, pAttached, params);
}

std::unique_ptr<CPhysicsConstraint> MakeSlidingAlongAxis(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														 const slidejointdesc_t &params)
{
	if (!IsJointAxis(params.slideAxisRef, "sliding joint"))
		return nullptr;
	return CPhysicsConstraint::MakeSliding(pReference, pAttached, params);
}
} // namespace

CPhysicsEnvironment::CPhysicsEnvironment()
{
	InstallSurfaceCombination();
	ConfigureBroadphase();
	m_pWorld = std::make_unique<CRestingWorld>(&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration);
	m_pWorld->getPairCache()->setOverlapFilterCallback(&m_Filter);
	m_pWorld->SetContactsFoundHandler([this] { FindTriggerOverlaps(); });
	m_pWorld->setGravity(btVector3(0, 0, 0));
	m_pWorld->getSolverInfo().m_splitImpulse = true;
	// Only awake bodies move by themselves; a body placed by hand refreshes its
	// own box, so a step leaves the boxes of sleeping and static bodies alone.
	m_pWorld->setForceUpdateAllAabbs(false);
}

CPhysicsEnvironment::~CPhysicsEnvironment()
{
	DropAllPairs();
	for (const std::unique_ptr<CPhysicsVehicleController> &vehicle : m_Vehicles)
		m_pWorld->removeAction(vehicle.get());
	m_Vehicles.clear();
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
		m_pWorld->removeConstraint(constraint->BulletConstraint());
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
		object->LeaveHingedMode();
	m_PlayerControllers.clear();
	m_Springs.clear();
	m_ConstraintGroups.clear();
	m_MotionControllers.clear();
	m_ShadowControllers.clear();
	m_FluidControllers.clear();
	// Dropping the world takes every body's proxy out of the broadphase (with
	// no pair left, each costs only its tree's removal); then the bodies go.
	m_pWorld.reset();
	m_Constraints.clear();
	m_Objects.clear();
}

void CPhysicsEnvironment::DropAllPairs()
{
	m_PairCache.DropAllPairs(&m_Dispatcher);
	m_Dispatcher.TakeReleasedPairs();
	m_Filter.ForgetAll();
	m_Touching.clear();
	m_TriggerOverlaps.clear();
	m_TriggerPairs.clear();
	m_LastContactTime.clear();
}

CPhysicsObject *CPhysicsEnvironment::FindObject(const IPhysicsObject *pObject) const
{
	return m_Objects.Find(pObject);
}

IPhysicsObject *CPhysicsEnvironment::AddObject(const CPhysCollide &collide, const Vector &origin, const QAngle &angles,
											   const physobjectdesc_t *pParams, bool isStatic)
{
	if (!IsFiniteVector(origin) || !IsFiniteVector(Vector(angles.x, angles.y, angles.z)))
	{
		Warning("qphysics: a body at a non-finite place is refused\n");
		return nullptr;
	}
	auto pObject =
		std::make_unique<CPhysicsObject>(*this, collide, origin, angles, pParams ? *pParams : DefaultObjectParams(), isStatic);
	pObject->SetSerial(m_nNextSerial++);
	AddToWorld(pObject.get());
	m_WasAsleep.push_back(pObject->IsAsleep());
	m_Objects.push_back(std::move(pObject));
	return m_Objects.back().get();
}

IPhysicsObject *CPhysicsEnvironment::CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin,
													  const QAngle &angles, const physobjectdesc_t *pParams,
													  bool isStatic)
{
	if (!pCollide || pCollide->IsEmpty())
		return nullptr;
	return AddObject(*pCollide, origin, angles, pParams, isStatic);
}

IPhysicsObject *CPhysicsEnvironment::CreateSphereObject(float radius, const Vector &origin, const QAngle &angles,
														const physobjectdesc_t *pParams, bool isStatic)
{
	if (!(radius > 0.0f && radius <= PHYSCOLLIDE_FARTHEST))
	{
		Warning("qphysics: a ball of radius %g is refused\n", radius);
		return nullptr;
	}
	CPhysCollide sphere;
	sphere.AddSphere(radius);
	return AddObject(sphere, origin, angles, pParams, isStatic);
}

void CPhysicsEnvironment::AddToWorld(CPhysicsObject *pObject)
{
	const bool bStill = pObject->Body()->isStaticObject();
	const int group = bStill ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::DefaultFilter;
	const int mask = bStill ? btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter : btBroadphaseProxy::AllFilter;
	m_pWorld->addRigidBody(pObject->Body(), group, mask);
	NotePlaced(pObject);
	if (!pObject->IsGravityEnabled())
		pObject->Body()->setGravity(btVector3(0, 0, 0));
}

void CPhysicsEnvironment::RemoveFromWorld(CPhysicsObject *pObject)
{
	m_Filter.Forget(pObject);
	ForgetTriggerAnswers(pObject);
	m_Dispatcher.ForgetRestoredManifolds(pObject->Body());
	m_pWorld->removeRigidBody(pObject->Body());
}

void CPhysicsEnvironment::RefreshObject(CPhysicsObject *pObject)
{
	if (pObject->IsDestroyed() || !pObject->Body()->getBroadphaseHandle())
		return;
	const int state = pObject->Body()->getActivationState();
	RemoveFromWorld(pObject);
	AddToWorld(pObject);
	pObject->Body()->forceActivationState(state);
	NoteStirred(pObject);
}

void CPhysicsEnvironment::RefreshAabb(CPhysicsObject *pObject)
{
	if (!pObject->Body()->getBroadphaseHandle())
		return;
	m_pWorld->updateSingleAabb(pObject->Body());
	NotePlaced(pObject);
}

void CPhysicsEnvironment::DestroyObject(IPhysicsObject *pObject)
{
	CPhysicsObject *pBody = FindObject(pObject);
	if (!pBody)
		return;
	if (m_bTearingDown && !m_bSimulating)
		DropAllPairs();
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
	{
		if (!constraint->Involves(pBody))
			continue;
		if (constraint->GetReferenceObject() && constraint->GetAttachedObject())
			m_pWorld->removeConstraint(constraint->BulletConstraint());
		constraint->Forget(pBody);
	}
	for (const std::unique_ptr<CPhysicsPlayerController> &controller : m_PlayerControllers)
		controller->Forget(pBody);
	for (const std::unique_ptr<CDampedSpring> &spring : m_Springs)
		spring->Forget(pBody);
	for (const std::unique_ptr<CPhysicsVehicleController> &vehicle : m_Vehicles)
	{
		if (vehicle->Involves(pBody))
			vehicle->ForgetBody();
	}
	for (const std::unique_ptr<CPhysicsFluidController> &controller : m_FluidControllers)
	{
		if (controller->GetFluidObject() == pBody)
			WakeBodiesInFluid(controller.get());
	}
	ForgetInControllers(pBody);
	ForgetInRestore(static_cast<const CPhysicsObject *>(pBody));
	pBody->LeaveHingedMode();
	RemoveFromWorld(pBody);
	// Leaving hinged mode may stir the body again; once marked it cannot be.
	pBody->MarkDestroyed();
	Unstir(pBody);
	std::erase_if(m_Touching, [pBody](const SerialPair &pair) {
		return pair.first == pBody->Serial() || pair.second == pBody->Serial();
	});
	std::erase_if(m_TriggerOverlaps, [pBody](const auto &overlap) {
		return overlap.first == pBody || overlap.second == pBody;
	});
	std::erase_if(m_TriggerPairs, [pBody](const TriggerPair_t &pair) {
		return pair.m_pTrigger == pBody || pair.m_pObject == pBody;
	});
	std::erase(m_PlacedSinceSubstep, pBody);
	std::erase_if(m_LastContactTime, [pBody](const auto &contact) {
		return contact.first.first == pBody->Serial() || contact.first.second == pBody->Serial();
	});
	std::erase_if(m_InFluid, [pBody](const auto &entry) { return entry.second == pBody->Serial(); });
	if (DefersDestruction())
		m_DestroyedObjects.push_back(m_Objects.Remove(pBody));
	else if (m_bTearingDown)
		m_Objects.RemoveLater(pBody);
	else
		m_Objects.Remove(pBody);
}

int CPhysicsEnvironment::GetObjectCount() const
{
	return static_cast<int>(m_Objects.size());
}

int CPhysicsEnvironment::GetActiveObjectCount() const
{
	return static_cast<int>(
		std::count_if(m_Objects.begin(), m_Objects.end(), [](const auto &object) { return object->IsActive(); }));
}

void CPhysicsEnvironment::GetActiveObjects(IPhysicsObject **pOutputObjectList) const
{
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (object->IsActive())
			*pOutputObjectList++ = object.get();
	}
}

IPhysicsPlayerController *CPhysicsEnvironment::CreatePlayerController(IPhysicsObject *pObject)
{
	if (!FindObject(pObject))
		return nullptr;
	m_PlayerControllers.push_back(std::make_unique<CPhysicsPlayerController>(pObject));
	m_PlayerControllers.back()->SetSaveSerial(m_nNextThingSerial++);
	return m_PlayerControllers.back().get();
}

void CPhysicsEnvironment::DestroyPlayerController(IPhysicsPlayerController *pController)
{
	auto it = std::find_if(m_PlayerControllers.begin(), m_PlayerControllers.end(),
						   [pController](const auto &controller) { return controller.get() == pController; });
	if (it == m_PlayerControllers.end())
		return;
	ForgetInRestore(it->get());
	if (DefersDestruction())
		m_DestroyedControllers.push_back(std::move(*it));
	m_PlayerControllers.erase(it);
}

void CPhysicsEnvironment::SetGravity(const Vector &gravity)
{
	if (!IsFiniteVector(gravity))
	{
		Warning("qphysics: a non-finite gravity is refused\n");
		return;
	}
	m_pWorld->setGravity(InchesToMetres(gravity));
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (object->IsGravityEnabled() && object->IsSimulated())
			object->Body()->setGravity(InchesToMetres(gravity));
	}
}

void CPhysicsEnvironment::GetGravity(Vector *pGravity) const
{
	if (pGravity)
		*pGravity = MetresToInches(m_pWorld->getGravity());
}

void CPhysicsEnvironment::SetAirDensity(float density)
{
	if (!std::isfinite(density))
	{
		Warning("qphysics: a non-finite air density is refused\n");
		return;
	}
	m_flAirDensity = std::max(density, 0.0f);
}

void CPhysicsEnvironment::SetSimulationTimestep(float timestep)
{
	if (!std::isfinite(timestep) || timestep <= 0.0f)
	{
		Warning("qphysics: a timestep of %g is refused\n", timestep);
		return;
	}
	m_flTimestep = timestep;
}

void CPhysicsEnvironment::SetCollisionSolver(IPhysicsCollisionSolver *pSolver)
{
	m_Filter.SetSolver(pSolver);
	m_Dispatcher.CheckBudget().SetSolver(pSolver);
	m_Filter.ForgetAll();
	ForgetTriggerAnswers(nullptr);
}

void CPhysicsEnvironment::SetObjectPairHash(IPhysicsObjectPairHash *pHash)
{
	m_Filter.SetPairHash(pHash);
	m_Filter.ForgetAll();
	ForgetTriggerAnswers(nullptr);
}

void CPhysicsEnvironment::SurfaceMaterial(int materialIndex, float &friction, float &elasticity) const
{
	PhysicsSurfaceProps().GetPhysicsProperties(materialIndex, nullptr, nullptr, &friction, &elasticity);
}

IPhysicsConstraint *CPhysicsEnvironment::AddConstraint(std::unique_ptr<CPhysicsConstraint> pConstraint,
													   IPhysicsConstraintGroup *pGroup)
{
	pConstraint->SetGroup(FindGroup(pGroup));
	pConstraint->SetSaveSerial(m_nNextThingSerial++);
	// Joined bodies no longer collide: the contacts they had go with their pair.
	m_pWorld->addConstraint(pConstraint->BulletConstraint(), true);
	btBroadphaseProxy *pReferenceProxy = pConstraint->BulletConstraint()->getRigidBodyA().getBroadphaseHandle();
	btBroadphaseProxy *pAttachedProxy = pConstraint->BulletConstraint()->getRigidBodyB().getBroadphaseHandle();
	if (pReferenceProxy && pAttachedProxy)
		m_pWorld->getPairCache()->removeOverlappingPair(pReferenceProxy, pAttachedProxy, &m_Dispatcher);
	static_cast<CPhysicsObject *>(pConstraint->GetAttachedObject())->Wake();
	static_cast<CPhysicsObject *>(pConstraint->GetReferenceObject())->Wake();
	m_Constraints.push_back(std::move(pConstraint));
	return m_Constraints.back().get();
}

template <typename Desc>
IPhysicsConstraint *CPhysicsEnvironment::CreateJoint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
													 IPhysicsConstraintGroup *pGroup, const char *pszKind,
													 const Desc &params, JointMaker<Desc> pfnMake)
{
	CPhysicsObject *pReference = nullptr;
	CPhysicsObject *pAttached = nullptr;
	if (!FindJoinedPair(pReferenceObject, pAttachedObject, pszKind, pReference, pAttached))
		return nullptr;
	std::unique_ptr<CPhysicsConstraint> pConstraint = pfnMake(pReference, pAttached, params);
	return pConstraint ? AddConstraint(std::move(pConstraint), pGroup) : nullptr;
}

IPhysicsConstraint *CPhysicsEnvironment::CreateFixedConstraint(IPhysicsObject *pReferenceObject,
															   IPhysicsObject *pAttachedObject,
															   const weldjointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, nullptr, "fixed", params, &CPhysicsConstraint::MakeFixed);
}

IPhysicsConstraint *CPhysicsEnvironment::CreateBallsocketConstraint(IPhysicsObject *pReferenceObject,
																	IPhysicsObject *pAttachedObject,
																	const balljointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, nullptr, "ball-and-socket", params,
					   &CPhysicsConstraint::MakeBallSocket);
}

void CPhysicsEnvironment::DestroyConstraint(IPhysicsConstraint *pConstraint)
{
	auto it = std::find_if(m_Constraints.begin(), m_Constraints.end(),
						   [pConstraint](const auto &constraint) { return constraint.get() == pConstraint; });
	if (it == m_Constraints.end())
		return;
	if ((*it)->GetReferenceObject() && (*it)->GetAttachedObject())
		m_pWorld->removeConstraint((*it)->BulletConstraint());
	if (DefersDestruction())
		m_DestroyedConstraints.push_back(std::move(*it));
	m_Constraints.erase(it);
}

bool CPhysicsEnvironment::FindJoinedPair(IPhysicsObject *pFirst, IPhysicsObject *pSecond, const char *pszKind,
										 CPhysicsObject *&pOutFirst, CPhysicsObject *&pOutSecond) const
{
	pOutFirst = FindObject(pFirst);
	pOutSecond = FindObject(pSecond);
	if (!pOutFirst || !pOutSecond)
	{
		Warning("qphysics: a %s joint without both of its bodies is refused\n", pszKind);
		return false;
	}
	if (pOutFirst == pOutSecond)
	{
		Warning("qphysics: a %s joint of a body to itself is refused\n", pszKind);
		return false;
	}
	if (pOutFirst->IsStatic() && pOutSecond->IsStatic())
	{
		Warning("qphysics: a %s joint between two static bodies is refused\n", pszKind);
		return false;
	}
	return true;
}

CPhysicsConstraintGroup *CPhysicsEnvironment::FindGroup(IPhysicsConstraintGroup *pGroup) const
{
	auto it = std::find_if(m_ConstraintGroups.begin(), m_ConstraintGroups.end(),
						   [pGroup](const auto &group) { return group.get() == pGroup; });
	return it == m_ConstraintGroups.end() ? nullptr : it->get();
}

IPhysicsConstraint *CPhysicsEnvironment::CreateHingeConstraint(IPhysicsObject *pReferenceObject,
															   IPhysicsObject *pAttachedObject,
															   IPhysicsConstraintGroup *pGroup,
															   const hingejointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, pGroup, "hinge", params, &MakeHingeAlongAxis);
}

IPhysicsConstraint *CPhysicsEnvironment::CreateSlidingConstraint(IPhysicsObject *pReferenceObject,
																 IPhysicsObject *pAttachedObject,
																 IPhysicsConstraintGroup *pGroup,
																 const slidejointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, pGroup, "sliding", params, &MakeSlidingAlongAxis);
}

IPhysicsConstraint *CPhysicsEnvironment::CreatePulleyConstraint(IPhysicsObject *pReferenceObject,
																IPhysicsObject *pAttachedObject,
																IPhysicsConstraintGroup *pGroup,
																const pulleyjointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, pGroup, "pulley", params, &CPhysicsConstraint::MakePulley);
}

IPhysicsConstraint *CPhysicsEnvironment::CreateLengthConstraint(IPhysicsObject *pReferenceObject,
																IPhysicsObject *pAttachedObject,
																IPhysicsConstraintGroup *pGroup,
																const lengthjointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, pGroup, "length", params, &CPhysicsConstraint::MakeLength);
}

IPhysicsConstraint *CPhysicsEnvironment::CreateRagdollConstraint(IPhysicsObject *pReferenceObject,
																 IPhysicsObject *pAttachedObject,
																 IPhysicsConstraintGroup *pGroup,
																 const ragdolljointdesc_t &params)
{
	return CreateJoint(pReferenceObject, pAttachedObject, pGroup, "ragdoll", params, &CPhysicsConstraint::MakeRagdoll);
}

IPhysicsConstraintGroup *CPhysicsEnvironment::CreateConstraintGroup(const jointgroupdesc_t &params)
{
	m_ConstraintGroups.push_back(std::make_unique<CPhysicsConstraintGroup>(params));
	m_ConstraintGroups.back()->SetSaveSerial(m_nNextThingSerial++);
	return m_ConstraintGroups.back().get();
}

void CPhysicsEnvironment::DestroyConstraintGroup(IPhysicsConstraintGroup *pGroup)
{
	ForgetInRestore(FindGroup(pGroup));
	std::erase_if(m_ConstraintGroups, [pGroup](const auto &group) { return group.get() == pGroup; });
}

IPhysicsSpring *CPhysicsEnvironment::CreateSpring(IPhysicsObject *pStartObject, IPhysicsObject *pEndObject,
												  const springdesc_t &params)
{
	CPhysicsObject *pStart = nullptr;
	CPhysicsObject *pEnd = nullptr;
	if (!FindJoinedPair(pStartObject, pEndObject, "spring", pStart, pEnd))
		return nullptr;
	m_Springs.push_back(std::make_unique<CDampedSpring>(pStart, pEnd, params));
	m_Springs.back()->SetSaveSerial(m_nNextThingSerial++);
	return m_Springs.back().get();
}

void CPhysicsEnvironment::DestroySpring(IPhysicsSpring *pSpring)
{
	auto it = std::find_if(m_Springs.begin(), m_Springs.end(),
						   [pSpring](const auto &spring) { return spring.get() == pSpring; });
	if (it == m_Springs.end())
		return;
	if (DefersDestruction())
		m_DestroyedSprings.push_back(std::move(*it));
	m_Springs.erase(it);
}

void CPhysicsEnvironment::PrepareSubstep()
{
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
		constraint->PrepareSubstep(m_flTimestep);
	for (const std::unique_ptr<CDampedSpring> &spring : m_Springs)
		spring->ApplyForces();
}

void CPhysicsEnvironment::Simulate(float deltaTime)
{
	if (!std::isfinite(deltaTime))
	{
		Warning("qphysics: a non-finite step is refused\n");
		return;
	}
	if (m_bSimulating || deltaTime <= 0.0f)
		return;
	m_flUnsimulatedTime += std::min(deltaTime, ENVIRONMENT_MAX_SECONDS_PER_CALL);
	// A hair of slack so that a call of exactly one substep runs it.
	const int substeps = static_cast<int>(m_flUnsimulatedTime / m_flTimestep + 1e-4f);
	m_flUnsimulatedTime = std::max(m_flUnsimulatedTime - substeps * m_flTimestep, 0.0f);
	m_bSimulating = true;
	for (int i = 0; i < substeps; ++i)
		RunSubstep();
	m_bSimulating = false;
	if (substeps > 0 && m_pCollisionEvents)
	{
		// What the game destroys while it handles the step's deferred events
		// stays in memory until all are handled: a later event may name it.
		m_bFinishingStep = true;
		m_pCollisionEvents->PostSimulationFrame();
		m_bFinishingStep = false;
		FinishDestruction();
	}
}

void CPhysicsEnvironment::RunSubstep()
{
	m_Dispatcher.CheckBudget().StartSubstep();
	ReportTriggersEnteredBeforeSubstep();
	RunControllers();
	// Only the joints and springs can wake a body before the step from here.
	const bool bMayRest = MayRest();
	// A body asleep keeps the zero velocity it got when it fell asleep.
	const btAlignedObjectArray<btRigidBody *> &bodies = m_pWorld->getNonStaticRigidBodies();
	for (int i = 0; !bMayRest && i < bodies.size(); ++i)
	{
		if (bodies[i]->isStaticOrKinematicObject() || !bodies[i]->isActive())
			continue;
		auto *pObject = static_cast<CPhysicsObject *>(bodies[i]->getUserPointer());
		pObject->SavePreStepVelocity();
		pObject->ApplyAirDrag(m_flAirDensity, m_flTimestep);
	}
	PrepareSubstep();
	PutWorldInOrder();
	const bool bAtRest = bMayRest && MayRest();
	if (bAtRest)
		StepAtRest();
	else
	{
		m_pWorld->stepSimulation(m_flTimestep, 0, m_flTimestep);
		KeepStirringBodies();
	}
	m_flSimulatedTime += m_flTimestep;
	// At rest every moving shadow is static (Bullet keeps the others awake),
	// and the stirred ones' motion was noted as they settled.
	if (!bAtRest)
		NoteShadowMotions();
	// At rest no box moved: only the answers new since the last substep are taken in.
	if (!bAtRest || m_Filter.HasNewAnswers())
		m_Filter.ForgetPartedPairs();
	for (const std::unique_ptr<CPhysicsConstraintGroup> &group : m_ConstraintGroups)
		group->CheckErrors();
	ReportBrokenConstraints();
	ForgetOldContacts();
	ReportNewCollisions(bAtRest);
	ReportFluidChanges();
	if (!bAtRest)
		ReportSleepChanges();
	FinishDestruction();
}

void CPhysicsEnvironment::NoteShadowMotions()
{
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (object->IsShadow())
			object->NoteShadowMotion();
	}
}

bool CPhysicsEnvironment::MayRest() const
{
	if (!m_PlacedSinceSubstep.empty() || !m_Vehicles.empty() || !m_Springs.empty())
		return false;
	return std::none_of(m_Stirred.begin(), m_Stirred.end(), [this](const CPhysicsObject *pObject) {
		return pObject->Body()->isActive() ||
			   (pObject->IsSimulated() && !m_WasAsleep[static_cast<size_t>(pObject->Serial())]);
	});
}

void CPhysicsEnvironment::SettleStirredAtRest()
{
	for (CPhysicsObject *pObject : m_Stirred)
	{
		btRigidBody *pBody = pObject->Body();
		if (!pBody->isStaticObject())
		{
			pObject->DropSubstepAcceleration();
			pBody->clearForces();
			if (!pBody->isKinematicObject() && pBody->getActivationState() == ISLAND_SLEEPING)
			{
				pBody->setLinearVelocity(btVector3(0, 0, 0));
				pBody->setAngularVelocity(btVector3(0, 0, 0));
			}
		}
		if (pObject->IsShadow())
			pObject->NoteShadowMotion();
		pObject->SetStirredSlot(-1);
	}
	m_Stirred.clear();
}

void CPhysicsEnvironment::StepAtRest()
{
	SettleStirredAtRest();
	btDispatcherInfo &info = m_pWorld->getDispatchInfo();
	info.m_timeStep = m_flTimestep;
	info.m_stepCount = 0;
	// The pair search runs as in every step (its stages and counters go on,
	// pairs that parted go); with no body awake no pair is looked at.
	m_pWorld->computeOverlappingPairs();
	m_Dispatcher.ArrangeWithoutContacts(*m_pWorld->getPairCache());
	if (m_bTriggersSeen)
		FindTriggerOverlaps();
}

void CPhysicsEnvironment::NoteStirred(CPhysicsObject *pObject)
{
	if (pObject->StirredSlot() >= 0 || pObject->IsDestroyed())
		return;
	pObject->SetStirredSlot(static_cast<int>(m_Stirred.size()));
	m_Stirred.push_back(pObject);
}

void CPhysicsEnvironment::Unstir(CPhysicsObject *pObject)
{
	const int slot = pObject->StirredSlot();
	if (slot < 0)
		return;
	m_Stirred[static_cast<size_t>(slot)] = m_Stirred.back();
	m_Stirred[static_cast<size_t>(slot)]->SetStirredSlot(slot);
	m_Stirred.pop_back();
	pObject->SetStirredSlot(-1);
}

void CPhysicsEnvironment::KeepStirringBodies()
{
	std::vector<CPhysicsObject *> stirred;
	for (CPhysicsObject *pObject : m_Stirred)
	{
		pObject->SetStirredSlot(-1);
		if (pObject->Body()->isStaticObject() && pObject->Body()->isActive())
			stirred.push_back(pObject);
	}
	m_Stirred.clear();
	for (CPhysicsObject *pObject : stirred)
		NoteStirred(pObject);
	const btAlignedObjectArray<btRigidBody *> &bodies = m_pWorld->getNonStaticRigidBodies();
	for (int i = 0; i < bodies.size(); ++i)
	{
		if (bodies[i]->isActive())
			NoteStirred(static_cast<CPhysicsObject *>(bodies[i]->getUserPointer()));
	}
}

void CPhysicsEnvironment::ReportBrokenConstraints()
{
	std::vector<CPhysicsConstraint *> broken;
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
	{
		if (constraint->BreaksUnderLoad())
			broken.push_back(constraint.get());
	}
	for (CPhysicsConstraint *pConstraint : broken)
	{
		const bool bStillHeld = std::any_of(m_Constraints.begin(), m_Constraints.end(),
											[pConstraint](const auto &constraint) { return constraint.get() == pConstraint; });
		if (bStillHeld && m_pConstraintEvents)
			m_pConstraintEvents->ConstraintBroken(pConstraint);
	}
}

namespace
{
// The middle of the manifold's contacts and its normal out of body 1, in the
// game's units; the deepest overlap in inches (0 without overlap).
struct ManifoldSummary
{
	phystouch_t touch;
	float depth;
	// The bodies' normal push in the substep (kg x inches/s) and the combined friction.
	float normalImpulse;
	float friction;
	// The surfaces the two bodies show where they touch.
	int surfaces[2];
};

ManifoldSummary SummariseManifold(const btPersistentManifold &manifold)
{
	btVector3 point(0, 0, 0), normal(0, 0, 0);
	ManifoldSummary summary{};
	for (int c = 0; c < manifold.getNumContacts(); ++c)
	{
		const btManifoldPoint &contact = manifold.getContactPoint(c);
		point += (contact.getPositionWorldOnA() + contact.getPositionWorldOnB()) * 0.5f;
		normal += contact.m_normalWorldOnB;
		summary.depth = std::max(summary.depth, static_cast<float>(-contact.getDistance()) * INCHES_PER_METRE);
		summary.normalImpulse += static_cast<float>(contact.getAppliedImpulse()) * INCHES_PER_METRE;
		summary.friction = std::max(summary.friction, static_cast<float>(contact.m_combinedFriction));
	}
	summary.touch.contactPoint = MetresToInches(point / btScalar(manifold.getNumContacts()));
	summary.touch.surfaceNormal = FromBulletDirection(normal.fuzzyZero() ? btVector3(0, 0, 1) : normal.normalized());
	ManifoldSurfaces(manifold, summary.surfaces);
	return summary;
}

// A pair still touching after the substep.
struct TouchingPair
{
	CPhysicsObject *pObjects[2];
	ManifoldSummary summary;
};

// Each moving body of the pair that slides on the other is told of the work
// friction did on it in the substep.
void ReportSlide(IPhysicsCollisionEvent &events, const TouchingPair &pair)
{
	for (int index = 0; index < 2; ++index)
	{
		CPhysicsObject *pObject = pair.pObjects[index];
		CPhysicsObject *pOther = pair.pObjects[1 - index];
		if (!pObject->IsMoveable() || pObject->IsDestroyed() || pOther->IsDestroyed())
			continue;
		const Vector &point = pair.summary.touch.contactPoint;
		const Vector &normal = pair.summary.touch.surfaceNormal;
		Vector velocity, otherVelocity;
		pObject->GetVelocityAtPoint(point, &velocity);
		pOther->GetVelocityAtPoint(point, &otherVelocity);
		Vector relative = velocity - otherVelocity;
		relative -= normal * DotProduct(relative, normal);
		const float slideSpeed = relative.Length();
		if (slideSpeed < ENVIRONMENT_MIN_SLIDE_SPEED)
			continue;
		const float energy = pair.summary.friction * pair.summary.normalImpulse * slideSpeed;
		if (energy <= 0.0f)
			continue;
		phystouch_t touch = pair.summary.touch;
		events.Friction(pObject, energy, pair.summary.surfaces[index], pair.summary.surfaces[1 - index], &touch);
	}
}
} // namespace

void CPhysicsEnvironment::WakeBodiesInFluid(const CPhysicsFluidController *pController)
{
	for (const auto &[pFluid, serial] : m_InFluid)
	{
		CPhysicsObject *pObject = pFluid == pController ? FindObjectBySerial(serial) : nullptr;
		if (pObject)
			pObject->Wake();
	}
}

void CPhysicsEnvironment::ForgetOldContacts()
{
	if (m_flSimulatedTime < m_flNextContactPrune)
		return;
	m_flNextContactPrune = m_flSimulatedTime + ENVIRONMENT_CONTACT_PRUNE_INTERVAL;
	const float now = m_flSimulatedTime;
	std::erase_if(m_LastContactTime,
				  [now](const auto &contact) { return now - contact.second > ENVIRONMENT_CONTACT_MEMORY; });
}

bool CPhysicsEnvironment::MayHaveMoved(const CPhysicsObject &object) const
{
	if (object.Body()->isActive())
		return true;
	return object.IsSimulated() && !m_WasAsleep[static_cast<size_t>(object.Serial())];
}

void CPhysicsEnvironment::ReportNewCollisions(bool bAtRest)
{
	// A pair of bodies that both kept still keeps its manifolds as they were,
	// and so its touch; only the others are looked at.
	struct Touch_t
	{
		SerialPair m_Pair;
		int m_nManifold;
	};
	const auto byPair = [](const Touch_t &a, const Touch_t &b) { return a.m_Pair < b.m_Pair; };
	std::vector<Touch_t> touches;
	m_ExaminedPairs.clear();
	// At rest no body may have moved: every manifold would be passed over.
	for (int i = 0; !bAtRest && i < m_Dispatcher.getNumManifolds(); ++i)
	{
		const btPersistentManifold &manifold = *m_Dispatcher.getManifoldByIndexInternal(i);
		const auto *pObject0 = static_cast<const CPhysicsObject *>(manifold.getBody0()->getUserPointer());
		const auto *pObject1 = static_cast<const CPhysicsObject *>(manifold.getBody1()->getUserPointer());
		// A trigger's pairs are followed by FindTriggerOverlaps (this one met before it was made one).
		if (pObject0->IsTrigger() || pObject1->IsTrigger() || (!MayHaveMoved(*pObject0) && !MayHaveMoved(*pObject1)))
			continue;
		const SerialPair pair(std::min(pObject0->Serial(), pObject1->Serial()),
							  std::max(pObject0->Serial(), pObject1->Serial()));
		m_ExaminedPairs.push_back(pair);
		if (ManifoldTouches(manifold))
			touches.push_back({pair, i});
	}
	// The first touching manifold of each pair, in the dispatcher's order.
	std::stable_sort(touches.begin(), touches.end(), byPair);
	touches.erase(std::unique(touches.begin(), touches.end(),
							  [](const Touch_t &a, const Touch_t &b) { return a.m_Pair == b.m_Pair; }),
				  touches.end());
	std::vector<int> started;
	std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> penetrating;
	std::vector<TouchingPair> sliding;
	for (const Touch_t &touch : touches)
	{
		const btPersistentManifold &manifold = *m_Dispatcher.getManifoldByIndexInternal(touch.m_nManifold);
		auto *pObject0 = static_cast<CPhysicsObject *>(manifold.getBody0()->getUserPointer());
		auto *pObject1 = static_cast<CPhysicsObject *>(manifold.getBody1()->getUserPointer());
		const ManifoldSummary summary = SummariseManifold(manifold);
		if (summary.depth > PENETRATION_REPORT_DEPTH)
			penetrating.emplace_back(pObject0, pObject1);
		if (m_Touching.contains(touch.m_Pair))
			sliding.push_back({{pObject0, pObject1}, summary});
		else
			started.push_back(touch.m_nManifold);
	}
	std::sort(m_ExaminedPairs.begin(), m_ExaminedPairs.end());
	m_ExaminedPairs.erase(std::unique(m_ExaminedPairs.begin(), m_ExaminedPairs.end()), m_ExaminedPairs.end());
	std::vector<SerialPair> parted;
	for (const SerialPair &pair : m_ExaminedPairs)
	{
		if (!std::binary_search(touches.begin(), touches.end(), Touch_t{pair, 0}, byPair) && m_Touching.erase(pair))
			parted.push_back(pair);
	}
	for (const Touch_t &touch : touches)
		m_Touching.insert(touch.m_Pair);
	// The trigger pairs that parted in the substep, in the same order.
	std::sort(m_TriggerParted.begin(), m_TriggerParted.end());
	const auto partedTouches = static_cast<std::ptrdiff_t>(parted.size());
	parted.insert(parted.end(), m_TriggerParted.begin(), m_TriggerParted.end());
	std::inplace_merge(parted.begin(), parted.begin() + partedTouches, parted.end());
	m_TriggerParted.clear();
	ForgetReleasedTouches(m_ExaminedPairs, parted);
	std::sort(started.begin(), started.end());
	std::vector<std::pair<physcontact_t, phystouch_t>> events;
	for (int index : started)
	{
		const btPersistentManifold &manifold = *m_Dispatcher.getManifoldByIndexInternal(index);
		auto *pObject0 = static_cast<CPhysicsObject *>(manifold.getBody0()->getUserPointer());
		auto *pObject1 = static_cast<CPhysicsObject *>(manifold.getBody1()->getUserPointer());
		const SerialPair pair(std::min(pObject0->Serial(), pObject1->Serial()),
							  std::max(pObject0->Serial(), pObject1->Serial()));
		const ManifoldSummary summary = SummariseManifold(manifold);
		physcontact_t event{};
		event.pObjects[0] = pObject0;
		event.pObjects[1] = pObject1;
		event.preVelocity[0] = pObject0->PreStepVelocity();
		event.preVelocity[1] = pObject1->PreStepVelocity();
		event.preAngularVelocity[0] = pObject0->PreStepAngularVelocity();
		event.preAngularVelocity[1] = pObject1->PreStepAngularVelocity();
		pObject0->GetVelocity(&event.postVelocity[0], nullptr);
		pObject1->GetVelocity(&event.postVelocity[1], nullptr);
		event.collisionSpeed = (event.preVelocity[0] - event.preVelocity[1]).Length();
		event.contactPoint = summary.touch.contactPoint;
		event.surfaceNormal = summary.touch.surfaceNormal;
		event.surfaceProps[0] = summary.surfaces[0];
		event.surfaceProps[1] = summary.surfaces[1];
		event.isShadowCollision = pObject0->GetShadowController() || pObject1->GetShadowController();
		auto last = m_LastContactTime.find(pair);
		const bool bRemembered =
			last != m_LastContactTime.end() && m_flSimulatedTime - last->second <= ENVIRONMENT_CONTACT_MEMORY;
		event.deltaCollisionTime = bRemembered ? m_flSimulatedTime - last->second : ENVIRONMENT_FIRST_CONTACT_GAP;
		m_LastContactTime[pair] = m_flSimulatedTime;
		events.emplace_back(event, summary.touch);
	}
	for (auto &[event, touch] : events)
	{
		auto *pObject0 = static_cast<CPhysicsObject *>(event.pObjects[0]);
		auto *pObject1 = static_cast<CPhysicsObject *>(event.pObjects[1]);
		if (pObject0->IsDestroyed() || pObject1->IsDestroyed() || !m_pCollisionEvents)
			continue;
		m_pCollisionEvents->PreCollision(&event);
		m_pCollisionEvents->PostCollision(&event);
		if (!pObject0->IsDestroyed() && !pObject1->IsDestroyed())
			m_pCollisionEvents->StartTouch(pObject0, pObject1, &touch);
	}
	std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> entered = std::exchange(m_TriggerEntered, {});
	std::sort(entered.begin(), entered.end(), [](const auto &a, const auto &b) {
		return SerialsOf(*a.first, *a.second) < SerialsOf(*b.first, *b.second);
	});
	ReportEnteredTriggers(entered);
	ReportPartedPairs(parted);
	if (m_pCollisionEvents)
	{
		for (const TouchingPair &pair : sliding)
			ReportSlide(*m_pCollisionEvents, pair);
	}
	ReportPenetrations(penetrating);
}

void CPhysicsEnvironment::ReportPartedPairs(const std::vector<SerialPair> &parted)
{
	if (!m_pCollisionEvents)
		return;
	for (const SerialPair &pair : parted)
	{
		CPhysicsObject *pObject0 = FindObjectBySerial(pair.first);
		CPhysicsObject *pObject1 = FindObjectBySerial(pair.second);
		if (!pObject0 || !pObject1 || pObject0->IsDestroyed() || pObject1->IsDestroyed())
			continue;
		if (m_TriggerOverlaps.erase({pObject0, pObject1}))
			m_pCollisionEvents->ObjectLeaveTrigger(pObject0, pObject1);
		else if (m_TriggerOverlaps.erase({pObject1, pObject0}))
			m_pCollisionEvents->ObjectLeaveTrigger(pObject1, pObject0);
		else if (!pObject0->IsTrigger() && !pObject1->IsTrigger())
		{
			const phystouch_t touch{};
			m_pCollisionEvents->EndTouch(pObject0, pObject1, &touch);
		}
	}
}

void CPhysicsEnvironment::ReportPenetrations(const std::vector<std::pair<CPhysicsObject *, CPhysicsObject *>> &pairs)
{
	IPhysicsCollisionSolver *pSolver = m_Filter.Solver();
	if (!pSolver)
		return;
	for (auto [pObject0, pObject1] : pairs)
	{
		if (!pObject0->IsDestroyed() && !pObject1->IsDestroyed())
			pSolver->ShouldSolvePenetration(pObject0, pObject1, pObject0->GetGameData(), pObject1->GetGameData(),
											m_flTimestep);
	}
}

void CPhysicsEnvironment::ReportFluidChanges()
{
	// Without fluids nothing is inside; a fluid made later looks at every body.
	if (m_FluidControllers.empty())
		return;
	// Only the bodies whose boxes moved are looked at again, against every
	// fluid; a fluid that is new or whose volume moved looks at every body.
	std::vector<int> moved;
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		if (!object->IsDestroyed() && object->NoteFluidCheckBox())
			moved.push_back(object->Serial());
	}
	const auto hasMoved = [&moved](int serial) { return std::binary_search(moved.begin(), moved.end(), serial); };
	std::set<CPhysicsFluidController *> rechecked;
	for (const std::unique_ptr<CPhysicsFluidController> &controller : m_FluidControllers)
	{
		const auto *pVolume = static_cast<const CPhysicsObject *>(controller->GetFluidObject());
		if (!m_CheckedFluids.contains(controller.get()) || (pVolume && hasMoved(pVolume->Serial())))
			rechecked.insert(controller.get());
	}
	std::set<std::pair<CPhysicsFluidController *, int>> inside;
	for (const auto &entry : m_InFluid)
	{
		if (!rechecked.contains(entry.first) && !hasMoved(entry.second))
			inside.insert(entry);
	}
	for (const std::unique_ptr<CPhysicsFluidController> &controller : m_FluidControllers)
	{
		const auto addIfInside = [&](const CPhysicsObject &object) {
			if (ReachesInto(*controller, object))
				inside.emplace(controller.get(), object.Serial());
		};
		if (rechecked.contains(controller.get()))
		{
			for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
				addIfInside(*object);
		}
		else
		{
			for (int serial : moved)
				addIfInside(*FindObjectBySerial(serial));
		}
		m_CheckedFluids.insert(controller.get());
	}
	std::vector<std::pair<CPhysicsFluidController *, int>> entered, left;
	std::set_difference(inside.begin(), inside.end(), m_InFluid.begin(), m_InFluid.end(), std::back_inserter(entered));
	std::set_difference(m_InFluid.begin(), m_InFluid.end(), inside.begin(), inside.end(), std::back_inserter(left));
	m_InFluid = std::move(inside);
	if (!m_pCollisionEvents)
		return;
	for (auto [pController, serial] : entered)
	{
		if (CPhysicsObject *pObject = FindObjectBySerial(serial))
			m_pCollisionEvents->FluidStartTouch(pObject, pController);
	}
	for (auto [pController, serial] : left)
	{
		CPhysicsObject *pObject = FindObjectBySerial(serial);
		// A plain copy: clang 14 refuses a lambda capturing a structured binding.
		const auto *pLeft = pController;
		const bool bHeld = std::any_of(m_FluidControllers.begin(), m_FluidControllers.end(),
									   [pLeft](const auto &controller) { return controller.get() == pLeft; });
		if (pObject && !pObject->IsDestroyed() && bHeld)
			m_pCollisionEvents->FluidEndTouch(pObject, pController);
	}
}

bool CPhysicsEnvironment::ReachesInto(const CPhysicsFluidController &fluid, const CPhysicsObject &object)
{
	return &object != fluid.GetFluidObject() && !object.IsDestroyed() && fluid.SubmergedShare(object) > 0.0f;
}

CPhysicsObject *CPhysicsEnvironment::FindObjectBySerial(int serial) const
{
	// Bodies are kept in the order of their serials.
	auto it = std::lower_bound(m_Objects.begin(), m_Objects.end(), serial,
							   [](const auto &object, int value) { return object->Serial() < value; });
	return it == m_Objects.end() || (*it)->Serial() != serial ? nullptr : it->get();
}

void CPhysicsEnvironment::ForgetReleasedTouches(const std::vector<SerialPair> &examined,
												 std::vector<SerialPair> &parted)
{
	for (const SerialPair &pair : m_Dispatcher.TakeReleasedPairs())
	{
		if (std::binary_search(examined.begin(), examined.end(), pair))
			continue;
		// A trigger's touches are FindTriggerOverlaps' (the pair met before it was made one).
		const CPhysicsObject *pObject0 = FindObjectBySerial(pair.first);
		const CPhysicsObject *pObject1 = FindObjectBySerial(pair.second);
		if (pObject0 && pObject1 && (pObject0->IsTrigger() || pObject1->IsTrigger()))
			continue;
		if (m_Touching.erase(pair))
			parted.push_back(pair);
	}
}

void CPhysicsEnvironment::ReportSleepChanges()
{
	// Only bodies Bullet moves (dynamic ones) sleep and wake by themselves.
	std::vector<std::pair<CPhysicsObject *, bool>> changes;
	const btAlignedObjectArray<btRigidBody *> &bodies = m_pWorld->getNonStaticRigidBodies();
	for (int i = 0; i < bodies.size(); ++i)
	{
		if (bodies[i]->isStaticOrKinematicObject())
			continue;
		const bool bAsleep = bodies[i]->getActivationState() == ISLAND_SLEEPING;
		// The object's serial, which a restore renumbers, indexes its sleep state.
		auto *pObject = static_cast<CPhysicsObject *>(bodies[i]->getUserPointer());
		char &wasAsleep = m_WasAsleep[static_cast<size_t>(pObject->Serial())];
		if (wasAsleep == static_cast<char>(bAsleep))
			continue;
		wasAsleep = bAsleep;
		if (bAsleep)
			pObject->SavePreStepVelocity();
		changes.emplace_back(pObject, bAsleep);
	}
	for (auto [pObject, bAsleep] : changes)
	{
		if (pObject->IsDestroyed() || !m_pObjectEvents)
			continue;
		if (bAsleep)
			m_pObjectEvents->ObjectAsleep(pObject);
		else
			m_pObjectEvents->ObjectAwake(pObject);
	}
}

void CPhysicsEnvironment::FinishDestruction()
{
	m_DestroyedVehicles.clear();
	m_DestroyedControllers.clear();
	m_DestroyedSprings.clear();
	m_DestroyedMotionControllers.clear();
	m_DestroyedShadowControllers.clear();
	m_DestroyedFluidControllers.clear();
	m_DestroyedConstraints.clear();
	m_DestroyedObjects.clear();
}

void CPhysicsEnvironment::CollectContacts(const CPhysicsObject *pObject, std::vector<ObjectContact> &contacts) const
{
	for (int i = 0; i < m_Dispatcher.getNumManifolds(); ++i)
	{
		const btPersistentManifold &manifold = *m_Dispatcher.getManifoldByIndexInternal(i);
		const bool bFirst = manifold.getBody0() == pObject->Body();
		if ((!bFirst && manifold.getBody1() != pObject->Body()) || !ManifoldTouches(manifold))
			continue;
		const btCollisionObject *pOther = bFirst ? manifold.getBody1() : manifold.getBody0();
		// A trigger volume's overlaps are no contacts.
		if (pObject->IsTrigger() || static_cast<const CPhysicsObject *>(pOther->getUserPointer())->IsTrigger())
			continue;
		btVector3 point(0, 0, 0), normal(0, 0, 0);
		btScalar impulse = 0.0f;
		for (int c = 0; c < manifold.getNumContacts(); ++c)
		{
			const btManifoldPoint &contact = manifold.getContactPoint(c);
			point += bFirst ? contact.getPositionWorldOnA() : contact.getPositionWorldOnB();
			normal += contact.m_normalWorldOnB;
			impulse += contact.getAppliedImpulse();
		}
		normal = normal.fuzzyZero() ? btVector3(0, 0, 1) : normal.normalized();
		contacts.push_back({static_cast<CPhysicsObject *>(pOther->getUserPointer()),
							MetresToInches(point / btScalar(manifold.getNumContacts())),
							FromBulletDirection(bFirst ? normal : -normal), impulse / m_flTimestep * INCHES_PER_METRE,
							&manifold});
	}
}

void CPhysicsEnvironment::ReleaseContact(const btPersistentManifold *pManifold, const IPhysicsObject *pFirst,
										 const IPhysicsObject *pSecond)
{
	const CPhysicsObject *pBody0 = FindObject(pFirst);
	const CPhysicsObject *pBody1 = FindObject(pSecond);
	if (!pBody0 || !pBody1)
		return;
	for (int i = 0; i < m_Dispatcher.getNumManifolds(); ++i)
	{
		btPersistentManifold *pHeld = m_Dispatcher.getManifoldByIndexInternal(i);
		const bool bSamePair = (pHeld->getBody0() == pBody0->Body() && pHeld->getBody1() == pBody1->Body()) ||
							   (pHeld->getBody0() == pBody1->Body() && pHeld->getBody1() == pBody0->Body());
		if (pHeld == pManifold && bSamePair)
		{
			pHeld->clearManifold();
			return;
		}
	}
}

IPhysicsVehicleController *CPhysicsEnvironment::CreateVehicleController(IPhysicsObject *pBody,
																		const physvehicledesc_t &parameters,
																		unsigned int,
																		IPhysicsGameTrace *pGameTrace)
{
	CPhysicsObject *pObject = FindObject(pBody);
	if (!pObject || pObject->IsStatic())
	{
		Warning("qphysics: a vehicle needs a moveable body of this environment\n");
		return nullptr;
	}
	const std::string fault = VehicleParametersFault(parameters);
	if (!fault.empty())
	{
		Warning("qphysics: vehicle refused: %s\n", fault.c_str());
		return nullptr;
	}
	m_Vehicles.push_back(std::make_unique<CPhysicsVehicleController>(*m_pWorld, pObject, parameters, pGameTrace));
	m_Vehicles.back()->SetSaveSerial(m_nNextThingSerial++);
	m_pWorld->addAction(m_Vehicles.back().get());
	return m_Vehicles.back().get();
}

void CPhysicsEnvironment::DestroyVehicleController(IPhysicsVehicleController *pController)
{
	auto it = std::find_if(m_Vehicles.begin(), m_Vehicles.end(),
						   [pController](const auto &vehicle) { return vehicle.get() == pController; });
	if (it == m_Vehicles.end())
		return;
	m_pWorld->removeAction(it->get());
	if (DefersDestruction())
		m_DestroyedVehicles.push_back(std::move(*it));
	m_Vehicles.erase(it);
}

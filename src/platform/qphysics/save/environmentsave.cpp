// The environment's side of a save: the record of each kind of thing, the ids
// things are saved under, and the point a restored environment starts from
// (ResetContactCaches).
#include "ostrum0/dbg.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "qphysics/controllers/physicsfluidcontroller.h"
#include "qphysics/controllers/physicsmotioncontroller.h"
#include "qphysics/controllers/physicsplayercontroller.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/springs/physicsspring.h"
#include "qphysics/vehicles/physicsvehiclecontroller.h"

#include <algorithm>

namespace
{
// The held thing whose interface pointer of its kind is the address, or null.
template <typename Interface, typename Thing>
Thing *EnvironmentSaveFind(const std::vector<std::unique_ptr<Thing>> &things, const void *pThing)
{
	for (const std::unique_ptr<Thing> &thing : things)
	{
		// The cast to Interface comes before the comparison because, with several bases, an
		// interface can sit at a different address from the object that implements it. The
		// caller's address is only compared, never followed, so a stale or foreign pointer simply
		// matches nothing.
		if (static_cast<const void *>(static_cast<Interface *>(thing.get())) == pThing)
			return thing.get();
	}
	return nullptr;
}

// Null gives PHYSSAVE_NO_ID. Any other pointer is cast down and read without a lookup, so it must
// point to a live CPhysicsObject; GetObjectSaveId is the variant that searches first.
unsigned int EnvironmentSaveIdOf(const IPhysicsObject *pObject)
{
	return pObject ? static_cast<unsigned int>(static_cast<const CPhysicsObject *>(pObject)->Serial()) : PHYSSAVE_NO_ID;
}

SaveRecordStamp_t EnvironmentSaveStamp(float unsimulatedTime, int serial)
{
	return SaveRecordStamp_t{unsimulatedTime, static_cast<unsigned int>(serial)};
}
} // namespace

unsigned int CPhysicsEnvironment::GetObjectSaveId(const IPhysicsObject *pObject) const
{
	// The search comes first, so an object that FindObject does not know gets PHYSSAVE_NO_ID
	// instead of having its serial read.
	const CPhysicsObject *pBody = FindObject(pObject);
	return pBody ? static_cast<unsigned int>(pBody->Serial()) : PHYSSAVE_NO_ID;
}

bool CPhysicsEnvironment::SaveObject(const physsaveparams_t &params)
{
	// Inside a step the bodies are part way through changing, so a save is refused there, before
	// anything is looked up or written.
	if (!params.pWriter || !params.pObject || m_bSimulating)
	{
		Warning("qphysics: a save needs a writer and a thing, outside a step\n");
		return false;
	}
	// The record is built in a local writer and passed on only when complete, so a failed lookup
	// sends nothing to the caller's writer.
	CSaveRecordWriter writer;
	if (!WriteRecord(params.kind, params.pObject, writer))
	{
		Warning("qphysics: this environment holds no thing of kind %d at that address to save\n", params.kind);
		return false;
	}
	writer.Send(*params.pWriter, params.kind);
	return true;
}

void CPhysicsEnvironment::WriteObjectRecord(const CPhysicsObject &object, CSaveRecordWriter &writer) const
{
	ObjectSaveState_t state;
	object.CaptureSaveState(state);
	// The stamp, sleep history, touches, contact cache and fluids are known to the environment and
	// not to the body, so they are added after the body has captured its own fields.
	state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, object.Serial());
	// The table is indexed by serial, so it must have an entry for the serial of each body that is
	// saved.
	state.wasAsleep = m_WasAsleep[static_cast<size_t>(object.Serial())] != 0;
	for (const SerialPair &pair : m_Touching)
	{
		// A touch is one pair with the body on either side, and the other side is what gets
		// recorded. For body 4, the pairs (4, 9) and (2, 4) add 9 and 2, while (2, 9) adds
		// nothing.
		if (pair.first == object.Serial())
			state.touching.push_back(static_cast<unsigned int>(pair.second));
		else if (pair.second == object.Serial())
			state.touching.push_back(static_cast<unsigned int>(pair.first));
	}
	ContactCacheState_t cache;
	if (CaptureContactCache(object, cache))
		state.contactCache = WriteContactCacheState(cache);
	for (const auto &[pFluid, serial] : m_InFluid)
	{
		// A fluid is recorded by the id of its volume's body, not by the controller's own serial.
		// A controller whose volume is gone has no such id and is left out.
		if (serial == object.Serial() && pFluid->GetFluidObject())
			state.fluidVolumeIds.push_back(EnvironmentSaveIdOf(pFluid->GetFluidObject()));
	}
	VisitObjectSaveState(writer, state);
}

// The kind selects both the list to search and the interface the address is compared as, so a
// right address under the wrong kind finds nothing. On false, the writer has been given nothing.
bool CPhysicsEnvironment::WriteRecord(int kind, void *pThing, CSaveRecordWriter &writer) const
{
	switch (kind)
	{
	case PHYSSAVE_OBJECT:
	{
		const CPhysicsObject *pObject = EnvironmentSaveFind<IPhysicsObject>(m_Objects.Everything(), pThing);
		if (pObject)
			WriteObjectRecord(*pObject, writer);
		return pObject != nullptr;
	}
	case PHYSSAVE_FLUID_CONTROLLER:
	{
		const CPhysicsFluidController *pFluid = EnvironmentSaveFind<IPhysicsFluidController>(m_FluidControllers, pThing);
		if (!pFluid)
			return false;
		FluidSaveState_t state;
		pFluid->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pFluid->SaveSerial());
		state.objectId = EnvironmentSaveIdOf(pFluid->GetFluidObject());
		VisitFluidSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_SPRING:
	{
		const CDampedSpring *pSpring = EnvironmentSaveFind<IPhysicsSpring>(m_Springs, pThing);
		if (!pSpring)
			return false;
		SpringSaveState_t state;
		pSpring->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pSpring->SaveSerial());
		// Both ends are stored as body ids, since pointers mean nothing once loaded; a missing end
		// becomes PHYSSAVE_NO_ID.
		state.startId = EnvironmentSaveIdOf(pSpring->GetStartObject());
		state.endId = EnvironmentSaveIdOf(pSpring->GetEndObject());
		VisitSpringSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_CONSTRAINT_GROUP:
	{
		const CPhysicsConstraintGroup *pGroup =
			EnvironmentSaveFind<IPhysicsConstraintGroup>(m_ConstraintGroups, pThing);
		if (!pGroup)
			return false;
		ConstraintGroupSaveState_t state;
		pGroup->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pGroup->SaveSerial());
		VisitConstraintGroupSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_CONSTRAINT:
	{
		const CPhysicsConstraint *pConstraint = EnvironmentSaveFind<IPhysicsConstraint>(m_Constraints, pThing);
		if (!pConstraint)
			return false;
		ConstraintSaveState_t state;
		pConstraint->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pConstraint->SaveSerial());
		state.referenceId = EnvironmentSaveIdOf(pConstraint->GetReferenceObject());
		state.attachedId = EnvironmentSaveIdOf(pConstraint->GetAttachedObject());
		// This id is the group's own save serial, not a body's, and a constraint outside any group
		// stores PHYSSAVE_NO_ID.
		state.groupId = pConstraint->Group() ? static_cast<unsigned int>(pConstraint->Group()->SaveSerial()) : PHYSSAVE_NO_ID;
		VisitConstraintSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_SHADOW_CONTROLLER:
	{
		const CPhysicsShadowController *pShadow =
			EnvironmentSaveFind<IPhysicsShadowController>(m_ShadowControllers, pThing);
		if (!pShadow)
			return false;
		ShadowSaveState_t state;
		pShadow->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pShadow->SaveSerial());
		state.objectId = EnvironmentSaveIdOf(pShadow->GetObject());
		VisitShadowSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_PLAYER_CONTROLLER:
	{
		CPhysicsPlayerController *pPlayer = EnvironmentSaveFind<IPhysicsPlayerController>(m_PlayerControllers, pThing);
		if (!pPlayer)
			return false;
		PlayerSaveState_t state;
		pPlayer->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pPlayer->SaveSerial());
		state.objectId = EnvironmentSaveIdOf(pPlayer->GetObject());
		state.groundId = EnvironmentSaveIdOf(pPlayer->Ground());
		VisitPlayerSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_MOTION_CONTROLLER:
	{
		const CPhysicsMotionController *pMotion =
			EnvironmentSaveFind<IPhysicsMotionController>(m_MotionControllers, pThing);
		if (!pMotion)
			return false;
		MotionSaveState_t state;
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pMotion->SaveSerial());
		state.priority = pMotion->GetPriority();
		// GetObjects fills a plain array, so the vector is given its full size first. The ids then
		// keep the controller's order.
		std::vector<IPhysicsObject *> objects(static_cast<size_t>(pMotion->CountObjects()));
		pMotion->GetObjects(objects.data());
		for (const IPhysicsObject *pObject : objects)
			state.objectIds.push_back(EnvironmentSaveIdOf(pObject));
		VisitMotionSaveState(writer, state);
		return true;
	}
	case PHYSSAVE_VEHICLE_CONTROLLER:
	{
		CPhysicsVehicleController *pVehicle = EnvironmentSaveFind<IPhysicsVehicleController>(m_Vehicles, pThing);
		if (!pVehicle)
			return false;
		VehicleSaveState_t state;
		pVehicle->CaptureSaveState(state);
		state.stamp = EnvironmentSaveStamp(m_flUnsimulatedTime, pVehicle->SaveSerial());
		state.bodyId = EnvironmentSaveIdOf(pVehicle->GetBody());
		VisitVehicleSaveState(writer, state);
		return true;
	}
	// An unknown kind is reported like a missing thing, and SaveObject turns both into the same
	// warning.
	default:
		return false;
	}
}

void CPhysicsEnvironment::ResetContactCaches()
{
	// The rebuild takes every body out of the world and puts it back, which cannot be done while a
	// step is walking those same bodies.
	if (m_bSimulating)
	{
		Warning("qphysics: the contact caches cannot be reset inside a step\n");
		return;
	}
	RebuildSimulation();
}

void CPhysicsEnvironment::RebuildSimulation()
{
	// Bodies may have been numbered again: the trigger pairs are found anew
	// (every body is placed again), their touches kept.
	m_TriggerPairs.clear();
	// Vehicles and constraints refer to bodies, so they leave the world before the bodies do and
	// return after them.
	for (const std::unique_ptr<CPhysicsVehicleController> &vehicle : m_Vehicles)
		m_pWorld->removeAction(vehicle.get());
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
	{
		// Only constraints with both ends are taken out, and the loop that adds them back makes
		// the same test, so the two passes cover the same set.
		if (constraint->GetReferenceObject() && constraint->GetAttachedObject())
			m_pWorld->removeConstraint(constraint->BulletConstraint());
	}
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
		RemoveFromWorld(object.get());
	m_Filter.ForgetAll();
	// With no bodies left Bullet's broadphase starts over (its trees, pair
	// list and counters), as a new one would.
	m_Broadphase.resetPool(&m_Dispatcher);
	// This follows the reset and precedes the first AddToWorld, so the bodies enter a broadphase
	// that is already set up.
	ConfigureBroadphase();
	m_Dispatcher.ForgetRestoredManifolds();
	m_Solver.reset();
	// Bodies return in list order, so the order in which the broadphase and world receive them
	// depends on the list and not on what happened earlier.
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		btRigidBody *pBody = object->Body();
		// Both values are read before AddToWorld because adding a body can change them; Bullet,
		// for one, puts a static body to sleep when it is added.
		const int state = pBody->getActivationState();
		const btScalar sleepiness = pBody->getDeactivationTime();
		AddToWorld(object.get());
		// The forced call is needed because setActivationState ignores a change on a body whose
		// state is DISABLE_DEACTIVATION or DISABLE_SIMULATION.
		pBody->forceActivationState(state);
		if (pBody->isActive())
			NoteStirred(object.get());
		// The sleep timer goes back last, after the calls that could disturb it, so a body 1.5
		// seconds into settling carries on from 1.5.
		pBody->setDeactivationTime(sleepiness);
		pBody->updateInertiaTensor();
	}
	for (const std::unique_ptr<CPhysicsConstraint> &constraint : m_Constraints)
	{
		// The true argument tells Bullet not to collide the two linked bodies with each other.
		if (constraint->GetReferenceObject() && constraint->GetAttachedObject())
			m_pWorld->addConstraint(constraint->BulletConstraint(), true);
	}
	for (const std::unique_ptr<CPhysicsVehicleController> &vehicle : m_Vehicles)
		m_pWorld->addAction(vehicle.get());
}

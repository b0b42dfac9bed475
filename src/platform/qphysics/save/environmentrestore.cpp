// The environment's side of a restore: reading each kind's record, making the
// thing or keeping it until what it refers to is restored (tried again only
// when a body or group it lacked arrives), and at the end putting everything
// in its saved order and starting from empty caches.
#include "ostrum0/dbg.h"
#include "qphysics/collision/physcollide.h"
#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "qphysics/controllers/physicsfluidcontroller.h"
#include "qphysics/controllers/physicsmotioncontroller.h"
#include "qphysics/controllers/physicsplayercontroller.h"
#include "qphysics/controllers/physicsshadowcontroller.h"
#include "qphysics/environment/physicsenvironment.h"
#include "qphysics/objects/physicsobject.h"
#include "qphysics/save/restorecontext.h"
#include "qphysics/springs/physicsspring.h"
#include "qphysics/vehicles/physicsvehiclecontroller.h"

#include <algorithm>
#include <set>

namespace
{
// Turns saved records back into live bodies, groups, joints, springs and controllers. PreRestore
// opens a context, RestoreObject reads one record at a time into it, and PostRestore settles what
// is left and drops the context. Bodies and groups are made at once and entered under their saved
// ids; things that refer to them are made when those ids are known and wait in the context
// otherwise. The shared context also holds the saved order, the body states and the contact
// caches, which PostRestore uses in a fixed sequence.
constexpr float ENVIRONMENTRESTORE_LARGEST_BALL = 1.0e6f;

const char *EnvironmentRestoreKindName(int kind)
{
	// Indexed by the kind's number, so the names must stand in the order of the kinds: 2 gives the
	// fluid controller, 3 the spring. Too few names would leave null pointers at the end.
	static const char *const s_Names[PHYSSAVE_KIND_COUNT] = {
		"thing of unknown kind", "object",			   "fluid controller",	"spring",
		"constraint group",		 "constraint",		   "shadow controller", "player controller",
		"motion controller",	 "vehicle controller", "unnamed thing"};
	// A negative or too large kind falls back to the first name, so a damaged number can still be
	// reported.
	return kind >= 0 && kind < PHYSSAVE_KIND_COUNT ? s_Names[kind] : s_Names[0];
}

// The result is false on every call, which lets a caller warn and fail in one return statement.
bool EnvironmentRestoreRefuse(int kind, const std::string &reason)
{
	Warning("qphysics: a saved %s is refused: %s\n", EnvironmentRestoreKindName(kind), reason.c_str());
	return false;
}

// Reads a whole record into the state; false (with the reason) for a fault.
template <typename State, typename Visitor>
bool EnvironmentRestoreRead(CSaveRecordReader &reader, State &state, Visitor visit, std::string &reason)
{
	// The visitor runs to its end even after a fault, and the reader is asked once afterwards.
	// After a failure the state may be partly filled and must not be used.
	visit(reader, state);
	if (reader.Finished())
		return true;
	reason = reader.Reason();
	return false;
}

// The two ends of a joint or spring may be neither one body nor two static ones.
bool EnvironmentRestorePairUsable(const CPhysicsObject *pFirst, const CPhysicsObject *pSecond, std::string &refusal)
{
	// Tested first, so a static body tied to itself is reported as one body. Both pointers must be
	// non-null here.
	if (pFirst == pSecond)
		refusal = "both ends are one body";
	else if (pFirst->IsStatic() && pSecond->IsStatic())
		refusal = "both ends are static";
	else
		return true;
	return false;
}

// The first body or group the thing lacks, looked for in the order its making
// looks for them; false when it lacks none.
class CEnvironmentRestoreLack
{
public:
	explicit CEnvironmentRestoreLack(const CRestoreContext &restore) : m_Restore(restore) {}

	// There is one overload for each state that can wait, as std::visit demands; a new kind of
	// waiting thing needs its own or the code does not compile.
	bool operator()(const ConstraintSaveState_t &state)
	{
		// A joint without a group carries PHYSSAVE_NO_ID and goes straight to its bodies.
		if (state.groupId != PHYSSAVE_NO_ID && !m_Restore.m_Groups.contains(state.groupId))
			return Lacks(EWaitingFor::Group, state.groupId);
		// The or stops at the first missing body, so the fields name that one. With reference 12
		// present and attached 15 absent, m_nId becomes 15.
		return LacksBody(state.referenceId) || LacksBody(state.attachedId);
	}
	bool operator()(const SpringSaveState_t &state) { return LacksBody(state.startId) || LacksBody(state.endId); }
	bool operator()(const FluidSaveState_t &state) { return LacksBody(state.objectId); }
	bool operator()(const ShadowSaveState_t &state) { return LacksBody(state.objectId); }
	// The ground is left out on purpose of the result: a player controller is made without it and
	// gets it in PostRestore.
	bool operator()(const PlayerSaveState_t &state) { return LacksBody(state.objectId); }
	bool operator()(const VehicleSaveState_t &state) { return LacksBody(state.bodyId); }

	// These two mean something only after a call has returned true.
	EWaitingFor m_eWhat = EWaitingFor::Body;
	unsigned int m_nId = PHYSSAVE_NO_ID;

private:
	bool LacksBody(unsigned int id) { return !m_Restore.m_Objects.contains(id) && Lacks(EWaitingFor::Body, id); }
	// Notes what is missing and returns true, so that LacksBody can use it as the last part of its
	// condition.
	bool Lacks(EWaitingFor what, unsigned int id)
	{
		m_eWhat = what;
		m_nId = id;
		return true;
	}

	const CRestoreContext &m_Restore;
};

// Keeps a thing that waits at its place, filed under what it lacks (one that
// lacks nothing known is tried again at every arrival).
void EnvironmentRestoreKeep(CRestoreContext &restore, size_t place, WaitingThing_t &&thing)
{
	// A named object, not a temporary, because the visit writes its answer into it and the answer
	// is read afterwards.
	CEnvironmentRestoreLack lack(restore);
	if (std::visit(lack, thing.state))
		restore.m_Waiting.Keep(place, std::move(thing), lack.m_eWhat, lack.m_nId);
	else
		restore.m_Waiting.KeepReady(place, std::move(thing));
}

// Sorts the list: what the restore did not make first, in its order; then the
// restored things in their saved order. Each thing's key is looked up once.
template <typename Thing, typename SerialOf>
void EnvironmentRestoreSort(std::vector<std::unique_ptr<Thing>> &things,
							const std::map<const void *, unsigned int> &savedOrder, SerialOf serialOf)
{
	using Key_t = std::pair<int, long long>;
	// A key is a pair: 0 and the current serial for things the restore did not make, 1 and the
	// saved id for those it did. Unrestored serials 4 and 9 with restored ids 7 and 2 sort as
	// (0,4), (0,9), (1,2), (1,7).
	std::vector<std::pair<Key_t, size_t>> keys;
	keys.reserve(things.size());
	for (size_t i = 0; i < things.size(); ++i)
	{
		auto it = savedOrder.find(things[i].get());
		keys.emplace_back(it == savedOrder.end() ? Key_t(0, serialOf(*things[i])) : Key_t(1, it->second), i);
	}
	// Compares the keys alone; things with equal keys keep the order they had in the list.
	std::stable_sort(keys.begin(), keys.end(),
					 [](const auto &first, const auto &second) { return first.first < second.first; });
	std::vector<std::unique_ptr<Thing>> sorted;
	sorted.reserve(things.size());
	for (const auto &[key, i] : keys)
		sorted.push_back(std::move(things[i]));
	// The pointers were moved out one by one, so the old list holds nulls until this replaces it.
	// The things themselves stay at their addresses, and raw pointers to them remain good.
	things = std::move(sorted);
}

template <typename Thing>
void EnvironmentRestoreRenumber(std::vector<std::unique_ptr<Thing>> &things,
								const std::map<const void *, unsigned int> &savedOrder, int &nextSerial)
{
	// Sorting comes before numbering, since the sort still reads the old serials of things the
	// restore did not make.
	EnvironmentRestoreSort(things, savedOrder, [](const Thing &thing) { return thing.SaveSerial(); });
	for (const std::unique_ptr<Thing> &thing : things)
		thing->SetSaveSerial(nextSerial++);
}
} // namespace

// Either starts a restore or tells it which live body stands for the saved world object. An
// unknown mode is reported and changes nothing.
void CPhysicsEnvironment::PreRestore(const physprerestoreparams_t &params)
{
	if (params.mode == PHYSRESTORE_BEGIN)
	{
		// Replaces a context that is still open, so anything an unfinished restore had waiting is
		// dropped.
		m_pRestore = std::make_unique<CRestoreContext>();
		return;
	}
	if (params.mode != PHYSRESTORE_MAP_WORLD)
	{
		Warning("qphysics: pre-restore mode %d is unknown\n", params.mode);
		return;
	}
	// Mapping the world also works without a begin call before it.
	if (!m_pRestore)
		m_pRestore = std::make_unique<CRestoreContext>();
	CPhysicsObject *pWorld = FindObject(params.pWorldObject);
	if (!pWorld || params.oldWorldObjectId == PHYSSAVE_NO_ID)
	{
		Warning("qphysics: the world object to restore references to is missing\n");
		return;
	}
	// The world object keeps its place among the bodies the restore did not
	// make (the level's, made in the same order as in the saved run).
	m_pRestore->m_Objects[params.oldWorldObjectId] = pWorld;
	// Remembered apart from the map because the world object gets no entry in the saved order, and
	// ForgetInRestore must still find it.
	m_pRestore->m_pMappedWorld = pWorld;
	m_pRestore->m_nMappedWorldId = params.oldWorldObjectId;
	// This marks the things filed under the id as ready but does not make them. They are tried
	// when the next body or group arrives, or in PostRestore.
	m_pRestore->m_Waiting.Arrived(EWaitingFor::Body, params.oldWorldObjectId);
}

// Needs an open context. Null means that no body stands under the id at this moment, which during
// a restore may still change.
CPhysicsObject *CPhysicsEnvironment::RestoredObject(unsigned int id) const
{
	auto it = m_pRestore->m_Objects.find(id);
	return it == m_pRestore->m_Objects.end() ? nullptr : it->second;
}

// Checks the request, unpacks the record and hands it to the method for its kind. The game's
// pointer is nulled early, so a refusal after that leaves null behind rather than an old address.
bool CPhysicsEnvironment::RestoreObject(const physrestoreparams_t &params)
{
	if (!params.ppObject || !params.pReader)
		return EnvironmentRestoreRefuse(params.kind, "no reader or no address");
	*params.ppObject = nullptr;
	// The lists and the world are changed below, which must not happen while a step is running
	// over them.
	if (m_bSimulating)
		return EnvironmentRestoreRefuse(params.kind, "a restore inside a step");
	// Both bounds are shut out themselves. The switch below relies on this: its default may assume
	// a known kind.
	if (params.kind <= PHYSSAVE_UNKNOWN || params.kind >= PHYSSAVE_UNNAMED)
		return EnvironmentRestoreRefuse(params.kind, "this library saves nothing of kind " + std::to_string(params.kind));
	// A record may arrive without a begin call; the context is then made on the spot.
	if (!m_pRestore)
		m_pRestore = std::make_unique<CRestoreContext>();
	std::vector<unsigned char> payload;
	unsigned short version = 0;
	std::string reason;
	if (!ReadSaveRecord(*params.pReader, params.kind, payload, version, reason))
		return EnvironmentRestoreRefuse(params.kind, reason);
	// The reader takes over the payload and keeps the version, which RestoreBody asks for later.
	CSaveRecordReader reader(std::move(payload), version);
	switch (params.kind)
	{
	case PHYSSAVE_OBJECT:
		return RestoreBody(reader, params);
	case PHYSSAVE_CONSTRAINT_GROUP:
		return RestoreGroup(reader, params);
	case PHYSSAVE_MOTION_CONTROLLER:
		return RestoreMotionController(reader, params);
	// Joints, springs, vehicles and the fluid, shadow and player controllers, all of which need a
	// body that may not be there yet.
	default:
		return RestoreReferringThing(reader, params);
	}
}

// Makes a body from its record, enters it under its saved id and then tries the things that waited
// for it. Contacts, fluids and motion are kept for PostRestore, as they can involve bodies still
// to come.
bool CPhysicsEnvironment::RestoreBody(CSaveRecordReader &reader, const physrestoreparams_t &params)
{
	ObjectSaveState_t state;
	std::string reason;
	if (!EnvironmentRestoreRead(reader, state, VisitObjectSaveState<CSaveRecordReader>, reason) ||
		!CheckObjectSaveState(state, reason))
		return EnvironmentRestoreRefuse(params.kind, reason);
	// The mapped world object counts too, so a record with its id is refused.
	if (RestoredObject(state.stamp.id))
		return EnvironmentRestoreRefuse(params.kind, "a second body of id " + std::to_string(state.stamp.id));
	// Declared out here because pCollide may point to it until the body has been constructed.
	CPhysCollide ball;
	const CPhysCollide *pCollide = params.pCollide;
	if (!pCollide)
	{
		// Written as a negated range so that NaN is refused as well. A radius of 0, -1 or 2.0e6
		// fails, while 1.0e6 is still accepted.
		if (!(state.sphereRadius > 0.0f && state.sphereRadius <= ENVIRONMENTRESTORE_LARGEST_BALL))
			return EnvironmentRestoreRefuse(params.kind, "no collision model and no ball radius");
		ball.AddSphere(state.sphereRadius);
		pCollide = &ball;
	}
	if (pCollide->IsEmpty())
		return EnvironmentRestoreRefuse(params.kind, "an empty collision model");
	physobjectdesc_t desc;
	desc.mass = state.mass;
	// The description borrows the mass centre and the name from the state, so the state must stay
	// in place until the body is built.
	desc.massCenterOverride = &state.massCenter;
	desc.rotInertiaLimit = state.rotInertiaLimit;
	desc.damping = state.linearDamping;
	desc.rotdamping = state.angularDamping;
	desc.pName = state.name.c_str();
	desc.pGameData = params.pGameData;
	desc.dragCoefficient = state.dragCoefficient;
	desc.enableCollisions = state.collisionsEnabled;
	desc.materialIndex = state.materialIndex;
	auto pObject =
		std::make_unique<CPhysicsObject>(*this, *pCollide, Vector(0, 0, 0), QAngle(0, 0, 0), desc, state.isStatic);
	// The body is built at the origin and gets its saved values here, before it enters the world.
	pObject->ApplySaveState(state);
	// The serial and the m_WasAsleep entry below belong together, as that list is looked up by
	// serial. Adding one without the other would shift the flags of later bodies.
	pObject->SetSerial(m_nNextSerial++);
	AddToWorld(pObject.get());
	m_WasAsleep.push_back(state.wasAsleep);
	CPhysicsObject *pBody = pObject.get();
	m_Objects.push_back(std::move(pObject));
	// Each restored record overwrites this, so the clock of the last one read is used.
	m_pRestore->m_flUnsimulatedTime = state.stamp.unsimulatedTime;
	// Entered before Arrived and the retry, because making a waiting thing looks its bodies up in
	// this map.
	m_pRestore->m_Objects[state.stamp.id] = pBody;
	m_pRestore->m_Waiting.Arrived(EWaitingFor::Body, state.stamp.id);
	m_pRestore->m_SavedOrder[pBody] = state.stamp.id;
	// Once one body of version 3 or later is seen this stays true, and PostRestore then rebuilds
	// who is inside which fluid from the records.
	m_pRestore->m_bFluidsSaved = m_pRestore->m_bFluidsSaved || reader.Version() >= 3;
	// Has to run before the state is moved into the context on the next line.
	KeepContactCache(state);
	m_pRestore->m_ObjectStates[state.stamp.id] = std::move(state);
	*params.ppObject = static_cast<IPhysicsObject *>(pBody);
	// Comes last: the retry may run the game's callbacks, and by then this body is entered and its
	// address handed out.
	RetryWaiting(false);
	return true;
}

// Follows the same path as a body: make it, enter it under its saved id, announce it, then try the
// joints that waited for it.
bool CPhysicsEnvironment::RestoreGroup(CSaveRecordReader &reader, const physrestoreparams_t &params)
{
	ConstraintGroupSaveState_t state;
	std::string reason;
	if (!EnvironmentRestoreRead(reader, state, VisitConstraintGroupSaveState<CSaveRecordReader>, reason) ||
		!CheckConstraintGroupSaveState(state, reason))
		return EnvironmentRestoreRefuse(params.kind, reason);
	// Groups have a map of their own, so a group is compared with other groups and not with
	// bodies.
	if (m_pRestore->m_Groups.contains(state.stamp.id))
		return EnvironmentRestoreRefuse(params.kind, "a second group of id " + std::to_string(state.stamp.id));
	m_ConstraintGroups.push_back(std::make_unique<CPhysicsConstraintGroup>(state.params));
	CPhysicsConstraintGroup *pGroup = m_ConstraintGroups.back().get();
	pGroup->ApplySaveState(state);
	pGroup->SetSaveSerial(m_nNextThingSerial++);
	m_pRestore->m_flUnsimulatedTime = state.stamp.unsimulatedTime;
	m_pRestore->m_Groups[state.stamp.id] = pGroup;
	m_pRestore->m_Waiting.Arrived(EWaitingFor::Group, state.stamp.id);
	m_pRestore->m_SavedOrder[pGroup] = state.stamp.id;
	*params.ppObject = static_cast<IPhysicsConstraintGroup *>(pGroup);
	RetryWaiting(false);
	return true;
}

// A motion controller does not wait. It is made at once with the bodies known so far, and its id
// list is kept so that later bodies can be added.
bool CPhysicsEnvironment::RestoreMotionController(CSaveRecordReader &reader, const physrestoreparams_t &params)
{
	MotionSaveState_t state;
	std::string reason;
	if (!EnvironmentRestoreRead(reader, state, VisitMotionSaveState<CSaveRecordReader>, reason))
		return EnvironmentRestoreRefuse(params.kind, reason);
	m_MotionControllers.push_back(std::make_unique<CPhysicsMotionController>(nullptr));
	CPhysicsMotionController *pMotion = m_MotionControllers.back().get();
	pMotion->SetSaveSerial(m_nNextThingSerial++);
	pMotion->SetPriority(state.priority);
	m_pRestore->m_flUnsimulatedTime = state.stamp.unsimulatedTime;
	m_pRestore->m_SavedOrder[pMotion] = state.stamp.id;
	// Only this controller is settled now: those restored before it keep
	// their bodies until the end settles every one of them again.
	SettleMotionBodies(*pMotion, state.objectIds);
	// The ids are moved away here, so the settling above has to come first.
	m_pRestore->m_MotionBodies.Add(pMotion, std::move(state.objectIds));
	*params.ppObject = static_cast<IPhysicsMotionController *>(pMotion);
	return true;
}

// Turns saved ids into bodies in their order and skips unknown ones. Ids 4, 9 and 6 with 9 missing
// give the bodies of 4 and 6.
void CPhysicsEnvironment::SettleMotionBodies(CPhysicsMotionController &motion, const std::vector<unsigned int> &ids)
{
	std::vector<IPhysicsObject *> objects;
	for (unsigned int id : ids)
	{
		if (CPhysicsObject *pObject = RestoredObject(id))
			objects.push_back(pObject);
	}
	motion.SetObjects(std::move(objects));
}

// Runs at the end over all kept controllers, when every body that will come has come.
void CPhysicsEnvironment::SettleMotionBodies()
{
	for (auto &[pMotion, ids] : m_pRestore->m_MotionBodies)
		SettleMotionBodies(*pMotion, ids);
}

// Reads the record of a thing that needs bodies and tries to make it at once. There are three
// outcomes: made (true), refused with a reason (false), or kept for later, which also returns true
// though the game's pointer is still null.
bool CPhysicsEnvironment::RestoreReferringThing(CSaveRecordReader &reader, const physrestoreparams_t &params)
{
	// Holds the game's address, not a copy of what is there. For a thing that waits, the address
	// must stay valid until the thing is made or PostRestore has run.
	WaitingThing_t waiting{params.kind, {}, params.ppObject, params.pGameData, params.pCallback, params.pGameTrace};
	std::string reason;
	bool bRead = false;
	switch (params.kind)
	{
	case PHYSSAVE_CONSTRAINT:
	{
		ConstraintSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitConstraintSaveState<CSaveRecordReader>, reason) &&
				CheckConstraintSaveState(state, reason);
		// Stored even if reading failed; the check after the switch then discards the whole thing.
		waiting.state = std::move(state);
		break;
	}
	case PHYSSAVE_SPRING:
	{
		SpringSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitSpringSaveState<CSaveRecordReader>, reason);
		waiting.state = state;
		break;
	}
	case PHYSSAVE_FLUID_CONTROLLER:
	{
		FluidSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitFluidSaveState<CSaveRecordReader>, reason);
		waiting.state = state;
		break;
	}
	case PHYSSAVE_SHADOW_CONTROLLER:
	{
		ShadowSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitShadowSaveState<CSaveRecordReader>, reason);
		waiting.state = state;
		break;
	}
	case PHYSSAVE_PLAYER_CONTROLLER:
	{
		PlayerSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitPlayerSaveState<CSaveRecordReader>, reason);
		waiting.state = state;
		break;
	}
	// Vehicles. The other kinds have a case above or were sent elsewhere by RestoreObject.
	default:
	{
		VehicleSaveState_t state;
		bRead = EnvironmentRestoreRead(reader, state, VisitVehicleSaveState<CSaveRecordReader>, reason) &&
				CheckVehicleSaveState(state, reason);
		waiting.state = std::move(state);
		break;
	}
	}
	if (!bRead)
		return EnvironmentRestoreRefuse(params.kind, reason);
	// Works for whichever state is held, since each of them has a stamp.
	m_pRestore->m_flUnsimulatedTime =
		std::visit([](const auto &state) { return state.stamp.unsimulatedTime; }, waiting.state);
	// Made now, the thing is the game's at once; the callback is only for
	// things that waited.
	waiting.pCallback = nullptr;
	std::string refusal;
	if (!TryMakeWaiting(waiting, refusal))
	{
		// The thing has to wait after all, so it gets its callback back before it is filed.
		waiting.pCallback = params.pCallback;
		EnvironmentRestoreKeep(*m_pRestore, m_pRestore->m_Waiting.NewPlace(), std::move(waiting));
		return true;
	}
	// An empty refusal means the thing was made.
	return refusal.empty() || EnvironmentRestoreRefuse(params.kind, refusal);
}

// True means the matter is closed, made or refused; false means something is still missing. The
// Make methods signal the difference by what they leave in the refusal: null with a reason is a
// refusal, null without one is a wait.
bool CPhysicsEnvironment::TryMakeWaiting(WaitingThing_t &waiting, std::string &refusal)
{
	void *pThing = nullptr;
	switch (waiting.kind)
	{
	case PHYSSAVE_CONSTRAINT:
		pThing = MakeConstraint(std::get<ConstraintSaveState_t>(waiting.state), waiting.pGameData, refusal);
		break;
	case PHYSSAVE_SPRING:
		pThing = MakeSpring(std::get<SpringSaveState_t>(waiting.state), refusal);
		break;
	case PHYSSAVE_FLUID_CONTROLLER:
		pThing = MakeFluidController(std::get<FluidSaveState_t>(waiting.state), waiting.pGameData, refusal);
		break;
	case PHYSSAVE_SHADOW_CONTROLLER:
		pThing = MakeShadowController(std::get<ShadowSaveState_t>(waiting.state), refusal);
		break;
	case PHYSSAVE_PLAYER_CONTROLLER:
		pThing = MakePlayerController(std::get<PlayerSaveState_t>(waiting.state), refusal);
		break;
	default:
		pThing = MakeVehicleController(std::get<VehicleSaveState_t>(waiting.state), waiting.pGameTrace, refusal);
		break;
	}
	// Nothing has been written or called at this point, so the same thing can be tried again
	// later.
	if (!pThing && refusal.empty())
		return false;
	*waiting.ppObject = pThing;
	// A refused thing is announced as well, with a null pointer, so the game learns that it will
	// not come.
	if (waiting.pCallback)
		waiting.pCallback->ThingRestored(waiting.kind, waiting.pGameData, pThing);
	return true;
}

void *CPhysicsEnvironment::MakeConstraint(const ConstraintSaveState_t &state, void *pGameData, std::string &refusal)
{
	CPhysicsObject *pReference = RestoredObject(state.referenceId);
	CPhysicsObject *pAttached = RestoredObject(state.attachedId);
	CPhysicsConstraintGroup *pGroup = nullptr;
	if (state.groupId != PHYSSAVE_NO_ID)
	{
		// A group that is named but absent makes the joint wait. Making it without the group would
		// lose its membership.
		auto it = m_pRestore->m_Groups.find(state.groupId);
		pGroup = it == m_pRestore->m_Groups.end() ? nullptr : it->second;
		if (!pGroup)
			return nullptr;
	}
	// The order matters: a missing body returns with an empty refusal and so waits, and the pair
	// is looked at only when both bodies exist.
	if (!pReference || !pAttached || !EnvironmentRestorePairUsable(pReference, pAttached, refusal))
		return nullptr;
	std::unique_ptr<CPhysicsConstraint> pConstraint =
		CPhysicsConstraint::MakeFromRecord(pReference, pAttached, state.record);
	pConstraint->ApplySaveState(state);
	pConstraint->SetGameData(pGameData);
	// Taken before the move below, after which pConstraint is empty.
	CPhysicsConstraint *pJoint = pConstraint.get();
	AddConstraint(std::move(pConstraint), pGroup);
	m_pRestore->m_SavedOrder[pJoint] = state.stamp.id;
	// The cast comes before the pointer turns into void, as the game reads it back as this
	// interface. The other Make methods do the same.
	return static_cast<IPhysicsConstraint *>(pJoint);
}

void *CPhysicsEnvironment::MakeSpring(const SpringSaveState_t &state, std::string &refusal)
{
	CPhysicsObject *pStart = RestoredObject(state.startId);
	CPhysicsObject *pEnd = RestoredObject(state.endId);
	if (!pStart || !pEnd || !EnvironmentRestorePairUsable(pStart, pEnd, refusal))
		return nullptr;
	springdesc_t unplaced;
	unplaced.useLocalPositions = true;
	m_Springs.push_back(std::make_unique<CDampedSpring>(pStart, pEnd, unplaced));
	CDampedSpring *pSpring = m_Springs.back().get();
	pSpring->ApplySaveState(state);
	pSpring->SetSaveSerial(m_nNextThingSerial++);
	m_pRestore->m_SavedOrder[pSpring] = state.stamp.id;
	return static_cast<IPhysicsSpring *>(pSpring);
}

// The unnamed refusal stays empty, so null from here means waiting for the volume's body. The
// shadow and player methods below work the same way.
void *CPhysicsEnvironment::MakeFluidController(const FluidSaveState_t &state, void *pGameData, std::string &)
{
	CPhysicsObject *pVolume = RestoredObject(state.objectId);
	if (!pVolume)
		return nullptr;
	physfluidparams_t params = state.params;
	// The saved parameters carry a null here, so the game's present pointer is put in.
	params.pGameData = pGameData;
	m_FluidControllers.push_back(std::make_unique<CPhysicsFluidController>(pVolume, params, state.density));
	CPhysicsFluidController *pFluid = m_FluidControllers.back().get();
	pFluid->SetSaveSerial(m_nNextThingSerial++);
	m_pRestore->m_SavedOrder[pFluid] = state.stamp.id;
	return static_cast<IPhysicsFluidController *>(pFluid);
}

void *CPhysicsEnvironment::MakeShadowController(const ShadowSaveState_t &state, std::string &)
{
	CPhysicsObject *pObject = RestoredObject(state.objectId);
	if (!pObject)
		return nullptr;
	m_ShadowControllers.push_back(
		std::make_unique<CPhysicsShadowController>(pObject, state.allowTranslation, state.allowRotation));
	CPhysicsShadowController *pShadow = m_ShadowControllers.back().get();
	// The saved target and limits are set before the body is told of its controller.
	pShadow->ApplySaveState(state);
	pShadow->SetSaveSerial(m_nNextThingSerial++);
	pObject->SetShadowController(pShadow);
	m_pRestore->m_SavedOrder[pShadow] = state.stamp.id;
	return static_cast<IPhysicsShadowController *>(pShadow);
}

void *CPhysicsEnvironment::MakePlayerController(const PlayerSaveState_t &state, std::string &)
{
	CPhysicsObject *pObject = RestoredObject(state.objectId);
	if (!pObject)
		return nullptr;
	// Made without a body; ApplySaveState on the next lines sets it directly, together with the
	// saved flags.
	m_PlayerControllers.push_back(std::make_unique<CPhysicsPlayerController>(nullptr));
	CPhysicsPlayerController *pPlayer = m_PlayerControllers.back().get();
	pPlayer->ApplySaveState(state, pObject, nullptr);
	pPlayer->SetSaveSerial(m_nNextThingSerial++);
	// Kept so that PostRestore can apply the state once more with the ground, which may be
	// restored after the player.
	m_pRestore->m_PlayerGrounds.Add(pPlayer, state);
	m_pRestore->m_SavedOrder[pPlayer] = state.stamp.id;
	return static_cast<IPhysicsPlayerController *>(pPlayer);
}

void *CPhysicsEnvironment::MakeVehicleController(const VehicleSaveState_t &state, IPhysicsGameTrace *pGameTrace,
												 std::string &refusal)
{
	CPhysicsObject *pBody = RestoredObject(state.bodyId);
	if (!pBody)
		return nullptr;
	if (pBody->IsStatic())
	{
		// Waiting would not help here, so a reason is given and the thing is closed for good.
		refusal = "a vehicle on a static body";
		return nullptr;
	}
	// Held locally until the wheels have been accepted. A mismatch then destroys it before the
	// world has a pointer to it.
	auto pVehicle = std::make_unique<CPhysicsVehicleController>(*m_pWorld, pBody, state.params, pGameTrace);
	if (!pVehicle->ApplySaveState(state))
	{
		refusal = "the wheels do not match the parameters";
		return nullptr;
	}
	pVehicle->SetSaveSerial(m_nNextThingSerial++);
	// The world gets a bare pointer and does not own the vehicle; m_Vehicles does, so a vehicle
	// has to leave the world's actions before it is destroyed.
	m_pWorld->addAction(pVehicle.get());
	m_Vehicles.push_back(std::move(pVehicle));
	// pVehicle is empty after the move, so the vehicle is reached through the list.
	m_pRestore->m_SavedOrder[m_Vehicles.back().get()] = state.stamp.id;
	return static_cast<IPhysicsVehicleController *>(m_Vehicles.back().get());
}

// Tries things that wait. The final call takes every one of them and refuses what still lacks
// something; the others try just those whose missing body or group has arrived.
void CPhysicsEnvironment::RetryWaiting(bool isFinal)
{
	// Makes the thing, or refuses it for what it refers to; false while it waits.
	auto makeOrRefuse = [this](WaitingThing_t &thing) {
		std::string refusal;
		if (!TryMakeWaiting(thing, refusal))
			return false;
		if (!refusal.empty())
			EnvironmentRestoreRefuse(thing.kind, refusal);
		return true;
	};
	if (isFinal)
	{
		// One pass is enough, since nothing that waits is itself a body or group that another
		// could be waiting for.
		for (WaitingThing_t &thing : m_pRestore->m_Waiting.TakeAll())
		{
			if (makeOrRefuse(thing))
				continue;
			EnvironmentRestoreRefuse(thing.kind, "it refers to a body or group that was not restored");
			if (thing.pCallback)
				thing.pCallback->ThingRestored(thing.kind, thing.pGameData, nullptr);
		}
		return;
	}
	// Only the things whose lacking body or group has arrived are tried, in
	// the order they came to wait: the others still lack what they are filed
	// under. One that still waits keeps its place, filed under what it lacks now.
	size_t from = 0;
	size_t place = 0;
	WaitingThing_t thing;
	while (m_pRestore->m_Waiting.TakeReady(from, place, thing))
	{
		// Moves on before the thing may be kept again. One kept at place 3 is followed by a search
		// from 4, so it is not taken twice in this pass.
		from = place + 1;
		if (!makeOrRefuse(thing))
			EnvironmentRestoreKeep(*m_pRestore, place, std::move(thing));
	}
}

// Removes every trace of a thing from an open restore, so that PostRestore does not reach a
// destroyed object. Outside a restore it does nothing.
void CPhysicsEnvironment::ForgetInRestore(const void *pThing)
{
	if (!m_pRestore)
		return;
	CRestoreContext &restore = *m_pRestore;
	// A restored body or group is kept under the saved id its saved order names.
	auto saved = restore.m_SavedOrder.find(pThing);
	if (saved != restore.m_SavedOrder.end())
	{
		// Copied out because the entry it comes from is erased further down.
		const unsigned int id = saved->second;
		auto object = restore.m_Objects.find(id);
		// The pointer is compared too, as a thing of another kind may have the same id: forgetting
		// a spring must not remove a body.
		if (object != restore.m_Objects.end() && object->second == pThing)
		{
			// The body and its state go together. PostRestore looks up a body for each kept state
			// and counts on finding it.
			restore.m_Objects.erase(object);
			restore.m_ObjectStates.erase(id);
			// Its caches would name a body that is gone (or a level body of
			// the same serial) and cost the others theirs.
			restore.m_ContactCaches.erase(id);
		}
		auto group = restore.m_Groups.find(id);
		if (group != restore.m_Groups.end() && group->second == pThing)
			restore.m_Groups.erase(group);
		restore.m_SavedOrder.erase(saved);
	}
	// The world object has no saved order: it is kept under the old one's id.
	if (pThing == restore.m_pMappedWorld)
	{
		auto world = restore.m_Objects.find(restore.m_nMappedWorldId);
		if (world != restore.m_Objects.end() && world->second == pThing)
			restore.m_Objects.erase(world);
		// Cleared so that a later object at the same address is not taken for the world.
		restore.m_pMappedWorld = nullptr;
	}
	restore.m_MotionBodies.Forget(pThing);
	restore.m_PlayerGrounds.Forget(pThing);
}

// Ends the restore. The order of the steps counts: first everything is made, then lists and
// serials are put in order, then what depends on serials is rebuilt, and the contact caches go in
// last. A call without an open restore or inside a step does nothing.
void CPhysicsEnvironment::PostRestore()
{
	if (!m_pRestore || m_bSimulating)
		return;
	RetryWaiting(true);
	// Fills in bodies that were restored after their motion controller.
	SettleMotionBodies();
	for (const auto &[pMotion, ids] : m_pRestore->m_MotionBodies)
	{
		// The difference is the number of ids without a body: 5 saved ids and 4 bodies report 1
		// lost.
		if (static_cast<size_t>(pMotion->CountObjects()) != ids.size())
			Warning("qphysics: a restored motion controller lost %zu bodies that were not restored\n",
					ids.size() - static_cast<size_t>(pMotion->CountObjects()));
	}
	// The controller keeps the body it already has; what changes is the ground, which becomes null
	// if its id is unknown.
	for (auto &[pPlayer, state] : m_pRestore->m_PlayerGrounds)
		pPlayer->ApplySaveState(state, pPlayer->GetObject(), RestoredObject(state.groundId));
	// A copy, so the level bodies added next do not count as restored in the context. It also
	// outlives the context, which the contact caches need.
	std::map<unsigned int, CPhysicsObject *> objects = m_pRestore->m_Objects;
	AddLevelBodies(objects);
	RestoreSavedOrder(objects);
	// Each state has its body in the map, because both are entered and erased together.
	for (const auto &[id, state] : m_pRestore->m_ObjectStates)
		m_pRestore->m_Objects[id]->ApplySavedMotion(state);
	// Empty if no record was restored, and the environment's clock then stays as it is.
	if (m_pRestore->m_flUnsimulatedTime)
		m_flUnsimulatedTime = RestoredUnsimulatedTime(*m_pRestore->m_flUnsimulatedTime);
	// Moved out because the context is destroyed before the caches are applied.
	const std::map<unsigned int, ContactCacheState_t> caches = std::move(m_pRestore->m_ContactCaches);
	// Has to be read while the context still knows which bodies were restored, and before
	// ApplyContactCaches gives the proxies other ids.
	const std::map<const CPhysicsObject *, int> levelProxyIds = LevelProxyIds();
	// Runs after RestoreSavedOrder, since the entries it makes use the new serials. Without saved
	// fluids, the entries translated there are kept.
	if (m_pRestore->m_bFluidsSaved)
		RestoreFluidInsides(objects);
	m_pRestore.reset();
	RebuildSimulation();
	ApplyContactCaches(caches, objects, levelProxyIds);
}

void CPhysicsEnvironment::RestoreFluidInsides(const std::map<unsigned int, CPhysicsObject *> &objects)
{
	// The fluid of each volume body, by the volume's saved id.
	std::map<unsigned int, std::vector<CPhysicsFluidController *>> fluidsOfVolume;
	// One volume may have several fluid controllers, so each id leads to a list.
	for (const auto &[id, pObject] : objects)
	{
		for (const std::unique_ptr<CPhysicsFluidController> &fluid : m_FluidControllers)
		{
			if (fluid->GetFluidObject() == pObject)
				fluidsOfVolume[id].push_back(fluid.get());
		}
	}
	// Filled anew from the records; entries made while the bodies were being restored do not
	// count.
	m_InFluid.clear();
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		auto restored = m_pRestore->m_SavedOrder.find(object.get());
		if (restored == m_pRestore->m_SavedOrder.end())
		{
			// The level's bodies and those the game made afresh have never
			// been looked at by this environment: they are inside what they
			// reach into.
			for (const std::unique_ptr<CPhysicsFluidController> &fluid : m_FluidControllers)
			{
				if (ReachesInto(*fluid, *object))
					m_InFluid.emplace(fluid.get(), object->Serial());
			}
			continue;
		}
		auto state = m_pRestore->m_ObjectStates.find(restored->second);
		if (state == m_pRestore->m_ObjectStates.end())
			continue;
		// A volume that has no fluid now, or was not restored, is passed over.
		for (unsigned int volumeId : state->second.fluidVolumeIds)
		{
			auto fluids = fluidsOfVolume.find(volumeId);
			if (fluids == fluidsOfVolume.end())
				continue;
			for (CPhysicsFluidController *pFluid : fluids->second)
				m_InFluid.emplace(pFluid, object->Serial());
		}
	}
	// Every body has been looked at against every fluid.
	for (const std::unique_ptr<CPhysicsFluidController> &fluid : m_FluidControllers)
		m_CheckedFluids.insert(fluid.get());
}

// Keeps a time from 0 up to, but not including, one substep. With a substep of 0.015, 0.014 is
// kept and 0.015 becomes 0; NaN fails both comparisons and becomes 0 too.
float CPhysicsEnvironment::RestoredUnsimulatedTime(float saved) const
{
	// A clock keeps less than a substep. More (a damaged save) would run as
	// many substeps in the next step, or none ever again once their count is
	// beyond the int range.
	if (saved >= 0.0f && saved < m_flTimestep)
		return saved;
	Warning("qphysics: the saved clock kept %g s, no time short of a substep; it starts from 0\n", saved);
	return 0.0f;
}

// Adds the static bodies the restore did not make, under their serials, so that saved contacts can
// name them. It must run before RestoreSavedOrder hands out new serials.
void CPhysicsEnvironment::AddLevelBodies(std::map<unsigned int, CPhysicsObject *> &objects) const
{
	std::set<const CPhysicsObject *> restored;
	for (const auto &[id, pObject] : objects)
		restored.insert(pObject);
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		// The set keeps the mapped world from being entered twice. If a serial equals a restored
		// id, emplace leaves the restored body in place.
		if (object->IsStatic() && !restored.contains(object.get()))
			objects.emplace(static_cast<unsigned int>(object->Serial()), object.get());
	}
}

std::map<const CPhysicsObject *, int> CPhysicsEnvironment::LevelProxyIds() const
{
	std::map<const CPhysicsObject *, int> ids;
	for (const std::unique_ptr<CPhysicsObject> &object : m_Objects)
	{
		const btBroadphaseProxy *pProxy = object->Body()->getBroadphaseHandle();
		// Leaves out restored bodies, whose ids come from their caches. The mapped world is
		// included, as it has no saved order.
		if (object->IsStatic() && pProxy && !m_pRestore->m_SavedOrder.contains(object.get()))
			ids.emplace(object.get(), pProxy->m_uniqueId);
	}
	return ids;
}

void CPhysicsEnvironment::KeepContactCache(const ObjectSaveState_t &state)
{
	// A record without caches is normal and gives no warning.
	if (state.contactCache.empty())
		return;
	ContactCacheState_t cache;
	std::string reason;
	// A fault here costs the body its caches but not its restore.
	if (!ReadContactCacheState(state.contactCache, cache, reason))
	{
		Warning("qphysics: a saved body's contact caches are skipped: %s\n", reason.c_str());
		return;
	}
	m_pRestore->m_ContactCaches[state.stamp.id] = std::move(cache);
}

// Sorts the bodies and gives each its place in the list as its serial, then translates everything
// that is stored by serial. The other lists are sorted and renumbered after that.
void CPhysicsEnvironment::RestoreSavedOrder(const std::map<unsigned int, CPhysicsObject *> &objects)
{
	const std::map<const void *, unsigned int> &savedOrder = m_pRestore->m_SavedOrder;
	EnvironmentRestoreSort(m_Objects.Everything(), savedOrder, [](const CPhysicsObject &object) { return object.Serial(); });
	std::vector<char> wasAsleep(m_Objects.size());
	std::map<int, int> serials;
	for (size_t i = 0; i < m_Objects.size(); ++i)
	{
		CPhysicsObject &object = *m_Objects[i];
		auto restored = savedOrder.find(&object);
		auto state = restored == savedOrder.end() ? m_pRestore->m_ObjectStates.end()
												  : m_pRestore->m_ObjectStates.find(restored->second);
		// Bodies without a saved state keep their present flag, found by the old serial, so this
		// must be read before SetSerial.
		wasAsleep[i] = state != m_pRestore->m_ObjectStates.end() ? state->second.wasAsleep
																 : m_WasAsleep[static_cast<size_t>(object.Serial())];
		// Maps old serial to new: a body of serial 5 that now stands at place 2 gives 5 to 2.
		serials[object.Serial()] = static_cast<int>(i);
		object.SetSerial(static_cast<int>(i));
	}
	std::set<SerialPair> touching;
	auto notePair = [&touching](int first, int second) {
		// The smaller serial goes first, so a pair named from both sides is held once.
		touching.insert(SerialPair(std::min(first, second), std::max(first, second)));
	};
	for (const SerialPair &pair : m_Touching)
	{
		// Pairs with a body that has since been removed have no translation and are dropped.
		if (serials.contains(pair.first) && serials.contains(pair.second))
			notePair(serials[pair.first], serials[pair.second]);
	}
	for (const auto &[id, state] : m_pRestore->m_ObjectStates)
	{
		for (unsigned int partner : state.touching)
		{
			auto found = objects.find(partner);
			// Saved ids are looked up among restored and level bodies; Serial() already gives the
			// new numbers here.
			if (found != objects.end())
				notePair(m_pRestore->m_Objects[id]->Serial(), found->second->Serial());
		}
	}
	m_Touching = std::move(touching);
	std::set<std::pair<CPhysicsFluidController *, int>> inFluid;
	for (const auto &[pFluid, serial] : m_InFluid)
	{
		// Entries of removed bodies are dropped in the same way as touching pairs.
		if (serials.contains(serial))
			inFluid.emplace(pFluid, serials[serial]);
	}
	m_InFluid = std::move(inFluid);
	m_WasAsleep = std::move(wasAsleep);
	// The next body continues after the last place, which keeps serials in step with the
	// m_WasAsleep list.
	m_nNextSerial = static_cast<int>(m_Objects.size());
	// The lists below share one count. With 3 joints and 2 groups, the joints get 0 to 2, the
	// groups 3 and 4, and the first spring 5, so the order of these calls decides the numbers.
	m_nNextThingSerial = 0;
	EnvironmentRestoreRenumber(m_Constraints, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_ConstraintGroups, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_Springs, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_PlayerControllers, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_MotionControllers, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_ShadowControllers, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_FluidControllers, savedOrder, m_nNextThingSerial);
	EnvironmentRestoreRenumber(m_Vehicles, savedOrder, m_nNextThingSerial);
}

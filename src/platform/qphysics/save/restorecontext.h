// CRestoreContext: what a restore in progress knows. The bodies and joint
// groups restored so far by their saved ids (and the current world object
// under the old one's id), the things waiting for bodies or groups restored
// later, each restored body's saved motion (taken again at the end, after
// joints, springs and controllers made around it have woken it), the saved
// order of every restored thing, the bodies' contact caches, and what the end settles: the motion
// controllers' bodies and the players' grounds.
#pragma once

#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/contactcacherecord.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/save/vehiclerecord.h"

#include <map>
#include <optional>
#include <variant>
#include <vector>

class CPhysicsConstraintGroup;
class CPhysicsMotionController;
class CPhysicsObject;
class CPhysicsPlayerController;

// The saved state of a thing that refers to bodies or a group.
using WaitingState_t = std::variant<ConstraintSaveState_t, SpringSaveState_t, FluidSaveState_t, ShadowSaveState_t,
									PlayerSaveState_t, VehicleSaveState_t>;

struct WaitingThing_t
{
	int kind = PHYSSAVE_UNKNOWN;
	WaitingState_t state;
	void **ppObject = nullptr;
	void *pGameData = nullptr;
	IPhysicsRestoreCallback *pCallback = nullptr;
	IPhysicsGameTrace *pGameTrace = nullptr;
};

struct CRestoreContext
{
	std::map<unsigned int, CPhysicsObject *> m_Objects;
	std::map<unsigned int, ObjectSaveState_t> m_ObjectStates;
	// The usable contact caches of the restored bodies, by saved id.
	std::map<unsigned int, ContactCacheState_t> m_ContactCaches;
	std::map<unsigned int, CPhysicsConstraintGroup *> m_Groups;
	// Each restored thing (and the mapped world object) by its saved id.
	std::map<const void *, unsigned int> m_SavedOrder;
	std::vector<WaitingThing_t> m_Waiting;
	std::vector<std::pair<CPhysicsMotionController *, std::vector<unsigned int>>> m_MotionBodies;
	std::vector<std::pair<CPhysicsPlayerController *, PlayerSaveState_t>> m_PlayerGrounds;
	// The saving environment's clock, from the records read.
	std::optional<float> m_flUnsimulatedTime;
};

// CRestoreContext: what a restore in progress knows. The bodies and joint
// groups restored so far by their saved ids (and the current world object
// under the old one's id), the things waiting for bodies or groups restored
// later (filed by what they lack), each restored body's saved motion (taken
// again at the end, after joints, springs and controllers made around it have
// woken it), the saved order of every restored thing, the bodies' contact
// caches, whether the records named the fluids bodies were inside, and what
// the end settles: the motion controllers' bodies and the players' grounds.
#pragma once

#include "qphysics/save/contactcacherecord.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/save/objectrecord.h"
#include "qphysics/save/thinglist.h"
#include "qphysics/save/waitingthings.h"

#include <map>
#include <optional>
#include <vector>

class CPhysicsConstraintGroup;
class CPhysicsMotionController;
class CPhysicsObject;
class CPhysicsPlayerController;

struct CRestoreContext
{
	std::map<unsigned int, CPhysicsObject *> m_Objects;
	std::map<unsigned int, ObjectSaveState_t> m_ObjectStates;
	// The usable contact caches of the restored bodies, by saved id.
	std::map<unsigned int, ContactCacheState_t> m_ContactCaches;
	std::map<unsigned int, CPhysicsConstraintGroup *> m_Groups;
	// Each restored thing by its saved id.
	std::map<const void *, unsigned int> m_SavedOrder;
	// The current world object, kept in m_Objects under the old one's id.
	const CPhysicsObject *m_pMappedWorld = nullptr;
	unsigned int m_nMappedWorldId = 0;
	CWaitingThings m_Waiting;
	CThingList<CPhysicsMotionController, std::vector<unsigned int>> m_MotionBodies;
	CThingList<CPhysicsPlayerController, PlayerSaveState_t> m_PlayerGrounds;
	// The saving environment's clock, from the records read.
	std::optional<float> m_flUnsimulatedTime;
	// A body's record named the fluids it was inside (version 3 on).
	bool m_bFluidsSaved = false;
};

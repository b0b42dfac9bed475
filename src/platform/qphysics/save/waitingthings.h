// CWaitingThings: the things of a restore that wait for a body or a joint
// group restored later (joints, springs, controllers, vehicles). Each keeps
// its place in the order the things came to wait and is filed under the one
// id it was last found to lack, so that the arrival of a body or group hands
// back only the things filed under its id, in that order, and a restore costs
// no walk over every waiting thing at each arrival.
#pragma once

#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/controllerrecords.h"
#include "qphysics/save/vehiclerecord.h"

#include <cstddef>
#include <map>
#include <set>
#include <utility>
#include <variant>
#include <vector>

class IPhysicsGameTrace;
class IPhysicsRestoreCallback;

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

// What a waiting thing lacks: a body or a group, by its saved id.
enum class EWaitingFor
{
	Body,
	Group,
};

class CWaitingThings
{
public:
	// The place of a thing that comes to wait now: after every place given before.
	size_t NewPlace() { return m_nNextPlace++; }
	// Keeps the thing at its place, filed under the body or group it lacks.
	void Keep(size_t place, WaitingThing_t thing, EWaitingFor lack, unsigned int id);
	// Keeps the thing at its place, to be tried again from the next arrival on.
	void KeepReady(size_t place, WaitingThing_t thing);
	// The body or group of the id is here: the things filed under it are ready
	// to be tried again.
	void Arrived(EWaitingFor what, unsigned int id);
	// Takes out the ready thing of the first place at or after the given one;
	// false when there is none.
	bool TakeReady(size_t from, size_t &place, WaitingThing_t &thing);
	// Takes out every thing kept, in the order of their places.
	std::vector<WaitingThing_t> TakeAll();

private:
	std::map<size_t, WaitingThing_t> m_Things;
	std::map<std::pair<EWaitingFor, unsigned int>, std::vector<size_t>> m_Filed;
	std::set<size_t> m_Ready;
	size_t m_nNextPlace = 0;
};

// VehicleWheelView_t: what the game reads of one of a vehicle's wheels (its
// centre, what its roll is computed from, where it touches the ground), copied
// from Bullet's wheel record whenever the controller changes that record, so
// that the reads after a step touch this small copy rather than the several
// cache lines of the record.
#pragma once

#include "qphysics/environment/units.h"

#include <BulletDynamics/Vehicle/btWheelInfo.h>

struct VehicleWheelView_t
{
	// World space, metres, as the record holds them.
	float centre[3];
	RollBasis_t roll;
	// Meaningful only while the wheel is in contact.
	float contact[3];
	bool inContact;
};

inline VehicleWheelView_t ViewVehicleWheel(const btWheelInfo &wheel)
{
	const btVector3 &centre = wheel.m_worldTransform.getOrigin();
	const btVector3 &contact = wheel.m_raycastInfo.m_contactPointWS;
	return VehicleWheelView_t{{centre.x(), centre.y(), centre.z()},
							  TransformRollBasis(wheel.m_worldTransform),
							  {contact.x(), contact.y(), contact.z()},
							  wheel.m_raycastInfo.m_isInContact};
}

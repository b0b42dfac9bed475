// The object description the host makes a parsed "solid" block's body from:
// the block's physical parameters with the given surface material.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"

inline physobjectdesc_t ObjectDescOfSolid(const physsoliddesc_t &solid, int materialIndex)
{
	physobjectdesc_t desc;
	desc.mass = solid.params.mass;
	desc.inertia = solid.params.inertia;
	desc.damping = solid.params.damping;
	desc.rotdamping = solid.params.rotdamping;
	desc.rotInertiaLimit = solid.params.rotInertiaLimit;
	desc.volume = solid.params.volume;
	desc.dragCoefficient = solid.params.dragCoefficient;
	desc.materialIndex = materialIndex;
	return desc;
}

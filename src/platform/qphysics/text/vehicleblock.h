// The reader of a vehicle script's "vehicle" block: body, engine (with gears
// and boost), steering, and axles with their wheels, tyres and suspension.
#pragma once

#include "qphysics/text/blockkeys.h"

#include "interfaces/iqphysicskeys.h"

class CCollisionTextReport;
class IQPhysicsSurfaceProps;

// Keys the library does not know go to other (nested blocks flattened); a
// refused block is reported and leaves the record half read.
bool ReadVehicleBlock(CCollisionBlockCursor cursor, CCollisionTextReport &report,
					  const IQPhysicsSurfaceProps *pSurfaceProps, physvehicledesc_t &vehicle, BlockKeys_t &other);

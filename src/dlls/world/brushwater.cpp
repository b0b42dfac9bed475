#include "dlls/world/brushwater.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"

namespace
{
constexpr float WATER_SURFACE_INSET = 1.0f;
constexpr float WATER_DAMPING = 0.01f;
constexpr float WATER_TORQUE_FACTOR = 0.1f;
constexpr float WATER_VISCOSITY_FACTOR = 0.01f;
constexpr int WATER_CONTENTS = 32;
} // namespace

IPhysicsFluidController *CreateBrushWaterController(CBaseEntity *pEntity, IPhysicsObject *pShadow)
{
	if (!pShadow || !physenv)
		return nullptr;
	physfluidparams_t fluid;
	fluid.surfacePlane[0] = 0.0f;
	fluid.surfacePlane[1] = 0.0f;
	fluid.surfacePlane[2] = 1.0f;
	// The plane is given in the body's own space: the inset below the top of
	// the box, which in the world lies at the origin's height plus that.
	fluid.surfacePlane[3] = pEntity->CollisionProp()->OBBMaxs().z - WATER_SURFACE_INSET;
	fluid.currentVelocity = Vector(0.0f, 0.0f, 0.0f);
	fluid.damping = WATER_DAMPING;
	fluid.torqueFactor = WATER_TORQUE_FACTOR;
	fluid.viscosityFactor = WATER_VISCOSITY_FACTOR;
	fluid.pGameData = pEntity;
	fluid.contents = WATER_CONTENTS;
	return physenv->CreateFluidController(pShadow, fluid);
}

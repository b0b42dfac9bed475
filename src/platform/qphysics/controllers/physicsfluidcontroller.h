// CPhysicsFluidController: the fluid of one body's volume. Before each substep
// it lifts every floating body (callback flag 0x1000) whose box reaches below
// the surface inside the volume's box by the weight of the fluid displaced:
// the share of the body's volume its box holds below the surface plane, times
// the fluid's density. The submerged share also slows the body toward the
// fluid's current by the damping, and drags it as air would, by the fluid's density.
#pragma once

#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicskeys.h"
#include "qphysics/save/savedthing.h"

#include <memory>
#include <vector>

class CPhysicsObject;
struct FluidSaveState_t;

class CPhysicsFluidController final : public IPhysicsFluidController, public CSavedThing
{
public:
	CPhysicsFluidController(CPhysicsObject *pFluidObject, const physfluidparams_t &params, float density);

	IPhysicsObject *GetFluidObject() const override;
	void GetSurfacePlane(Vector *pNormal, float *pDistance) const override;
	float GetDensity() const override { return m_flDensity; }
	void *GetGameData() const override { return m_Params.pGameData; }

	// The environment's side: one substep of the seconds for the bodies under the gravity.
	void Run(float deltaTime, const Vector &gravity, const std::vector<std::unique_ptr<CPhysicsObject>> &objects);
	void Forget(const IPhysicsObject *pObject);
	// The share (0..1) of the body's box below the surface, 0 outside the volume's box.
	float SubmergedShare(const CPhysicsObject &object) const;
	// Save (save/controllerrecords.cpp); a restore makes it from the saved parameters.
	void CaptureSaveState(FluidSaveState_t &state) const;

private:
	void PushObject(CPhysicsObject &object, float share, float deltaTime, const Vector &gravity) const;

	CPhysicsObject *m_pFluidObject;
	physfluidparams_t m_Params;
	float m_flDensity;
};

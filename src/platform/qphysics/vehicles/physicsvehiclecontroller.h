// CPhysicsVehicleController: a vehicle on Bullet's raycast vehicle. The body is
// one of the environment's objects; each wheel is a ray with a spring (the
// script's axles, wheels and suspension), tyres grip by the friction of their
// surface and the ground's, and the engine (CVehicleEngine) drives the axles
// by their torque share. The environment runs it as an action in every
// substep with the controls of the last Step. The game's reads of the wheels
// are served from a compact view of each, kept with every change to them.
#pragma once

#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsvehicle.h"
#include "qphysics/save/savedthing.h"
#include "qphysics/vehicles/vehicleengine.h"
#include "qphysics/vehicles/vehiclewheelview.h"
#include "qphysics/vehicles/wheelraycaster.h"

#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <memory>
#include <vector>

class CPhysicsObject;
struct VehicleSaveState_t;
class btDynamicsWorld;

class CPhysicsVehicleController final : public IPhysicsVehicleController, public btActionInterface, public CSavedThing
{
public:
	// The parameters must have passed VehicleParametersFault.
	CPhysicsVehicleController(btDynamicsWorld &world, CPhysicsObject *pBody,
							  const physvehicledesc_t &parameters, IPhysicsGameTrace *pGameTrace);

	void Step(float deltaTime, const vehiclecontrols_t &controls) override;
	const vehiclecontrols_t &GetControls() const override { return m_Controls; }
	const vehicleoperating_t &GetOperatingState() const override { return m_Operating; }
	const physvehicledesc_t &GetParameters() const override { return m_Parameters; }
	bool SetParameters(const physvehicledesc_t &parameters) override;
	IPhysicsObject *GetBody() override;
	int GetWheelCount() const override { return m_nWheelCount; }
	IPhysicsObject *GetWheelObject(int) override { return nullptr; }
	bool GetWheelPlacement(int index, Vector *pOrigin, QAngle *pAngles) const override;
	bool GetWheelCentreAndRoll(int index, Vector *pOrigin, float *pRoll) const override;
	unsigned int GetWheelCentresAndRolls(Vector *pOrigins, float *pRolls, int count) const override;
	bool GetWheelContact(int index, Vector *pContact, int *pSurfaceProps) const override;
	unsigned int GetWheelContacts(Vector *pContacts, int count) const override;
	void DriverEntered() override;
	void DriverLeft() override;
	bool HasDriver() const override { return m_bHasDriver; }
	void SetEngineDisabled(bool disabled) override { m_pEngine->SetDisabled(disabled); }
	bool IsEngineDisabled() const override { return m_pEngine->IsDisabled(); }

	// The environment's side: one substep, and letting go of a destroyed body.
	void updateAction(btCollisionWorld *pWorld, btScalar deltaTime) override;
	void debugDraw(btIDebugDraw *) override {}
	bool Involves(const IPhysicsObject *pObject) const;
	void ForgetBody() { m_pBody = nullptr; }
	// Save and restore (save/vehiclerecord.cpp) on a controller made from the
	// saved parameters; false when its wheels do not match the state's.
	void CaptureSaveState(VehicleSaveState_t &state) const;
	bool ApplySaveState(const VehicleSaveState_t &state);

private:
	// Lays the wheels out from the parameters on a new Bullet vehicle.
	void BuildWheels();
	// Copies each wheel's record into its view, after a change to the records
	// outside a step (a step's own copy is PublishStepState's).
	void PublishWheels();
	// Metres per second along the body's forward axis.
	float ForwardSpeed() const;
	void ApplyControls(float speed, float deltaTime);
	void ApplyBrakes(int wheel, int axle, float gravity, float deltaTime);
	void ApplyBodyLimits(float deltaTime);
	// The operating state and the wheels' views as the substep left them.
	void PublishStepState(float speed);
	bool IsRearAxle(int axle) const;
	// The centres and rolls of count (at most UNITS_ROLLS_PER_CALL) wheels from
	// first on, and one wheel's contact point (false in the air), from their
	// views, for indices the caller checked.
	void ReadWheelCentresAndRolls(int first, int count, Vector *pOrigins, float *pRolls) const;
	bool ReadWheelContact(int index, Vector &contact) const;

	btDynamicsWorld &m_World;
	CPhysicsObject *m_pBody;
	// What the game reads after each step, side by side: the engine (whether
	// it is disabled), the operating state, the wheel count and the wheels' views.
	std::unique_ptr<CVehicleEngine> m_pEngine;
	vehicleoperating_t m_Operating;
	int m_nWheelCount = 0;
	VehicleWheelView_t m_WheelViews[PHYS_VEHICLE_MAX_AXLES * PHYS_VEHICLE_MAX_WHEELS_PER_AXLE] = {};
	physvehicledesc_t m_Parameters;
	CWheelRaycaster m_Raycaster;
	std::unique_ptr<btRaycastVehicle> m_pVehicle;
	// Each wheel's axle, and the axles' shares of drive and brakes.
	std::vector<int> m_WheelAxles;
	std::vector<float> m_DriveShares;
	std::vector<float> m_BrakeShares;
	vehiclecontrols_t m_Controls;
	bool m_bHasDriver = false;
};

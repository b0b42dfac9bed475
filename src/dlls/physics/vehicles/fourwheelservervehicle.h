// CFourWheelServerVehicle: the server vehicle of a vehicle driven by
// four-wheel physics. It reads upright, flooding, the view and the vehicle
// record from the entity (IFourWheelVehicle) and lets an NPC drive: the
// buttons an NPC holds become the entity's driving command.
#pragma once

#include "dlls/physics/vehicles/baseservervehicle.h"
#include "dlls/physics/vehicles/ifourwheelvehicle.h"
#include "game_shared/usercmd/usercmd.h"

class CFourWheelServerVehicle : public CBaseServerVehicle
{
public:
	~CFourWheelServerVehicle() override;

	void SetVehicle(CBaseEntity *pVehicle) override;
	void GetViewForRole(int role, Vector *pOrigin, QAngle *pAngles) override;
	bool IsVehicleUpright() override;
	bool IsEngineFlooded() override;
	const physvehicledesc_t *GetVehicleParams() override;
	void NPC_SetDriver(CAI_BaseNPC *pDriver) override;
	void NPC_DriveVehicle() override;

	// The buttons of the previous NPC command.
	int PrevNPCButtons() const { return m_nPrevNPCButtons; }

private:
	IFourWheelVehicle *m_pFourWheel = nullptr;
	// The command the NPC's buttons become, kept rather than built each think:
	// its buttons are written before each use; nothing writes its other fields,
	// which stay empty.
	CUserCmd m_NPCCommand;
};

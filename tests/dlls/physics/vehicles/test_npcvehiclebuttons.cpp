// An NPC driving through the server vehicle: its button requests, the
// driving command built from them, one attack per fire request and the
// steering handed over at once.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "dlls/physics/vehicles/fourwheelservervehicle.h"
#include "game_shared/usercmd/usercmd.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One DriveVehicle call as the vehicle got it: the buttons held, and the changes against the
// command before.
struct DrivenCommand
{
	int buttons;
	int pressed;
	int released;
};

// A four-wheel vehicle that records the driving commands and steering it gets.
class CRecordingFourWheelVehicle : public CDrivableTestVehicle, public IFourWheelVehicle
{
public:
	CLASS_ALIASES(CRecordingFourWheelVehicle, CDrivableTestVehicle);
	// Without this link m_FourWheel would have no vehicle to hand its driving commands and
	// steering to.
	CRecordingFourWheelVehicle() { m_FourWheel.SetVehicle(this); }
	IServerVehicle *GetServerVehicle() override { return &m_FourWheel; }

	void SetNPCDriver(CBaseEntity *pDriver) override { m_pNPCDriver = pDriver; }
	bool IsEngineLocked() override { return false; }
	bool IsOverturned() override { return m_bOverturned; }
	bool IsEngineFlooded() override { return false; }
	void SetHandbrake(bool) override {}
	void TurnOnEngine() override {}
	void TurnOffEngine() override {}
	void SetSteeringDegrees(float flDegrees) override { m_Steering.push_back(flDegrees); }
	void DriveVehicle(float, CUserCmd *pCmd, int pressed, int released) override
	{
		// The buttons are copied out, so the record does not depend on pCmd after the call.
		m_Commands.push_back({pCmd->m_iButtons, pressed, released});
	}
	void GetDriverView(Vector *, QAngle *) override {}
	const physvehicledesc_t *GetVehicleDescription() override { return nullptr; }

	CFourWheelServerVehicle m_FourWheel;
	CBaseEntity *m_pNPCDriver = nullptr;
	bool m_bOverturned = false;
	std::vector<DrivenCommand> m_Commands;
	std::vector<float> m_Steering;
};

// A server vehicle whose held buttons the test sets.
class CButtonSetVehicle : public CBaseServerVehicle
{
public:
	// Writes the held buttons directly, so a row can start from a combination that no single
	// request produces, such as 0x61A.
	void SetButtons(int buttons) { m_nNPCButtons = buttons; }
};

using NPCVehicleButtonTest = EntityTest;
} // namespace

ENTITY_FACTORY(test_fourwheel_vehicle, CRecordingFourWheelVehicle);

TEST_F(NPCVehicleButtonTest, ButtonRequestsSetAndClearTheirBits)
{
	CBaseServerVehicle vehicle;
	// A request clears the bits that oppose it and keeps the rest: a left turn from 0x408 drops
	// 0x400, sets 0x200 and leaves the throttle bit 0x8, which gives 0x208. Centring the throttle
	// on 0x61A removes 0x2, 0x8 and 0x10 and leaves the turn bits 0x600.
	const struct
	{
		void (*pfnRequest)(CBaseServerVehicle &);
		int before;
		int after;
	} rows[] = {
		{[](CBaseServerVehicle &v) { v.NPC_ThrottleForward(); }, 0x12, 0x8},
		{[](CBaseServerVehicle &v) { v.NPC_ThrottleReverse(); }, 0xA, 0x10},
		{[](CBaseServerVehicle &v) { v.NPC_Brake(); }, 0x18, 0x2},
		{[](CBaseServerVehicle &v) { v.NPC_ThrottleCenter(); }, 0x61A, 0x600},
		{[](CBaseServerVehicle &v) { v.NPC_TurnLeft(30.0f); }, 0x408, 0x208},
		{[](CBaseServerVehicle &v) { v.NPC_TurnRight(30.0f); }, 0x200, 0x400},
		{[](CBaseServerVehicle &v) { v.NPC_TurnCenter(); }, 0x608, 0x8},
		{[](CBaseServerVehicle &v) { v.NPC_PrimaryFire(); }, 0x8, 0x9},
		{[](CBaseServerVehicle &v) { v.NPC_SecondaryFire(); }, 0x8, 0x808},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.before);
		CButtonSetVehicle setter;
		setter.SetButtons(row.before);
		row.pfnRequest(setter);
		EXPECT_EQ(setter.NPCButtons(), row.after);
	}
	// The sign carries the side: left is stored as a negative angle, and the right turn after it
	// replaces that value instead of adding to it.
	vehicle.NPC_TurnLeft(25.0f);
	EXPECT_FLOAT_EQ(vehicle.TurnDegrees(), -25.0f);
	vehicle.NPC_TurnRight(25.0f);
	EXPECT_FLOAT_EQ(vehicle.TurnDegrees(), 25.0f);
	float minRange = 0.0f;
	float maxRange = 0.0f;
	vehicle.NPC_GetPrimaryWeaponRange(&minRange, &maxRange);
	EXPECT_FLOAT_EQ(minRange, 64.0f);
	EXPECT_FLOAT_EQ(maxRange, 1024.0f);
	EXPECT_FALSE(vehicle.NPC_HasPrimaryWeapon());
}

TEST_F(NPCVehicleButtonTest, AFireRequestGivesExactlyOneAttack)
{
	auto *pVehicle = static_cast<CRecordingFourWheelVehicle *>(Create("test_fourwheel_vehicle"));
	IServerVehicle *pServerVehicle = pVehicle->GetServerVehicle();
	pServerVehicle->NPC_ThrottleForward();
	pServerVehicle->NPC_PrimaryFire();
	pServerVehicle->NPC_SecondaryFire();
	pServerVehicle->NPC_TurnRight(12.0f);
	pServerVehicle->NPC_DriveVehicle();
	// No request comes between the two drives, so the second command shows what stays held by
	// itself: throttle and turn do, the fire bits do not.
	pServerVehicle->NPC_DriveVehicle();
	ASSERT_EQ(pVehicle->m_Commands.size(), 2u);
	EXPECT_EQ(pVehicle->m_Commands[0].buttons, 0x8 | 0x1 | 0x800 | 0x400);
	// No buttons were held before, so each bit counts as newly pressed.
	EXPECT_EQ(pVehicle->m_Commands[0].pressed, 0x8 | 0x1 | 0x800 | 0x400);
	EXPECT_EQ(pVehicle->m_Commands[1].buttons, 0x8 | 0x400);
	EXPECT_EQ(pVehicle->m_Commands[1].pressed, 0);
	// Released bits were in the last command and are missing now: 0xC09 against 0x408 leaves
	// 0x801.
	EXPECT_EQ(pVehicle->m_Commands[1].released, 0x1 | 0x800);
	EXPECT_EQ(pVehicle->m_Steering, (std::vector<float>{12.0f, 12.0f}));
}

TEST_F(NPCVehicleButtonTest, AnOverturnedFourWheelVehicleIsNotUpright)
{
	auto *pVehicle = static_cast<CRecordingFourWheelVehicle *>(Create("test_fourwheel_vehicle"));
	EXPECT_TRUE(pVehicle->GetServerVehicle()->IsVehicleUpright());
	// The second call must see the changed flag, so the answer cannot be one remembered from the
	// first.
	pVehicle->m_bOverturned = true;
	EXPECT_FALSE(pVehicle->GetServerVehicle()->IsVehicleUpright());
}

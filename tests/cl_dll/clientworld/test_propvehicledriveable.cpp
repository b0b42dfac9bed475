// The client's driveable vehicle: its class pairs with the server's
// "CPropVehicleDriveable" by the table "DT_PropVehicleDriveable" with every
// networked field, it answers who sits in it, starts and stops its per-frame
// think as drivers come and go, and holds the driver's pitch near the eyes.
#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/recvtable.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ClientDriveableVehicleTest : public baseentitytest::BaseEntityTest
{
protected:
	// An update in which the driver handle becomes that of the entity (or none).
	static void ReceiveDriver(C_PropVehicleDriveable *pVehicle, C_BaseEntity *pDriver)
	{
		// The order matters: the vehicle has to note its driver before the handle changes, so that
		// OnDataChanged can tell a new driver from one who was already there.
		pVehicle->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		pVehicle->m_hPlayer = pDriver ? pDriver->GetRefEHandle() : CBaseEntityHandle();
		pVehicle->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	}
};

// Counts the drivers the vehicle is told of.
class C_CountingVehicle : public C_PropVehicleDriveable
{
public:
	// Does not call the base version, so the vehicle's own reaction to a driver entering does not
	// run in tests that use this class.
	void OnDriverEntered(C_BaseEntity *pDriver) override
	{
		++m_nEntered;
		m_pEntered = pDriver;
	}
	int m_nEntered = 0;
	C_BaseEntity *m_pEntered = nullptr;
};
} // namespace

TEST_F(ClientDriveableVehicleTest, TheClassReceivesEveryNetworkedFieldUnderTheServersTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CPropVehicleDriveable");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_PropVehicleDriveable");
	const char *names[] = {"baseclass",
						   "m_hPlayer",
						   "m_nSpeed",
						   "m_nRPM",
						   "m_flThrottle",
						   "m_nBoostTimeLeft",
						   "m_nHasBoost",
						   "m_nScannerDisabledWeapons",
						   "m_nScannerDisabledVehicle",
						   "m_bEnterAnimOn",
						   "m_bExitAnimOn",
						   "m_bUnableToFire",
						   "m_vecEyeExitEndpoint",
						   "m_bHasGun",
						   "m_vecGunCrosshair"};
	// Has to stop the test on a mismatch, because the loop below indexes the table by the length
	// of the list. The loop also fixes the order, so a field added to the table must be added here
	// at the same place.
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, static_cast<int>(std::size(names)));
	for (size_t i = 0; i < std::size(names); ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]) << i;
}

TEST_F(ClientDriveableVehicleTest, OnlyTheDriverSitsInRoleZeroAndAnEnteringDriverIsToldOnce)
{
	auto *pVehicle = Networked<C_CountingVehicle>(5);
	C_BaseEntity *pDriver = Networked<C_BaseEntity>(1);
	C_BaseEntity *pOther = Networked<C_BaseEntity>(2);
	EXPECT_EQ(pVehicle->GetClientVehicle(), static_cast<IClientVehicle *>(pVehicle));
	// An empty driver handle gives null, which equals the null asked about, so the answer is role
	// 0 and not -1.
	EXPECT_EQ(pVehicle->GetOccupantRole(nullptr), 0) << "the empty seat is nobody's";
	EXPECT_EQ(pVehicle->GetOccupantRole(pOther), -1);

	ReceiveDriver(pVehicle, pDriver);
	EXPECT_EQ(pVehicle->m_nEntered, 1);
	EXPECT_EQ(pVehicle->m_pEntered, pDriver);
	EXPECT_EQ(pVehicle->GetOccupant(0), pDriver);
	EXPECT_EQ(pVehicle->GetOccupant(1), nullptr);
	EXPECT_EQ(pVehicle->GetOccupantRole(pDriver), 0);
	EXPECT_EQ(pVehicle->GetOccupantRole(pOther), -1);

	ReceiveDriver(pVehicle, pDriver);
	// Entering means going from no driver to some driver. The count stays at 1 through the same
	// driver and a direct swap, and reaches 2 after the seat has been empty in between.
	ReceiveDriver(pVehicle, pOther);
	EXPECT_EQ(pVehicle->m_nEntered, 1) << "a driver staying, or another taking over, enters nobody";
	ReceiveDriver(pVehicle, nullptr);
	ReceiveDriver(pVehicle, pDriver);
	EXPECT_EQ(pVehicle->m_nEntered, 2);
}

TEST_F(ClientDriveableVehicleTest, TheDriversPitchStaysFrom85AboveTo25BelowTheEyes)
{
	auto *pVehicle = Networked<C_PropVehicleDriveable>(5);
	// The eyes of this vehicle are level, so the limits are 25 and -85 themselves: 60 is cut to
	// 25, -100 is raised to -85 and 10 passes. Positive pitch looks down. With the clamp off, both
	// extremes pass unchanged.
	const struct
	{
		int clamp;
		float pitch;
		float expected;
	} rows[] = {
		{1, 60.0f, 25.0f}, {1, -100.0f, -85.0f}, {1, 10.0f, 10.0f}, {0, 60.0f, 60.0f}, {0, -100.0f, -100.0f},
	};
	for (const auto &row : rows)
	{
		r_VehicleViewClamp.SetValue(row.clamp);
		CUserCmd cmd;
		cmd.m_angViewAngles = QAngle(row.pitch, 30.0f, 5.0f);
		pVehicle->AdjustViewAngles(nullptr, &cmd);
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[0], row.expected) << row.clamp << " " << row.pitch;
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[1], 30.0f) << "yaw and roll are free";
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[2], 5.0f);
	}
	// The variable is global and the last row left it at 0, so it is switched on again for the
	// tests that follow.
	r_VehicleViewClamp.SetValue(1);
	float flNear = 2.0f;
	float flFar = 3000.0f;
	// Both planes are passed by reference. The near one is overwritten, 2 becoming 6, and the far
	// one keeps the caller's value.
	pVehicle->GetViewClipPlanes(flNear, flFar);
	EXPECT_FLOAT_EQ(flNear, 6.0f);
	EXPECT_FLOAT_EQ(flFar, 3000.0f);
}

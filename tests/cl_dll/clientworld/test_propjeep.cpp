// The jeep: its client-only table "DT_PropJeep" decoded into a jeep made by its
// client class, its field of view read from "r_JeepFOV" when made, the damped
// eye (lagging at most 12 units along the view, following sideways, snapping
// past 52, still when the eye is still, holding on a zero frame, raised along
// up), the turn toward the eyes after a still mouse and the headlight.
#include "cl_dll/clientworld/vehicletestfixture.h"

#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/view/headlighteffect.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/recvtable.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vehicletest
{
namespace
{
// Decodes one value into the object through the table (and its base tables).
bool ReceiveJeepProp(const RecvPropTable &table, void *pObject, const char *pszName, int nValue)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		const RecvPropDesc &prop = table.m_pProps[i];
		// Searches child tables before comparing the entry's own name. The child's offset is added
		// to the object pointer, so a field of a base table is written relative to the place where
		// that base part begins.
		if (prop.m_RecvKind == RECVPROP_DATATABLE && prop.m_pChildTable &&
			ReceiveJeepProp(*prop.m_pChildTable, static_cast<char *>(pObject) + prop.m_nOffset, pszName, nValue))
			return true;
		// An entry without a proxy cannot be decoded, so it is passed over even when its name
		// matches and the search goes on.
		if (std::strcmp(prop.m_pName, pszName) != 0 || !prop.m_ValueProxy)
			continue;
		RecvValue value;
		value.m_pProp = &prop;
		value.m_nInt = nValue;
		prop.m_ValueProxy(&value, pObject, static_cast<char *>(pObject) + prop.m_nOffset);
		return true;
	}
	// No table holds the name. The callers assert on the result, so a renamed field stops the test
	// here and not at a later value check.
	return false;
}
} // namespace

TEST_F(VehicleViewTest, AJeepIsMadeByItsClassAndDecodedFromDT_PropJeep)
{
	const ClientClassRegistration *pClass = FindClientClass("CPropJeep");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	const RecvPropTable &table = *pClass->m_pRecvTable;
	EXPECT_STREQ(table.m_pNetTableName, "DT_PropJeep");
	ASSERT_EQ(table.m_nProps, 2);
	EXPECT_STREQ(table.m_pProps[0].m_pName, "baseclass");
	ASSERT_NE(table.m_pProps[0].m_pChildTable, nullptr);
	EXPECT_STREQ(table.m_pProps[0].m_pChildTable->m_pNetTableName, "DT_PropVehicleDriveable");
	EXPECT_STREQ(table.m_pProps[1].m_pName, "m_bHeadlightIsOn");

	// Set before creation and put back right after it. The 80 found further down can therefore
	// have been read just while the jeep was being made.
	r_JeepFOV.SetValue(80);
	auto *pJeep = static_cast<C_PropJeep *>(pClass->m_pCreateFn(7, 1));
	r_JeepFOV.Revert();
	ASSERT_NE(pJeep, nullptr);
	EXPECT_STREQ(pJeep->GetClientClassName(), "C_PropJeep");
	EXPECT_FLOAT_EQ(pJeep->m_ViewSmoothingData.flVehicleFOV, 80.0f) << "read once, when made";
	EXPECT_EQ(pJeep->m_ViewSmoothingData.pOwnerVehicle, pJeep);
	EXPECT_EQ(pJeep->GetVehicleEntity(), pJeep);

	ASSERT_TRUE(ReceiveJeepProp(table, pJeep, "m_bHeadlightIsOn", 1));
	// This field and the next are not in the jeep's own table, which has two entries, so they are
	// reached through "baseclass". The enter flag staying false shows that the write hit the exit
	// flag alone.
	ASSERT_TRUE(ReceiveJeepProp(table, pJeep, "m_bExitAnimOn", 1));
	ASSERT_TRUE(ReceiveJeepProp(table, pJeep, "m_nScannerDisabledVehicle", 3));
	EXPECT_TRUE(pJeep->m_bHeadlightIsOn);
	EXPECT_TRUE(pJeep->m_bExitAnimOn);
	EXPECT_FALSE(pJeep->m_bEnterAnimOn);
	EXPECT_EQ(pJeep->m_nScannerDisabledVehicle, 3);
	EXPECT_EQ(pJeep->GetOccupant(1), nullptr);
	pJeep->Release();
}

TEST_F(VehicleViewTest, TheJeepsEyeLagsAlongTheViewFollowsSidewaysAndSnapsPast52)
{
	const Vector start(100.0f, 0.0f, 40.0f);
	// Eyes looking along +x, level: the raise is the full 10 units.
	const Vector raise(0.0f, 0.0f, 10.0f);
	// Worked along x from 100: a move of 60 is over 52, so the eye lands on 160 with a velocity of
	// 60 / 0.01 = 6000. A move of 30 would reach 130, and the lag of 12 leaves it at 118. With a
	// zero frame it stays at 100. The height is 40 + 10 = 50 throughout.
	const struct
	{
		const char *what;
		Vector move;
		float frameTime;
		Vector expected;
		Vector velocity;
	} rows[] = {
		{"still eye undamped", Vector(0.0f, 0.0f, 0.0f), 0.01f, start + raise, Vector(0.0f, 0.0f, 0.0f)},
		{"jump over 52 snaps", Vector(60.0f, 0.0f, 0.0f), 0.01f, start + Vector(60.0f, 0.0f, 0.0f) + raise,
		 Vector(6000.0f, 0.0f, 0.0f)},
		{"30 forward lags 12", Vector(30.0f, 0.0f, 0.0f), 0.01f, start + Vector(18.0f, 0.0f, 0.0f) + raise,
		 Vector(0.0f, 0.0f, 0.0f)},
		{"30 sideways follows", Vector(0.0f, 30.0f, 0.0f), 0.01f, start + Vector(0.0f, 30.0f, 0.0f) + raise,
		 Vector(0.0f, 0.0f, 0.0f)},
		{"zero frame holds", Vector(30.0f, 0.0f, 0.0f), 0.0f, start + raise, Vector(0.0f, 0.0f, 0.0f)},
	};
	for (const auto &row : rows)
	{
		// A new jeep for each row, so no eye position or velocity carries over from the row
		// before.
		auto *pJeep = Networked<C_EyedVehicle<C_PropJeep>>(7);
		pJeep->m_vecEyes = start;
		// Entering makes the present eyes the starting point of the damping, so m_vecEyes must be
		// set first. The zero frame row depends on it, since it returns to start.
		pJeep->OnDriverEntered(nullptr);
		m_Globals.m_flFrameTime = row.frameTime;
		Vector eye = start + row.move;
		QAngle angles(0.0f, 0.0f, 0.0f);
		pJeep->SmoothEyePosition(eye, angles);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(eye[i], row.expected[i], 1e-3f) << row.what << " axis " << i;
		// A velocity of zero in the table means that it is not checked, not that it is expected to
		// be zero.
		if (row.velocity.LengthSqr() > 0.0f)
		{
			for (int i = 0; i < 3; ++i)
				EXPECT_NEAR(pJeep->m_vecEyeVelocity[i], row.velocity[i], 1e-2f) << row.what << " axis " << i;
		}
		pJeep->Release();
	}
}

TEST_F(VehicleViewTest, TheJeepsEyeRisesByTheUpDirectionsHeight)
{
	auto *pJeep = Networked<C_EyedVehicle<C_PropJeep>>(7);
	// With a zero frame the damping holds the eye where it is, so the height measured below is the
	// rise alone.
	m_Globals.m_flFrameTime = 0.0f;
	const struct
	{
		float roll;
		float rise;
	} rows[] = {{0.0f, 10.0f}, {60.0f, 5.0f}, {180.0f, 0.0f}};
	for (const auto &row : rows)
	{
		Vector eye(0.0f, 0.0f, 0.0f);
		QAngle angles(0.0f, 0.0f, row.roll);
		pJeep->SmoothEyePosition(eye, angles);
		EXPECT_NEAR(eye.z, row.rise, 1e-4f) << row.roll;
	}
}

TEST_F(VehicleViewTest, AfterAStillMouseWhileDrivingTheJeepsViewTurnsTowardTheEyes)
{
	auto *pJeep = Networked<C_EyedVehicle<C_PropJeep>>(7);
	pJeep->m_angEyes = QAngle(0.0f, 90.0f, 0.0f);
	pJeep->m_flThrottle = 1.0f;
	m_Globals.m_flFrameTime = 0.5f;
	CUserCmd cmd;
	// 1.5 s of a still mouse is not yet more than "r_JeepViewBlendToTime".
	for (int i = 0; i < 3; ++i)
	{
		// AdjustViewAngles writes its result into the command, so the angles are reset to make
		// each call start from yaw 0.
		cmd.m_angViewAngles = QAngle(0.0f, 0.0f, 0.0f);
		pJeep->AdjustViewAngles(nullptr, &cmd);
		EXPECT_FLOAT_EQ(cmd.m_angViewAngles[1], 0.0f) << i;
	}
	cmd.m_angViewAngles = QAngle(0.0f, 0.0f, 0.0f);
	// The fourth call brings the still time to 4 * 0.5 = 2 seconds, and the yaw moves by 90 * 0.03
	// = 2.7 degrees.
	pJeep->AdjustViewAngles(nullptr, &cmd);
	EXPECT_NEAR(cmd.m_angViewAngles[1], 90.0f * 0.03f, 0.05f) << "3 % of the way to the eyes";

	// A moved mouse, or a standing jeep, starts the wait again.
	cmd.m_sMouseDx = 4;
	cmd.m_angViewAngles = QAngle(0.0f, 0.0f, 0.0f);
	pJeep->AdjustViewAngles(nullptr, &cmd);
	EXPECT_FLOAT_EQ(pJeep->m_flMouseIdleTime, 0.0f);
	EXPECT_FLOAT_EQ(cmd.m_angViewAngles[1], 0.0f);
	cmd.m_sMouseDx = 0;
	// Builds the still time up again. Without these calls it would already be 0 and the check
	// after the throttle change would prove nothing.
	for (int i = 0; i < 4; ++i)
		pJeep->AdjustViewAngles(nullptr, &cmd);
	// A throttle this small counts as standing although it is not zero.
	pJeep->m_flThrottle = 0.005f;
	pJeep->AdjustViewAngles(nullptr, &cmd);
	EXPECT_FLOAT_EQ(pJeep->m_flMouseIdleTime, 0.0f);
}

TEST_F(VehicleViewTest, TheHeadlightShinesWhileOnAndGoesWhenSwitchedOff)
{
	auto *pJeep = Networked<C_PropJeep>(7);
	pJeep->m_bHeadlightIsOn = true;
	// Setting the flag does nothing by itself. Simulate compares it with the effect that exists
	// and then makes, keeps or removes the light.
	pJeep->Simulate();
	ASSERT_NE(pJeep->m_pHeadlightEffect, nullptr);
	EXPECT_TRUE(pJeep->m_pHeadlightEffect->IsOn());
	const CHeadlightEffect *pFirst = pJeep->m_pHeadlightEffect.get();
	pJeep->Simulate();
	// Compares the addresses, since a light remade on each call would also be on and pass the
	// earlier check.
	EXPECT_EQ(pJeep->m_pHeadlightEffect.get(), pFirst) << "one light for as long as it is on";
	pJeep->m_bHeadlightIsOn = false;
	pJeep->Simulate();
	EXPECT_EQ(pJeep->m_pHeadlightEffect, nullptr);
}
} // namespace vehicletest

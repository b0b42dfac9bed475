// VehicleViewTest: client entities with the engine's client service faked (its
// view angles and a 640 x 480 screen) for the driveable vehicles, and vehicles
// whose eyes attachment stands where the test puts it.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"

#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/clientworld/c_propjeep.h"
#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "support/fakeengineclient.h"

namespace vehicletest
{
// A vehicle of the base class whose every attachment is the eyes the test sets.
template <class Base> class C_EyedVehicle : public Base
{
public:
	bool GetAttachment(int, Vector &origin, QAngle &angles) override
	{
		origin = m_vecEyes;
		angles = m_angEyes;
		return true;
	}
	Vector m_vecEyes{0.0f, 0.0f, 0.0f};
	QAngle m_angEyes{0.0f, 0.0f, 0.0f};
};

class VehicleViewTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pPreviousEngine = g_pEngineClient;
		g_pEngineClient = &m_Engine;
		UpdateScreenSize();
		m_Globals.m_flFrameTime = 0.01f;
	}
	void TearDown() override
	{
		g_pEngineClient = m_pPreviousEngine;
		BaseEntityTest::TearDown();
	}

	// A driver looking along the angles, seated in the vehicle.
	C_BaseEntity *Seat(C_PropVehicleDriveable *pVehicle, const QAngle &look)
	{
		C_BaseEntity *pDriver = Networked<C_BaseEntity>(1);
		pDriver->SetAbsAngles(look);
		pVehicle->m_hPlayer = pDriver->GetRefEHandle();
		return pDriver;
	}

	testsupport::CFakeEngineClient m_Engine;
	IQEngineClient *m_pPreviousEngine = nullptr;
};
} // namespace vehicletest

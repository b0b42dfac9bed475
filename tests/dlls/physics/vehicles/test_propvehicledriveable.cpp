// The driveable vehicle entity on the sample car: who may get in, the
// networked RPM, the keep-upright controller after blasts, the engine lock
// and the inputs, and the impact grace after a load.
#include "dlls/physics/vehicles/vehicleentityfixture.h"

#include "dlls/entities/io/variant.h"
#include "dlls/physics/constraints/keepupright.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "game_shared/usercmd/usercmd.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The controller's part the tests steer: a scripted one put in the car's place.
class DriveableVehicleTest : public VehicleEntityTest
{
protected:
	CPropVehicleDriveable *ScriptedCar()
	{
		CPropVehicleDriveable *pCar = SpawnCar();
		if (!pCar)
			return nullptr;
		m_pReal = pCar->VehiclePhysics().GetVehicle();
		m_Controller.m_Parameters = pCar->VehiclePhysics().Parameters();
		pCar->VehiclePhysics().AttachController(&m_Controller);
		m_pCar = pCar;
		return pCar;
	}
	void TearDown() override
	{
		if (m_pCar)
			m_pCar->VehiclePhysics().AttachController(m_pReal);
		VehicleEntityTest::TearDown();
	}
	// The level's one player, on its client's edict; spawned when asked.
	CBasePlayer *Player(bool bSpawn)
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().Clients().Connect("driver", false);
		CBasePlayer *pPlayer = ToBasePlayer(CreateEntityByName("player", 1));
		if (pPlayer && bSpawn)
			DispatchSpawn(pPlayer);
		return pPlayer;
	}
	static void Fire(CBaseEntity *pEntity, const char *pszInput, variant_t value = variant_t())
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, value, 0);
	}

	CScriptedVehicleController m_Controller;
	IPhysicsVehicleController *m_pReal = nullptr;
	CPropVehicleDriveable *m_pCar = nullptr;
};
} // namespace

TEST_F(DriveableVehicleTest, LockedFastOrOverturnedCarsRefuseEntry)
{
	const struct
	{
		const char *pszCase;
		const char *pszAngles;
		bool bLocked;
		float mph;
		bool bEnters;
	} rows[] = {
		{"parked", "0 0 0", false, 0.0f, true},
		{"locked", "0 0 0", true, 0.0f, false},
		{"moving", "0 0 0", false, 10.0f, false},
		{"on its roof", "0 0 180", false, 0.0f, false},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, row.pszAngles);
		ASSERT_NE(pCar, nullptr);
		if (row.bLocked)
			Fire(pCar, "Lock");
		pCar->m_nSpeed = static_cast<int>(row.mph);
		EXPECT_EQ(pCar->CanEnterVehicle(m_pWorld), row.bEnters);
		UTIL_RemoveImmediate(pCar);
	}
}

TEST_F(DriveableVehicleTest, AUseFromOutsideEveryEntryBoxSeatsThePlayerOnlyWithAValue)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CBasePlayer *pPlayer = Player(true);
	ASSERT_NE(pPlayer, nullptr);
	pPlayer->SetAbsOrigin(Vector(0, 300, 0));
	pCar->Use(pPlayer, pPlayer, USEMODE_TOGGLE, 0.0f);
	EXPECT_FALSE(pPlayer->IsInAVehicle()) << "a plain use needs an entry box";
	pCar->Use(pPlayer, pPlayer, USEMODE_TOGGLE, 1.0f);
	EXPECT_TRUE(pPlayer->IsInAVehicle()) << "a use with a value enters from anywhere";
}

TEST_F(DriveableVehicleTest, NetworkedRPMStaysWithinTwelveBits)
{
	CPropVehicleDriveable *pCar = ScriptedCar();
	ASSERT_NE(pCar, nullptr);
	const struct
	{
		float rpm;
		int expected;
	} rows[] = {{-50.0f, 0}, {0.0f, 0}, {3000.0f, 3000}, {4095.0f, 4095}, {9000.0f, 4095}};
	CUserCmd cmd;
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.rpm);
		m_Controller.m_Operating.engineRPM = row.rpm;
		pCar->VehiclePhysics().Think();
		pCar->DriveVehicle(0.015f, &cmd, 0, 0);
		EXPECT_EQ(pCar->NetworkedRPM(), row.expected);
	}
}

TEST_F(DriveableVehicleTest, KeepUprightIsRemovedFiveSecondsAfterTheLastHit)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	const CTakeDamageInfo blast(m_pWorld, m_pWorld, 10.0f, CPropVehicleDriveable::DAMAGE_KEEP_UPRIGHT);
	const CTakeDamageInfo bullet(m_pWorld, m_pWorld, 10.0f, 0x2);
	traceresult_t trace{};
	pCar->TraceAttack(bullet, Vector(1, 0, 0), &trace);
	EXPECT_EQ(pCar->KeepUpright(), nullptr);
	pCar->TraceAttack(blast, Vector(1, 0, 0), &trace);
	CBaseEntity *pKeepUpright = pCar->KeepUpright();
	ASSERT_NE(pKeepUpright, nullptr);
	EXPECT_TRUE(static_cast<CKeepUpright *>(pKeepUpright)->m_bActive);
	// A second hit 2 s later keeps the same controller and moves its end.
	SetTick(Tick() + 133);
	pCar->TraceAttack(blast, Vector(1, 0, 0), &trace);
	EXPECT_EQ(pCar->KeepUpright(), pKeepUpright);
	const float lastHit = CurrentTime();
	while (CurrentTime() < lastHit + 4.9f)
		RunFrame();
	EXPECT_EQ(pCar->KeepUpright(), pKeepUpright);
	EXPECT_FALSE(pKeepUpright->IsMarkedForDeletion());
	while (CurrentTime() < lastHit + 5.1f)
		RunFrame();
	// Switched off and on its way out.
	EXPECT_FALSE(static_cast<CKeepUpright *>(pKeepUpright)->m_bActive);
	EXPECT_TRUE(pKeepUpright->IsMarkedForDeletion());
	EXPECT_EQ(pCar->KeepUprightOffTime(), 0.0f);
}

TEST_F(DriveableVehicleTest, EngineLockKeepsTheEngineOffUntilTurnOn)
{
	CPropVehicleDriveable *pCar = ScriptedCar();
	ASSERT_NE(pCar, nullptr);
	CBasePlayer *pPlayer = Player(false);
	ASSERT_NE(pPlayer, nullptr);
	Fire(pCar, "TurnOff");
	EXPECT_TRUE(pCar->IsEngineLocked());
	EXPECT_TRUE(m_Controller.IsEngineDisabled());
	// A driver entering a locked car finds the handbrake on and the engine
	// off, and its commands do not drive.
	pCar->VehiclePhysics().ReleaseHandbrake();
	pCar->EnterVehicle(pPlayer);
	EXPECT_EQ(pCar->GetDriver(), pPlayer);
	EXPECT_FALSE(pCar->VehiclePhysics().IsOn());
	EXPECT_TRUE(pCar->VehiclePhysics().Controls().handbrake);
	CUserCmd cmd;
	cmd.m_iButtons = 0x8;
	pCar->SetupMove(pPlayer, &cmd, nullptr, nullptr);
	EXPECT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.0f);
	// "TurnOn" enables the controller's engine first, so the engine starts at once.
	Fire(pCar, "TurnOn");
	EXPECT_FALSE(pCar->IsEngineLocked());
	EXPECT_FALSE(m_Controller.IsEngineDisabled());
	EXPECT_TRUE(pCar->VehiclePhysics().IsOn());
	pCar->SetupMove(pPlayer, &cmd, nullptr, nullptr);
	EXPECT_GT(pCar->VehiclePhysics().GetThrottle(), 0.0f);
	pCar->ExitVehicle(VEHICLE_ROLE_DRIVER);
	EXPECT_EQ(pCar->GetDriver(), nullptr);
	EXPECT_FALSE(pCar->VehiclePhysics().IsOn());
}

TEST_F(DriveableVehicleTest, ThrottleSteerAndActionInputsReadNonNumbersAsZero)
{
	CPropVehicleDriveable *pCar = ScriptedCar();
	ASSERT_NE(pCar, nullptr);
	variant_t number;
	number.SetFloat(0.75f);
	Fire(pCar, "Throttle", number);
	EXPECT_FLOAT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.75f);
	variant_t vector;
	vector.SetVector(Vector(1, 2, 3));
	Fire(pCar, "Throttle", vector);
	EXPECT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.0f);
	Fire(pCar, "Throttle", number);
	Fire(pCar, "Throttle");
	EXPECT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.0f);
	variant_t text;
	text.SetString(AllocPooledString("0.5"));
	Fire(pCar, "Throttle", text);
	EXPECT_FLOAT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.5f);
	// Numbers that are no finite number count as 0 too: a steering that is no
	// number would never come back, and the controller refuses such controls.
	for (const char *pszValue : {"nan", "inf", "-1e999"})
	{
		variant_t odd;
		odd.SetString(AllocPooledString(pszValue));
		Fire(pCar, "Throttle", odd);
		EXPECT_EQ(pCar->VehiclePhysics().GetThrottle(), 0.0f) << pszValue;
		Fire(pCar, "Steer", odd);
		EXPECT_EQ(pCar->VehiclePhysics().Controls().steering, 0.0f) << pszValue;
	}
	Fire(pCar, "HandBrakeOn");
	EXPECT_TRUE(pCar->VehiclePhysics().Controls().handbrake);
	Fire(pCar, "HandBrakeOff");
	EXPECT_FALSE(pCar->VehiclePhysics().Controls().handbrake);
}

TEST_F(DriveableVehicleTest, ImpactsSpareTheDriverForFiveSecondsAfterALoad)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	EXPECT_EQ(pCar->NextCollisionDamageTime(), 0.0f);
	pCar->OnRestore();
	EXPECT_NEAR(pCar->NextCollisionDamageTime(), CurrentTime() + 5.0f, 1e-4f);
}

TEST_F(DriveableVehicleTest, OthersSeeTheCarsOwnAxesAndItsSmoothedVelocity)
{
	CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, "0 90 0");
	ASSERT_NE(pCar, nullptr);
	CBaseEntity *pEntity = pCar;
	Vector forward;
	Vector right;
	Vector up;
	pEntity->GetVectors(&forward, &right, &up);
	// The model faces its local +Y axis and its right is local +X, both turned
	// a quarter to the left here.
	EXPECT_NEAR(forward.DistTo(Vector(-1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);
	EXPECT_NEAR(right.DistTo(Vector(0.0f, 1.0f, 0.0f)), 0.0f, 1e-4f);
	EXPECT_NEAR(up.DistTo(Vector(0.0f, 0.0f, 1.0f)), 0.0f, 1e-4f);

	IPhysicsObject *pBody = pCar->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	const Vector velocity(100.0f, 0.0f, 0.0f);
	pBody->SetVelocity(&velocity, nullptr);
	pCar->PhysicsObjectUpdate(pBody);
	EXPECT_NEAR(pEntity->GetSmoothedVelocity().DistTo(velocity * 0.1f), 0.0f, 1e-3f);
}

TEST_F(DriveableVehicleTest, TheAnimationFlagsAreSentWhenTheyChange)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	IDrivableVehicle *pDrivable = pCar;
	const std::function<void(bool)> setters[] = {
		[&](bool bOn) { pDrivable->SetVehicleEntryAnim(bOn); },
		[&](bool bOn) { pDrivable->SetVehicleExitAnim(bOn, Vector(0.0f, 0.0f, 0.0f)); },
	};
	for (const auto &set : setters)
	{
		for (bool bOn : {true, false})
		{
			pCar->edict()->m_fStateFlags &= ~EDICTSTATE_CHANGED;
			set(bOn);
			EXPECT_NE(pCar->edict()->m_fStateFlags & EDICTSTATE_CHANGED, 0) << bOn;
		}
	}
}

TEST_F(DriveableVehicleTest, ASeatedPlayerSeesFromTheCarsEyesAndMovesWithIt)
{
	// Nosed down a little: the seat's view levels out so small a tilt.
	CPropVehicleDriveable *pCar = SpawnCar(0.0f, 0.0f, "5 90 0");
	ASSERT_NE(pCar, nullptr);
	CBasePlayer *pPlayer = Player(true);
	ASSERT_NE(pPlayer, nullptr);
	Vector eyes;
	QAngle eyeAngles;
	ASSERT_TRUE(pCar->GetAttachmentByName("vehicle_driver_eyes", eyes, eyeAngles));
	ASSERT_TRUE(pPlayer->GetInVehicle(pCar->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
	pPlayer->pl.v_angle = QAngle(0.0f, 0.0f, 0.0f);

	// The eyes are the car's eye attachment, not the seat's.
	EXPECT_GT(eyes.DistTo(pPlayer->GetAbsOrigin()), 1.0f);
	EXPECT_NEAR(pPlayer->EyePosition().DistTo(eyes), 0.0f, 0.5f);
	// The eye vectors are those of the seat's view, level where the bare eye
	// angles follow the car's tilt.
	Vector viewOrigin;
	QAngle view;
	pCar->GetServerVehicle()->GetViewForRole(VEHICLE_ROLE_DRIVER, &viewOrigin, &view);
	Vector expected;
	AnglesToVectors(view, &expected, nullptr, nullptr);
	Vector forward;
	pPlayer->EyeVectors(&forward);
	EXPECT_NEAR(forward.DistTo(expected), 0.0f, 1e-4f);
	Vector onFoot;
	AnglesToVectors(pPlayer->EyeAngles(), &onFoot, nullptr, nullptr);
	EXPECT_GT(forward.DistTo(onFoot), 0.05f) << "the seat's view is not the bare eye angles";

	// A seated player moves as the car does.
	IPhysicsObject *pBody = pCar->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	const Vector velocity(100.0f, 0.0f, 0.0f);
	pBody->SetVelocity(&velocity, nullptr);
	pCar->PhysicsObjectUpdate(pBody);
	EXPECT_NEAR(pPlayer->GetSmoothedVelocity().DistTo(pCar->GetSmoothedVelocity()), 0.0f, 1e-4f);
	EXPECT_GT(pPlayer->GetSmoothedVelocity().Length(), 1.0f);
}

// The seated player is the car's child: removing the car lets the player out
// (standing, at the car's exit) instead of removing the player with it.
TEST_F(DriveableVehicleTest, RemovingAnOccupiedCarLetsItsDriverOutFirst)
{
	CPropVehicleDriveable *pCar = SpawnCar();
	ASSERT_NE(pCar, nullptr);
	CBasePlayer *pPlayer = Player(true);
	ASSERT_NE(pPlayer, nullptr);
	ASSERT_TRUE(pPlayer->GetInVehicle(pCar->GetServerVehicle(), VEHICLE_ROLE_DRIVER));
	ASSERT_EQ(pPlayer->GetMoveParent(), pCar);
	const EHANDLE player(pPlayer);

	UTIL_Remove(pCar);
	gEntList.CleanupDeleteList();
	ASSERT_EQ(player.Get(), pPlayer) << "the player was removed with the car";
	EXPECT_FALSE(pPlayer->IsMarkedForDeletion());
	EXPECT_EQ(pPlayer->GetMoveParent(), nullptr);
	EXPECT_EQ(pPlayer->GetVehicle(), nullptr);
	EXPECT_EQ(pPlayer->GetMoveType(), MOVETYPE_WALKING);
}

// A car whose model gives the library no wheels it accepts could never move:
// it is removed with a warning, as one whose script cannot be read is.
TEST_F(DriveableVehicleTest, ACarWithoutAPhysicsVehicleIsRemovedWithAWarning)
{
	testsupport::CSpewCapture spew;
	CBaseEntity *pCar = Spawn("prop_vehicle_driveable", {{"model", "models/roller_vehicledriver.mdl"},
														 {"VehicleScript", "scripts/vehicles/car.txt"},
														 {"origin", "0 0 -1000"}});
	ASSERT_NE(pCar, nullptr);
	EXPECT_TRUE(pCar->IsMarkedForDeletion());
	EXPECT_NE(spew.Text().find("give no physics vehicle; removed"), std::string::npos) << spew.Text();
	CPropVehicleDriveable *pGood = SpawnCar();
	ASSERT_NE(pGood, nullptr);
	EXPECT_FALSE(pGood->IsMarkedForDeletion());
	EXPECT_NE(pGood->VehiclePhysics().GetVehicle(), nullptr);
}

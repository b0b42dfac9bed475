/*
 * Lets an NPC drive a four-wheel vehicle and answers view, upright, flooding and vehicle-record
 * queries from the vehicle entity. SetVehicle has to run first, as it finds the entity's
 * IFourWheelVehicle side; without one the queries fall back to plain defaults. NPC_SetDriver
 * starts or ends a drive, and NPC_DriveVehicle then sends one command at each call, comparing
 * m_nNPCButtons with m_nPrevNPCButtons to find what changed.
 */
#include "dlls/physics/vehicles/fourwheelservervehicle.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"

ConVar g_debug_vehicledriver("g_debug_vehicledriver", "0", FCVAR_CHEAT);

namespace
{
constexpr float NPC_VEHICLE_DEBUG_LENGTH = 200.0f;
constexpr float NPC_VEHICLE_DEBUG_TIME = 0.1f;
constexpr float NPC_VEHICLE_VOLUME_DRIVEN = 1.0f;
constexpr float NPC_VEHICLE_VOLUME_IDLE = 0.5f;

void DrawNPCDrivingButtons(CBaseEntity *pVehicle, int buttons, float turnDegrees)
{
	const Vector origin = pVehicle->WorldSpaceCenter();
	QAngle angles = pVehicle->GetAbsAngles();
	Vector forward;
	AnglesToVectors(QAngle(angles.x, angles.y + 90.0f, angles.z), &forward, nullptr, nullptr);
	if (buttons & VEHICLE_BUTTON_FORWARD)
		DebugDrawLine(origin, origin + forward * NPC_VEHICLE_DEBUG_LENGTH, 0, 255, 0, true, NPC_VEHICLE_DEBUG_TIME);
	if (buttons & VEHICLE_BUTTON_REVERSE)
		DebugDrawLine(origin, origin - forward * NPC_VEHICLE_DEBUG_LENGTH, 0, 255, 0, true, NPC_VEHICLE_DEBUG_TIME);
	if (buttons & (VEHICLE_BUTTON_TURN_LEFT | VEHICLE_BUTTON_TURN_RIGHT))
	{
		Vector turned;
		// Yaw grows to the left, so a right turn is taken away: at yaw 0 the forward line lies at
		// 90 degrees, and a turn of 30 is drawn at 60.
		AnglesToVectors(QAngle(angles.x, angles.y + 90.0f - turnDegrees, angles.z), &turned, nullptr, nullptr);
		DebugDrawLine(origin, origin + turned * NPC_VEHICLE_DEBUG_LENGTH, 0, 255, 0, true, NPC_VEHICLE_DEBUG_TIME);
	}
	if (buttons & VEHICLE_BUTTON_BRAKE)
		DebugDrawBox(origin, Vector(-20, -20, -20), Vector(20, 20, 20), 0, 255, 0, 64, NPC_VEHICLE_DEBUG_TIME);
}
} // namespace

CFourWheelServerVehicle::~CFourWheelServerVehicle() = default;

void CFourWheelServerVehicle::SetVehicle(CBaseEntity *pVehicle)
{
	CBaseServerVehicle::SetVehicle(pVehicle);
	// Null for an entity without the interface, which is why each use of m_pFourWheel tests it
	// first.
	m_pFourWheel = dynamic_cast<IFourWheelVehicle *>(pVehicle);
}

void CFourWheelServerVehicle::GetViewForRole(int role, Vector *pOrigin, QAngle *pAngles)
{
	CBaseServerVehicle::GetViewForRole(role, pOrigin, pAngles);
	if (m_pFourWheel)
		m_pFourWheel->GetDriverView(pOrigin, pAngles);
}

bool CFourWheelServerVehicle::IsVehicleUpright()
{
	return !m_pFourWheel || !m_pFourWheel->IsOverturned();
}

bool CFourWheelServerVehicle::IsEngineFlooded()
{
	return m_pFourWheel && m_pFourWheel->IsEngineFlooded();
}

const physvehicledesc_t *CFourWheelServerVehicle::GetVehicleParams()
{
	return m_pFourWheel ? m_pFourWheel->GetVehicleDescription() : nullptr;
}

void CFourWheelServerVehicle::NPC_SetDriver(CAI_BaseNPC *pDriver)
{
	CBaseEntity *pDriverEntity = pDriver;
	if (pDriverEntity)
	{
		m_nNPCButtons = 0;
		if (m_pFourWheel)
		{
			m_pFourWheel->SetNPCDriver(pDriverEntity);
			// A locked engine is not started; the handbrake holds the car instead.
			if (m_pFourWheel->IsEngineLocked())
				m_pFourWheel->SetHandbrake(true);
			else
				m_pFourWheel->TurnOnEngine();
		}
		SetVehicleVolume(NPC_VEHICLE_VOLUME_DRIVEN);
		if (m_pVehicleEntity)
		{
			m_pVehicleEntity->SetOwnerEntity(pDriverEntity);
			m_pVehicleEntity->SetNextThink(CurrentTime());
		}
		return;
	}
	// A null driver ends the drive: engine off, owner cleared and the one-shot sounds back to half
	// volume.
	if (m_pFourWheel)
	{
		m_pFourWheel->SetNPCDriver(nullptr);
		m_pFourWheel->TurnOffEngine();
	}
	if (m_pVehicleEntity)
		m_pVehicleEntity->SetOwnerEntity(nullptr);
	SetVehicleVolume(NPC_VEHICLE_VOLUME_IDLE);
}

void CFourWheelServerVehicle::NPC_DriveVehicle()
{
	if (g_debug_vehicledriver.GetInt() && m_nNPCButtons && m_pVehicleEntity)
		DrawNPCDrivingButtons(m_pVehicleEntity, m_nNPCButtons, m_flTurnDegrees);
	// Buttons down now but not before are presses, the reverse releases: from 0x8 to 0x208,
	// pressed is 0x200 and released is 0.
	const int pressed = m_nNPCButtons & ~m_nPrevNPCButtons;
	const int released = m_nPrevNPCButtons & ~m_nNPCButtons;
	if (m_pFourWheel)
	{
		// Only the buttons drive; the steering is handed over below.
		m_NPCCommand.m_iButtons = m_nNPCButtons;
		m_pFourWheel->DriveVehicle(FrameTime(), &m_NPCCommand, pressed, released);
	}
	m_nPrevNPCButtons = m_nNPCButtons;
	if (m_pFourWheel)
		m_pFourWheel->SetSteeringDegrees(m_flTurnDegrees);
	// Fire lasts one command and must be asked for again, while the driving buttons stay held. The
	// clearing follows the copy to m_nPrevNPCButtons, so a shot not repeated shows as a release
	// next time.
	m_nNPCButtons &= ~(VEHICLE_BUTTON_PRIMARY_FIRE | VEHICLE_BUTTON_SECONDARY_FIRE);
}

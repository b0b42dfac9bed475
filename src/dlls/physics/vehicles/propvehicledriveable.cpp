/*
 * Lets a player or an NPC drive the four-wheeled car. Use passes a player to the server vehicle,
 * EnterVehicle records them as driver, SetupMove turns their commands into DriveVehicle calls, and
 * ExitVehicle undoes the seat, outputs and engine. Think advances entry and exit animations, lets
 * an NPC drive and ends the timed keep-upright. Driving state is copied from the physics into
 * networked members, and the enter and exit checks read the copied speed. The server vehicle is
 * created before the base Spawn or Restore, which connect one to the physics.
 */
#include "dlls/physics/vehicles/propvehicledriveable.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/constraints/keepupright.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/breakables/breakable.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/saverestore/ownedobjectsaveops.h"
#include "game_shared/takedamageinfo.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>

extern SendPropTable DT_BaseAnimating;

namespace
{
// Single bits of the player's button mask. DriveVehicle tests the attack bits among both the newly
// pressed and the held buttons; Use and ExitVehicle clear the use bit.
constexpr int DRIVEABLE_BUTTON_ATTACK = 0x1;
constexpr int DRIVEABLE_BUTTON_USE = 0x20;
constexpr int DRIVEABLE_BUTTON_ATTACK2 = 0x800;
// Collisions of the vehicle with itself closer together than this are ignored.
constexpr float DRIVEABLE_SELF_COLLISION_GAP = 0.5f;
constexpr float DRIVEABLE_KEEP_UPRIGHT_LIMIT = 8.0f;
constexpr const char *DRIVEABLE_EYES_ATTACHMENT = "vehicle_driver_eyes";
} // namespace

ENTITY_FACTORY(prop_vehicle_driveable, CPropVehicleDriveable);

// "EnableGun" is listed both as a map key and as an input, and both end in m_bHasGun.
// m_flNextCollisionDamageTime has no entry, so OnRestore sets it afresh.
DATADESC_BEGIN(CPropVehicleDriveable)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Lock", InputLock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Unlock", InputUnlock),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_KEY(m_bHasGun, FIELD_BOOLEAN, "EnableGun"),
	DATADESC_INPUT_HANDLER(FIELD_BOOLEAN, "EnableGun", InputEnableGun),
	DATADESC_OUTPUT(m_playerOn, "PlayerOn"),
	DATADESC_OUTPUT(m_playerOff, "PlayerOff"),
	DATADESC_OUTPUT(m_pressedAttack, "PressedAttack"),
	DATADESC_OUTPUT(m_pressedAttack2, "PressedAttack2"),
	DATADESC_OUTPUT(m_attackaxis, "AttackAxis"),
	DATADESC_OUTPUT(m_attack2axis, "Attack2Axis"),
	DATADESC_MEMBER(m_hPlayer, FIELD_EHANDLE),
	DATADESC_CUSTOM(m_pServerVehicle, OwnedObjectSaveOps<CFourWheelServerVehicle>()),
	DATADESC_MEMBER(m_nSpeed, FIELD_INTEGER),
	DATADESC_MEMBER(m_nRPM, FIELD_INTEGER),
	DATADESC_MEMBER(m_flThrottle, FIELD_FLOAT),
	DATADESC_MEMBER(m_nBoostTimeLeft, FIELD_INTEGER),
	DATADESC_MEMBER(m_nHasBoost, FIELD_INTEGER),
	DATADESC_MEMBER(m_nScannerDisabledWeapons, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nScannerDisabledVehicle, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bUnableToFire, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_vecEyeExitEndpoint, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecGunCrosshair, FIELD_VECTOR),
	DATADESC_MEMBER(m_bEngineLocked, FIELD_BOOLEAN),
	DATADESC_KEY(m_bLocked, FIELD_BOOLEAN, "VehicleLocked"),
	DATADESC_MEMBER(m_flMinimumSpeedToEnterExit, FIELD_FLOAT),
	DATADESC_MEMBER(m_bEnterAnimOn, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bExitAnimOn, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flTurnOffKeepUpright, FIELD_TIME),
	DATADESC_MEMBER(m_hNPCDriver, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hKeepUpright, FIELD_EHANDLE),
DATADESC_END(CPropVehicleDriveable)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PropVehicleDriveable)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	SendPropEHandle("m_hPlayer", offsetof(CPropVehicleDriveable, m_hPlayer)),
	MakeSendPropInt("m_nSpeed", offsetof(CPropVehicleDriveable, m_nSpeed), sizeof(int), 8, 0),
	MakeSendPropInt("m_nRPM", offsetof(CPropVehicleDriveable, m_nRPM), sizeof(int), 13, 0),
	MakeSendPropFloat("m_flThrottle", offsetof(CPropVehicleDriveable, m_flThrottle), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropInt("m_nBoostTimeLeft", offsetof(CPropVehicleDriveable, m_nBoostTimeLeft), sizeof(int), 8, 0),
	MakeSendPropInt("m_nHasBoost", offsetof(CPropVehicleDriveable, m_nHasBoost), sizeof(int), 1, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nScannerDisabledWeapons", offsetof(CPropVehicleDriveable, m_nScannerDisabledWeapons),
					sizeof(bool), 1, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nScannerDisabledVehicle", offsetof(CPropVehicleDriveable, m_nScannerDisabledVehicle),
					sizeof(bool), 1, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_bEnterAnimOn", offsetof(CPropVehicleDriveable, m_bEnterAnimOn), sizeof(bool), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_bExitAnimOn", offsetof(CPropVehicleDriveable, m_bExitAnimOn), sizeof(bool), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_bUnableToFire", offsetof(CPropVehicleDriveable, m_bUnableToFire), sizeof(bool), 1,
					SENDFLAG_UNSIGNED),
	MakeSendPropVector("m_vecEyeExitEndpoint", offsetof(CPropVehicleDriveable, m_vecEyeExitEndpoint), sizeof(Vector),
					   0, SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
	SendPropBool("m_bHasGun", offsetof(CPropVehicleDriveable, m_bHasGun), sizeof(bool)),
	MakeSendPropVector("m_vecGunCrosshair", offsetof(CPropVehicleDriveable, m_vecGunCrosshair), sizeof(Vector), 0,
					   SENDFLAG_COORD, 0.0f, SENDPROP_DEFAULT_HIGH),
SEND_TABLE_END(DT_PropVehicleDriveable);

// The warning is silenced only around the table: offsetof on a class with virtual functions is
// conditionally supported in C++, and the table needs member offsets.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPropVehicleDriveable, DT_PropVehicleDriveable)

CPropVehicleDriveable::CPropVehicleDriveable() = default;

CPropVehicleDriveable::~CPropVehicleDriveable() = default;

void CPropVehicleDriveable::CreateServerVehicle()
{
	// The assignment destroys any server vehicle held before, so a pointer from GetServerVehicle
	// must not be kept across a Spawn or Restore.
	m_pServerVehicle = std::make_unique<CFourWheelServerVehicle>();
	m_pServerVehicle->SetVehicle(this);
}

void CPropVehicleDriveable::Spawn()
{
	m_pServerVehicle.reset();
	CreateServerVehicle();
	// A script that cannot be read only draws a warning here; the base Spawn still runs and hands
	// the same name to the physics.
	if (!m_pServerVehicle->Initialize(HasText(m_vehicleScript) ? STRING(m_vehicleScript) : ""))
		DevWarning("%s has no readable vehicle script \"%s\"\n", GetDebugName(),
				   HasText(m_vehicleScript) ? STRING(m_vehicleScript) : "");
	CPropVehicle::Spawn();
	if (IsMarkedForDeletion())
		return;
	// Despite its name this is an upper limit: CanEnterVehicle and CanExitVehicle require m_nSpeed
	// to be no greater. With 0, a speed of 0 passes and a speed of 1 is refused.
	m_flMinimumSpeedToEnterExit = 0.0f;
	SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
	m_bEngineLocked = false;
}

void CPropVehicleDriveable::Precache()
{
	CPropVehicle::Precache();
	// A precache may come before CreateServerVehicle has run, and then there are no sounds to load
	// yet.
	if (m_pServerVehicle)
		m_pServerVehicle->PrecacheSounds();
}

int CPropVehicleDriveable::ObjectCaps()
{
	return CPropVehicle::ObjectCaps() | FCAP_USE_ON_PRESS;
}

int CPropVehicleDriveable::Restore(IRestore &restore)
{
	// The object has to exist before the saved fields are read, since the data table has an entry
	// for it and the base Restore connects the physics to a server vehicle.
	CreateServerVehicle();
	const int result = CPropVehicle::Restore(restore);
	// The saved endpoint is kept only if an exit animation was under way; otherwise the car's own
	// position replaces it.
	if (!m_bExitAnimOn)
		m_vecEyeExitEndpoint = GetAbsOrigin();
	return result;
}

void CPropVehicleDriveable::OnRestore()
{
	CPropVehicle::OnRestore();
	// PhysicsCollision deals no damage before this time, so contacts right after a load do not
	// hurt the driver.
	m_flNextCollisionDamageTime = CurrentTime() + RESTORE_DAMAGE_GRACE;
}

void CPropVehicleDriveable::UpdateOnRemove()
{
	// A seated player is the car's child and would be removed with it: the
	// player gets out first, at the exit the car finds for them.
	if (CBasePlayer *pPlayer = ToBasePlayer(m_hPlayer.Get()); pPlayer && pPlayer->GetVehicle() == GetServerVehicle())
		pPlayer->LeaveVehicle(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	CPropVehicle::UpdateOnRemove();
}

IServerVehicle *CPropVehicleDriveable::GetServerVehicle()
{
	return m_pServerVehicle.get();
}

CBaseEntity *CPropVehicleDriveable::GetDriver()
{
	// An NPC takes precedence over a player, so while one drives, CanEnterVehicle refuses
	// everybody else.
	if (CBaseEntity *pNPC = m_hNPCDriver.Get())
		return pNPC;
	return m_hPlayer.Get();
}

bool CPropVehicleDriveable::HasDriver()
{
	return GetDriver() != nullptr;
}

int CPropVehicleDriveable::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	return m_VehiclePhysics.GetPhysicsObjectList(pList, capacity);
}

void CPropVehicleDriveable::GetVectors(Vector *pForward, Vector *pRight, Vector *pUp)
{
	// The car faces along its local y axis, so forward is column 1 and right is column 0. An
	// unrotated car has forward (0, 1, 0) and right (1, 0, 0).
	const Matrix3x4 &toWorld = EntityToWorldTransform();
	if (pForward)
		GetMatrixColumn(toWorld, 1, *pForward);
	if (pRight)
		GetMatrixColumn(toWorld, 0, *pRight);
	if (pUp)
		GetMatrixColumn(toWorld, 2, *pUp);
}

void CPropVehicleDriveable::VehicleAngleVectors(const QAngle &angles, Vector *pForward, Vector *pRight, Vector *pUp)
{
	// Locals are needed because the two axes trade places on the way out. Zero angles give forward
	// (1, 0, 0) and right (0, -1, 0); negating right yields the car's forward (0, 1, 0), in
	// agreement with GetVectors.
	Vector forward;
	Vector right;
	AnglesToVectors(angles, &forward, &right, pUp);
	if (pForward)
		*pForward = -right;
	if (pRight)
		*pRight = forward;
}

bool CPropVehicleDriveable::IsOverturned()
{
	Vector up;
	AnglesToVectors(GetAbsAngles(), nullptr, nullptr, &up);
	// The up axis points below the horizon once the car has tipped past 90 degrees: a roll of 100
	// counts, a roll of 80 does not.
	return up.z < 0.0f;
}

bool CPropVehicleDriveable::CanEnterVehicle(CBaseEntity *pEntity)
{
	CBaseEntity *pDriver = GetDriver();
	// The present driver passes the first test, so asking again for the same entity is not refused
	// on account of the seat being taken.
	return (!pDriver || pDriver == pEntity) && !IsOverturned() && !m_bLocked &&
		   m_nSpeed <= m_flMinimumSpeedToEnterExit;
}

bool CPropVehicleDriveable::CanExitVehicle(CBaseEntity *)
{
	// Being overturned does not matter here, so a driver can still get out of a car that nobody
	// could enter. A lock holds in both directions.
	return !m_bEnterAnimOn && !m_bExitAnimOn && !m_bLocked && m_nSpeed <= m_flMinimumSpeedToEnterExit;
}

void CPropVehicleDriveable::SetVehicleExitAnim(bool bOn, const Vector &eyeExitEndpoint)
{
	SetNetworked(m_bExitAnimOn, bOn);
	// The endpoint is written only when the animation starts; switching it off leaves the last one
	// in place and ignores the argument.
	if (bOn)
		SetNetworked(m_vecEyeExitEndpoint, eyeExitEndpoint);
}

void CPropVehicleDriveable::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float value)
{
	CBasePlayer *pPlayer = ToBasePlayer(pActivator);
	if (!pPlayer || !m_pServerVehicle)
		return;
	// The press is used up here, so that code reading the buttons later in the frame does not take
	// it for a second request, such as getting out again.
	pPlayer->m_afButtonPressed &= ~DRIVEABLE_BUTTON_USE;
	m_pServerVehicle->HandlePassengerEntry(pPlayer, value > 0.0f);
}

void CPropVehicleDriveable::SetupMove(CBasePlayer *pPlayer, CUserCmd *pCmd, IMoveHelper *, PlayerMoveData *)
{
	// Commands are ignored while the engine is off or locked, during either animation and for a
	// dead player. An accepted command counts as DRIVE_FRAME_TIME, whatever time the command
	// itself covers.
	if (!pPlayer || !pCmd || !m_VehiclePhysics.IsOn() || m_bEngineLocked || m_bEnterAnimOn || m_bExitAnimOn ||
		pPlayer->m_lifeState != LIFESTATE_LIVING)
		return;
	DriveVehicle(DRIVE_FRAME_TIME, pCmd, pPlayer->m_afButtonPressed, pPlayer->m_afButtonReleased);
}

void CPropVehicleDriveable::CopyNetworkedState()
{
	SetNetworked(m_nSpeed, m_VehiclePhysics.GetSpeed());
	// The send table gives this number 13 bits including the sign, which hold at most 4095, so it
	// is limited before it is stored.
	SetNetworked(m_nRPM, std::clamp(m_VehiclePhysics.GetRPM(), 0, MAX_NETWORKED_RPM));
	SetNetworked(m_nBoostTimeLeft, m_VehiclePhysics.GetBoostTimeLeft());
	// Sent as a single unsigned bit, so any nonzero answer is reduced to 1.
	SetNetworked(m_nHasBoost, m_VehiclePhysics.HasBoost() != 0 ? 1 : 0);
	SetNetworked(m_flThrottle, m_VehiclePhysics.GetThrottle());
	SetNetworked(m_nScannerDisabledWeapons, false);
	SetNetworked(m_nScannerDisabledVehicle, false);
}

void CPropVehicleDriveable::DriveVehicle(float flFrameTime, CUserCmd *pCmd, int buttonsPressed, int)
{
	if (!pCmd)
		return;
	// The controls go first, so the copy that follows is taken after the physics has received this
	// command.
	m_VehiclePhysics.UpdateDriverControls(pCmd, flFrameTime);
	CopyNetworkedState();
	if (buttonsPressed & DRIVEABLE_BUTTON_ATTACK)
		m_pressedAttack.FireOutput(this, this);
	if (buttonsPressed & DRIVEABLE_BUTTON_ATTACK2)
		m_pressedAttack2.FireOutput(this, this);
	// The axes follow the held buttons while the outputs above follow new presses: a button held
	// over three commands fires its pressed output once and keeps its axis at 1 for all three.
	m_attackaxis.Set((pCmd->m_iButtons & DRIVEABLE_BUTTON_ATTACK) ? 1.0f : 0.0f, this, this);
	m_attack2axis.Set((pCmd->m_iButtons & DRIVEABLE_BUTTON_ATTACK2) ? 1.0f : 0.0f, this, this);
}

void CPropVehicleDriveable::EnterVehicle(CBasePlayer *pPlayer)
{
	if (!pPlayer)
		return;
	// Whoever is still recorded as driver is taken out first, which fires PlayerOff and stops the
	// engine before the new PlayerOn.
	if (m_hPlayer.Get())
		ExitVehicle(VEHICLE_ROLE_DRIVER);
	SetNetworked(m_hPlayer, EHANDLE(pPlayer));
	m_playerOn.FireOutput(pPlayer, this);
	// During an entry animation the engine is left alone; AdvanceEntryExitAnimation makes this
	// same choice when the sequence ends. A locked engine gets the handbrake instead of a start.
	if (!m_bEnterAnimOn)
	{
		if (m_bEngineLocked)
			m_VehiclePhysics.SetHandbrake(true);
		else
			m_VehiclePhysics.TurnOn();
	}
	// Think renews itself only for a driver, a running animation or a keep-upright timer, so an
	// idle car may have stopped thinking and is woken here.
	SetNextThink(CurrentTime());
	if (IPhysicsVehicleController *pController = m_VehiclePhysics.GetVehicle())
		pController->DriverEntered();
}

void CPropVehicleDriveable::ExitVehicle(int)
{
	CBasePlayer *pPlayer = ToBasePlayer(m_hPlayer.Get());
	// With no player recorded nothing happens, so a repeated call fires no second PlayerOff, and
	// an NPC driver is not affected.
	if (!pPlayer)
		return;
	// Cleared before the outputs fire, so anything they trigger no longer finds this player in the
	// seat; the local pointer still serves as the activator.
	SetNetworked(m_hPlayer, EHANDLE());
	pPlayer->m_afButtonPressed &= ~DRIVEABLE_BUTTON_USE;
	m_playerOff.FireOutput(pPlayer, this);
	// Both axes return to 0, since no further command will come to release a button that was held
	// while leaving.
	m_attackaxis.Set(0.0f, this, this);
	m_attack2axis.Set(0.0f, this, this);
	// Without a driver's commands the copied speed is no longer refreshed. A leftover 10 would
	// exceed the entry limit of 0 and keep the next driver out.
	SetNetworked(m_nSpeed, 0);
	SetNetworked(m_flThrottle, 0.0f);
	m_VehiclePhysics.TurnOff();
	if (IPhysicsVehicleController *pController = m_VehiclePhysics.GetVehicle())
		pController->DriverLeft();
}

void CPropVehicleDriveable::Think()
{
	m_VehiclePhysics.Think();
	// The NPC driver is looked up once (a car it drives has a driver): only
	// the end of an entry or exit animation runs code that could change it
	// before it drives.
	CBaseEntity *pNPCDriver = m_hNPCDriver.Get();
	if (pNPCDriver || HasDriver())
		SetNextThink(CurrentTime());
	if (m_bEnterAnimOn || m_bExitAnimOn)
	{
		AdvanceEntryExitAnimation();
		pNPCDriver = m_hNPCDriver.Get();
	}
	if (pNPCDriver && m_pServerVehicle)
		m_pServerVehicle->NPC_DriveVehicle();
	// Zero means that no keep-upright is being timed. While one is, the car thinks on even without
	// a driver.
	if (m_flTurnOffKeepUpright == 0.0f)
		return;
	SetNextThink(CurrentTime());
	CBaseEntity *pKeepUpright = m_hKeepUpright.Get();
	if (pKeepUpright && m_flTurnOffKeepUpright < CurrentTime())
	{
		variant_t none;
		// Switched off while the entity is still there to take the input, then removed. Setting
		// the time to 0 makes later thinks return above until TraceAttack starts a new period.
		pKeepUpright->AcceptInput("TurnOff", this, this, none, 0);
		m_flTurnOffKeepUpright = 0.0f;
		UTIL_Remove(pKeepUpright);
	}
}

void CPropVehicleDriveable::AdvanceEntryExitAnimation()
{
	SetNextThink(CurrentTime());
	StudioFrameAdvance();
	if (!IsSequenceFinished() || !m_pServerVehicle)
		return;
	// Noted before HandleEntryExitFinish, which may clear the animation flags; the engine must
	// start after an entry but not after an exit.
	const bool bEntered = m_bEnterAnimOn;
	m_pServerVehicle->HandleEntryExitFinish(m_bExitAnimOn, true);
	// The driver is in its seat: the engine starts now, as it does at once
	// for a driver that needs no entry animation.
	if (!bEntered || !m_hPlayer.Get())
		return;
	if (m_bEngineLocked)
		m_VehiclePhysics.SetHandbrake(true);
	else
		m_VehiclePhysics.TurnOn();
}

void CPropVehicleDriveable::TraceAttack(const CTakeDamageInfo &info, const Vector &direction, traceresult_t *pTrace)
{
	if (info.GetDamageType() & DAMAGE_KEEP_UPRIGHT)
	{
		// One keep-upright serves repeated hits: a later hit finds the handle filled and only
		// switches it on again. The handle is read once more below in case none could be created.
		if (!m_hKeepUpright.Get())
			m_hKeepUpright = EHANDLE(CreateKeepUpright(GetAbsOrigin(), QAngle(0.0f, 0.0f, 0.0f), this,
													   DRIVEABLE_KEEP_UPRIGHT_LIMIT, false));
		if (CBaseEntity *pKeepUpright = m_hKeepUpright.Get())
		{
			variant_t none;
			pKeepUpright->AcceptInput("TurnOn", this, this, none, 0);
		}
		// Each such hit restarts the period, so after hits at 10 and 12 seconds the release is
		// counted from 12.
		m_flTurnOffKeepUpright = CurrentTime() + KEEP_UPRIGHT_SECONDS;
		SetNextThink(CurrentTime());
	}
	CPropVehicle::TraceAttack(info, direction, pTrace);
}

void CPropVehicleDriveable::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	CBaseEntity *pDriver = GetDriver();
	// An empty car stops here, before even the base collision handling.
	if (!pDriver || !pEvent)
		return;
	// A contact has two sides, numbered 0 and 1, so the other side of 0 is 1 and that of 1 is 0.
	const int otherIndex = 1 - index;
	CBaseEntity *pOther = pEvent->pEntities[otherIndex];
	if (pOther == this && pEvent->deltaCollisionTime < DRIVEABLE_SELF_COLLISION_GAP)
		return;
	PhysEntityBaseCollision(this, index, pEvent);
	IPhysicsObject *pOtherObject = pEvent->pObjects[otherIndex];
	// Hitting NPCs, ragdoll parts or breakables never hurts the driver, though the base collision
	// handling has already run. The cast yields null for a null pOther, so a missing entity passes
	// on.
	if ((pOther && pOther->IsNPC()) || (pOtherObject && (pOtherObject->GetGameFlags() & PHYSGAME_RAGDOLL_PART)) ||
		dynamic_cast<CBreakable *>(pOther))
		return;
	const impactdamagecurve_t *pTable = FindImpactDamageTable("player_vehicle");
	if (!pTable)
		return;
	int damageType = 0;
	const float damage = CalculateDefaultPhysicsDamage(index, *pEvent, *pTable, 1.0f, true, damageType);
	if (damage <= 0.0f || CurrentTime() < m_flNextCollisionDamageTime)
		return;
	IPhysicsObject *pOwnObject = pEvent->pObjects[index];
	// Momentum after the impact serves as the force: a mass of 1000 moving at (200, 0, 0) gives
	// (200000, 0, 0). Without an object of its own the force is zero, but the damage still
	// applies.
	const Vector force = pOwnObject ? pEvent->postVelocity[index] * pOwnObject->GetMass() : Vector(0.0f, 0.0f, 0.0f);
	CTakeDamageInfo info(this, pDriver, force, pEvent->contactPoint, damage, damageType);
	// The driver takes the damage, not the car.
	pDriver->TakeDamage(info);
}

void CPropVehicleDriveable::GetDriverView(Vector *pOrigin, QAngle *pAngles)
{
	m_VehiclePhysics.GetVehicleViewPosition(DRIVEABLE_EYES_ATTACHMENT, 1.0f, pOrigin, pAngles);
}

const physvehicledesc_t *CPropVehicleDriveable::GetVehicleDescription()
{
	// Callers must expect null until the physics has a controller, as the parameters are offered
	// only along with one.
	return m_VehiclePhysics.GetVehicle() ? &m_VehiclePhysics.Parameters() : nullptr;
}

void CPropVehicleDriveable::InputTurnOn(inputparams_t &)
{
	m_bEngineLocked = false;
	// The controller's engine is enabled first, so that the engine starts now.
	if (IPhysicsVehicleController *pController = m_VehiclePhysics.GetVehicle())
		pController->SetEngineDisabled(false);
	m_VehiclePhysics.TurnOn();
}

void CPropVehicleDriveable::InputTurnOff(inputparams_t &)
{
	// The flag makes SetupMove ignore driving commands and EnterVehicle apply the handbrake, until
	// InputTurnOn clears it.
	m_bEngineLocked = true;
	m_VehiclePhysics.TurnOff();
	if (IPhysicsVehicleController *pController = m_VehiclePhysics.GetVehicle())
		pController->SetEngineDisabled(true);
}

void CPropVehicleDriveable::InputEnableGun(inputparams_t &params)
{
	m_bHasGun = params.value.Bool();
}

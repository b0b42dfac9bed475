// Riding vehicles: getting in as a passenger of a role and getting out again.
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/listservices/notifylist.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/physics/vehicles/iservervehicle.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/collision/collisiongroups.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// What the HUD hides while the player's own weapons are put away in a vehicle.
constexpr int HIDEHUD_INVEHICLE = 0x400;
} // namespace

// Goes through the entity handle on each call and keeps no vehicle pointer, so once the handle no
// longer resolves the player counts as being on foot.
IServerVehicle *CBasePlayer::GetVehicle() const
{
	CBaseEntity *pVehicleEntity = m_hVehicle.Get();
	return pVehicleEntity ? pVehicleEntity->GetServerVehicle() : nullptr;
}

// On foot the answer is true; in a vehicle it depends on the role the player holds there.
bool CBasePlayer::UsingStandardWeaponsInVehicle()
{
	IServerVehicle *pVehicle = GetVehicle();
	return !pVehicle || pVehicle->PassengerKeepsWeapons(pVehicle->GetPassengerRole(this));
}

// A negative role means the vehicle does not list this player. On false neither output is written,
// and on true either pointer may be null, which is why the view goes into locals first.
bool CBasePlayer::GetVehicleView(Vector *pOrigin, QAngle *pAngles)
{
	IServerVehicle *pVehicle = GetVehicle();
	const int role = pVehicle ? pVehicle->GetPassengerRole(this) : -1;
	if (role < 0)
		return false;
	Vector origin;
	QAngle angles;
	pVehicle->GetViewForRole(role, &origin, &angles);
	if (pOrigin)
		*pOrigin = origin;
	if (pAngles)
		*pAngles = angles;
	return true;
}

Vector CBasePlayer::EyePosition()
{
	Vector origin;
	return GetVehicleView(&origin, nullptr) ? origin : BaseClass::EyePosition();
}

Vector CBasePlayer::GetSmoothedVelocity()
{
	CBaseEntity *pVehicleEntity = m_hVehicle.Get();
	return pVehicleEntity ? pVehicleEntity->GetSmoothedVelocity() : m_vecSmoothedVelocity;
}

// All refusals come before the player's position, parent or vehicle link change: no vehicle, a
// seat already taken, or an active weapon that will not be holstered.
bool CBasePlayer::GetInVehicle(IServerVehicle *pVehicle, int role)
{
	if (!pVehicle || pVehicle->GetPassenger(role))
		return false;
	if (!pVehicle->PassengerKeepsWeapons(role))
	{
		CBaseCombatWeapon *pWeapon = GetActiveWeapon();
		if (pWeapon && !pWeapon->Holster())
			return false;
		m_Local.SetNetworked(m_Local.m_iHideHUD, m_Local.m_iHideHUD | HIDEHUD_INVEHICLE);
	}
	if (!pVehicle->IsPassengerVisible(role))
		AddEffects(EF_HIDDEN);

	ViewPunchReset();
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetMoveType(MOVETYPE_NOCLIP);

	// A seat without its attachment leaves the angles as they are: the
	// player's own.
	Vector origin = GetAbsOrigin();
	QAngle angles = GetAbsAngles();
	pVehicle->GetSeatPosition(role, &origin, &angles);
	// The player is put at the seat in world terms first and only then parented to the vehicle.
	SetAbsOrigin(origin);
	SetAbsAngles(angles);
	CBaseEntity *pVehicleEntity = pVehicle->GetVehicleEntity();
	SetParent(pVehicleEntity);
	SetCollisionGroup(COLGROUP_VEHICLE_RIDER);

	// The rider sits with the standing view, so the duck flag, view offset and duck timing are
	// reset together; a player who was crouching would otherwise keep part of that state.
	RemoveFlag(PLAYER_FL_DUCKING);
	SetViewOffset(GameViewVectors().m_vView);
	m_Local.SetNetworked(m_Local.m_bDucked, false);
	m_Local.SetNetworked(m_Local.m_bDucking, false);
	m_Local.SetNetworked(m_Local.m_flDucktime, 0.0f);

	// The link has two sides, the vehicle's passenger slot and the player's handle. GetVehicleView
	// needs both, as it finds the vehicle by the handle and then asks it for the role.
	pVehicle->SetPassenger(role, this);
	SetNetworked(m_hVehicle, EHANDLE(pVehicleEntity));
	if (g_pNotify)
		g_pNotify->ReportNamedEvent(this, "PlayerEnteredVehicle");
	OnVehicleStart();
	return true;
}

void CBasePlayer::LeaveVehicle(const Vector &exitOrigin, const QAngle &exitAngles)
{
	IServerVehicle *pVehicle = GetVehicle();
	if (!pVehicle)
		return;
	// Read while the vehicle still lists the player, because the exit point and the emptying of
	// the seat below both need it.
	const int role = pVehicle->GetPassengerRole(this);
	SetParent(nullptr);

	Vector origin = exitOrigin;
	QAngle angles = exitAngles;
	// An exit origin of exactly (0, 0, 0) stands for no point given, and the vehicle is then asked
	// for one.
	if (exitOrigin == Vector(0.0f, 0.0f, 0.0f))
		pVehicle->GetExitPoint(role, &origin, &angles);
	OnVehicleEnd(origin);

	SetAbsOrigin(origin);
	SetAbsAngles(angles);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	// The view takes pitch and yaw but no roll: exit angles of (10, 90, 5) give a view of (10, 90,
	// 0).
	pl.v_angle = QAngle(angles.x, angles.y, 0.0f);
	pl.fixmode = FIXANGLE_ABSOLUTE;
	m_Local.SetNetworked(m_Local.m_iHideHUD, m_Local.m_iHideHUD & ~HIDEHUD_INVEHICLE);
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	SetMoveType(MOVETYPE_WALKING);
	SetCollisionGroup(COLGROUP_PLAYER);
	SetNetworked(m_hVehicle, EHANDLE());
	pVehicle->SetPassenger(role, nullptr);

	CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	// A dead player gets no weapon back, and one whose weapon stayed visible during the ride needs
	// no new deploy.
	if (m_lifeState == LIFESTATE_LIVING && pWeapon && !pWeapon->IsWeaponVisible())
	{
		pWeapon->Deploy();
		ShowHudElement(true);
	}
}

// The driveable vehicle's network class "CPropVehicleDriveable" with its
// receive table "DT_PropVehicleDriveable", its occupants and the driver's
// view clamp.
#include "cl_dll/clientworld/c_propvehicledriveable.h"

#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <cstddef>

namespace
{
constexpr const char *VEHICLE_EYES_ATTACHMENT = "vehicle_driver_eyes";
constexpr float VEHICLE_VIEW_NEAR_PLANE = 6.0f;
// How far the driver may look up (negative pitch) and down from the eyes.
constexpr float VEHICLE_VIEW_PITCH_RANGE[2] = {-85.0f, 25.0f};

// The angle held within the range of its difference from the reference.
float ClampToReference(float flAngle, float flReference, const float *pRange)
{
	float flDelta = AngleDifference(flAngle, flReference);
	if (flDelta > pRange[1])
		flDelta = pRange[1];
	else if (flDelta < pRange[0])
		flDelta = pRange[0];
	return flReference + flDelta;
}
} // namespace

ConVar r_VehicleViewClamp("r_VehicleViewClamp", "1", FCVAR_CHEAT);

#define VEHICLE_OFFSET(member) static_cast<int>(offsetof(C_PropVehicleDriveable, member))

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_PropVehicleDriveable, DT_BaseAnimating)
	MakeRecvPropEHandle("m_hPlayer", VEHICLE_OFFSET(m_hPlayer)),
	MakeRecvPropInt("m_nSpeed", VEHICLE_OFFSET(m_nSpeed)),
	MakeRecvPropInt("m_nRPM", VEHICLE_OFFSET(m_nRPM)),
	MakeRecvPropFloat("m_flThrottle", VEHICLE_OFFSET(m_flThrottle)),
	MakeRecvPropInt("m_nBoostTimeLeft", VEHICLE_OFFSET(m_nBoostTimeLeft)),
	MakeRecvPropInt("m_nHasBoost", VEHICLE_OFFSET(m_nHasBoost)),
	MakeRecvPropInt("m_nScannerDisabledWeapons", VEHICLE_OFFSET(m_nScannerDisabledWeapons)),
	MakeRecvPropInt("m_nScannerDisabledVehicle", VEHICLE_OFFSET(m_nScannerDisabledVehicle)),
	MakeRecvPropBool("m_bEnterAnimOn", VEHICLE_OFFSET(m_bEnterAnimOn)),
	MakeRecvPropBool("m_bExitAnimOn", VEHICLE_OFFSET(m_bExitAnimOn)),
	MakeRecvPropBool("m_bUnableToFire", VEHICLE_OFFSET(m_bUnableToFire)),
	MakeRecvPropVector("m_vecEyeExitEndpoint", VEHICLE_OFFSET(m_vecEyeExitEndpoint)),
	MakeRecvPropBool("m_bHasGun", VEHICLE_OFFSET(m_bHasGun)),
	MakeRecvPropVector("m_vecGunCrosshair", VEHICLE_OFFSET(m_vecGunCrosshair)),
RECEIVE_TABLE_END(DT_PropVehicleDriveable);

_Pragma("GCC diagnostic pop")

#undef VEHICLE_OFFSET

CLIENT_NETCLASS_REGISTER(C_PropVehicleDriveable, DT_PropVehicleDriveable, CPropVehicleDriveable)

RecvPropTable *C_PropVehicleDriveable::GetRecvTable()
{
	return &DT_PropVehicleDriveable;
}

C_PropVehicleDriveable::C_PropVehicleDriveable() = default;

C_PropVehicleDriveable::~C_PropVehicleDriveable() = default;

void C_PropVehicleDriveable::OnPreDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnPreDataChanged(updateType);
	m_hLastDriver = m_hPlayer;
}

void C_PropVehicleDriveable::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	C_BaseEntity *pDriver = m_hPlayer.Get();
	const bool bHadDriver = m_hLastDriver.Get() != nullptr;
	if (pDriver && !bHadDriver)
	{
		OnDriverEntered(pDriver);
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	}
	else if (!pDriver && bHadDriver)
		SetNextClientThink(CLIENT_THINK_REMOVE);
}

void C_PropVehicleDriveable::ClientThink()
{
	ClientShadowMgr().MarkRenderToTextureShadowDirty(GetShadowHandle());
}

C_BaseEntity *C_PropVehicleDriveable::GetOccupant(int role)
{
	return role == 0 ? m_hPlayer.Get() : nullptr;
}

int C_PropVehicleDriveable::GetOccupantRole(C_BaseEntity *pEntity)
{
	return pEntity == m_hPlayer.Get() ? 0 : -1;
}

void C_PropVehicleDriveable::GetViewClipPlanes(float &flNear, float &) const
{
	flNear = VEHICLE_VIEW_NEAR_PLANE;
}

void C_PropVehicleDriveable::AdjustViewAngles(C_BasePlayer *, CUserCmd *pCommand)
{
	if (pCommand && r_VehicleViewClamp.GetInt() != 0)
		ClampViewToEyes(nullptr, VEHICLE_VIEW_PITCH_RANGE, nullptr, pCommand->m_angViewAngles);
}

void C_PropVehicleDriveable::SmoothEyePosition(Vector &, QAngle &)
{
}

void C_PropVehicleDriveable::OnDriverEntered(C_BaseEntity *)
{
}

void C_PropVehicleDriveable::ClampViewToEyes(const float *pYawRange, const float *pPitchRange,
											 const float *pRollRange, QAngle &angles)
{
	// Without the attachment (or a model) the eyes stand at zero angles.
	Vector eyeOrigin(0.0f, 0.0f, 0.0f);
	QAngle eyeAngles(0.0f, 0.0f, 0.0f);
	GetAttachment(FindAttachment(VEHICLE_EYES_ATTACHMENT), eyeOrigin, eyeAngles);
	// Yaw first, then pitch, then roll (components 1, 0, 2).
	const struct
	{
		int axis;
		const float *pRange;
	} clamps[] = {{1, pYawRange}, {0, pPitchRange}, {2, pRollRange}};
	for (const auto &clamp : clamps)
	{
		if (clamp.pRange)
			angles[clamp.axis] = ClampToReference(angles[clamp.axis], eyeAngles[clamp.axis], clamp.pRange);
	}
}

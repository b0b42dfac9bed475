// The driveable vehicle's network class "CPropVehicleDriveable" with its
// receive table "DT_PropVehicleDriveable", its occupants, the driver's view
// and view clamp, and its part of the HUD.
#include "cl_dll/clientworld/c_propvehicledriveable.h"

#include "cl_dll/clientframework/interpolation/iinterpolatedvar.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/view/viewrender.h"
#include "game_shared/usercmd/usercmd.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/color.h"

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
	// The limits apply to the difference, not to the angle itself. With a range of -85 to 25 and a
	// reference of 10, an angle of -90 differs by -100, is held at -85 and comes back as -75.
	float flDelta = AngleDifference(flAngle, flReference);
	if (flDelta > pRange[1])
		flDelta = pRange[1];
	else if (flDelta < pRange[0])
		flDelta = pRange[0];
	return flReference + flDelta;
}

// The scanner icons stand on the bottom line of a 640 x 480 screen, scaled.
constexpr float SCANNER_ICON_BASE_Y = 467.0f;
// Horizontal places in the 640-wide layout: on a screen 1280 wide the two icons start at x 770 and
// 820.
constexpr float WEAPON_SCANNER_ICON_X = 385.0f;
constexpr float VEHICLE_SCANNER_ICON_X = 410.0f;
constexpr int SCANNER_PULSE_STEPS = 20;

// The blue of a scanner icon this frame, stepping its pulse: full at first,
// then down to 55 and back up in steps of 10, twenty frames each way.
int PulseBlue(int &nStep, bool &bFalling, bool &bStarted)
{
	// The first frame shows 255 without using up a step, so the next one shows 255 again. From
	// there the blue runs 245, 235 and so on to 65 at step 19, then turns and rises from 55 to 245
	// before falling from 255 once more.
	if (!bStarted)
	{
		bStarted = true;
		nStep = 0;
		bFalling = true;
		return 255;
	}
	const int nBlue = bFalling ? 255 - 10 * nStep : 55 + 10 * nStep;
	nStep = (nStep + 1) % SCANNER_PULSE_STEPS;
	// The direction turns only when the step wraps to 0, after the blue of the last step has been
	// worked out with the old direction.
	if (nStep == 0)
		bFalling = !bFalling;
	return nBlue;
}

void DrawScannerIcon(const CHudTexture &icon, float flBaseX, int &nStep, bool &bFalling, bool &bStarted)
{
	const float flWide = static_cast<float>(ScreenWidth());
	const float flTall = static_cast<float>(ScreenHeight());
	// Half the icon's height is taken off in layout units, before scaling. With an icon 32 high on
	// a screen 1080 tall: 2.25 * (467 - 16) = 1014.75, drawn at 1014. The x value is the icon's
	// left edge and is not centred.
	const int y = static_cast<int>(flTall / 480.0f * (SCANNER_ICON_BASE_Y - static_cast<float>(icon.Height() / 2)));
	const int x = static_cast<int>(flWide / 640.0f * flBaseX);
	// One step is taken for each draw, so the pulse runs at the frame rate and stands still while
	// the icon is not drawn.
	const int nBlue = PulseBlue(nStep, bFalling, bStarted);
	icon.DrawSelf(x, y, Color(0, 0, nBlue, 255));
}
} // namespace

ConVar r_VehicleViewClamp("r_VehicleViewClamp", "1", FCVAR_CHEAT);

#define VEHICLE_OFFSET(member) static_cast<int>(offsetof(C_PropVehicleDriveable, member))

// offsetof on this polymorphic class makes GCC warn; the warning is silenced for the table alone.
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

DATADESC_BEGIN(C_PropVehicleDriveable)
	DATADESC_EMBEDDED(m_ViewSmoothingData),
DATADESC_END(C_PropVehicleDriveable)

RecvPropTable *C_PropVehicleDriveable::GetRecvTable()
{
	return &DT_PropVehicleDriveable;
}

C_PropVehicleDriveable::C_PropVehicleDriveable()
{
	// Registers the crosshair point for interpolation under its own address, which is also the key
	// the destructor removes it by.
	AddInterpolatedVar(&m_vecGunCrosshair, &m_iv_vecGunCrosshair, HISTORY_ON_SIMULATION);
}

C_PropVehicleDriveable::~C_PropVehicleDriveable()
{
	// The interpolator is a member of this object, so its registration has to go before the member
	// is destroyed.
	RemoveInterpolatedVar(&m_vecGunCrosshair);
}

VarMapping_t *C_PropVehicleDriveable::GetVarMapping()
{
	// Links this class's map to the base class's chain once. A derived vehicle in turn puts its
	// own map in front of this one, as the jeep does.
	if (!m_VehicleVarMap.m_bInitialized)
	{
		m_VehicleVarMap.m_bInitialized = true;
		m_VehicleVarMap.m_pNext = BaseClass::GetVarMapping();
	}
	return &m_VehicleVarMap;
}

ShadowType_t C_PropVehicleDriveable::ShadowCastType()
{
	if (!GetStudioHeader() || (GetEffects() & (EF_CASTS_NO_SHADOW | EF_HIDDEN)))
		return SHADOWTYPE_NONE;
	return SHADOWTYPE_SILHOUETTE;
}

void C_PropVehicleDriveable::OnPreDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnPreDataChanged(updateType);
	// OnDataChanged compares this copy with the new handle to tell whether someone got in or out.
	m_hLastDriver = m_hPlayer;
}

void C_PropVehicleDriveable::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	C_BaseEntity *pDriver = m_hPlayer.Get();
	const bool bHadDriver = m_hLastDriver.Get() != nullptr;
	// Only a change between an empty and a taken seat counts. If one driver directly replaces
	// another, neither branch runs and the thinking goes on as it was.
	if (pDriver && !bHadDriver)
	{
		OnDriverEntered(pDriver);
		SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
	}
	else if (!pDriver && bHadDriver)
	{
		// Cleared so that the view smoothing does not carry an animation of this ride over to the
		// next driver.
		m_ViewSmoothingData.bWasRunningAnim = false;
		SetNextClientThink(CLIENT_THINK_REMOVE);
	}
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
	// Compares resolved pointers, so with an empty seat a null argument matches and gives 0; a
	// caller that needs a real driver must check for null itself.
	return pEntity == m_hPlayer.Get() ? 0 : -1;
}

void C_PropVehicleDriveable::GetOccupantView(int, Vector &origin, QAngle &angles)
{
	// Only the seated player asks; without a driver there are no eyes to look through.
	C_BaseEntity *pDriver = m_hPlayer.Get();
	// Origin and angles are then left as the caller passed them.
	if (!pDriver)
		return;
	// The field of view goes in by pointer, so the smoothing can write the value that GetViewFov
	// hands out.
	SmoothVehicleView(pDriver, origin, angles, m_bEnterAnimOn, m_bExitAnimOn, m_vecEyeExitEndpoint,
					  m_ViewSmoothingData, &m_flViewFov);
}

void C_PropVehicleDriveable::GetViewClipPlanes(float &flNear, float &)
{
	flNear = VEHICLE_VIEW_NEAR_PLANE;
}

void C_PropVehicleDriveable::AdjustViewAngles(C_BasePlayer *, CUserCmd *pCommand)
{
	// Only the pitch gets a range; the null yaw and roll ranges leave those axes free. With the
	// eyes level, the pitch is held between -85 and 25.
	if (pCommand && r_VehicleViewClamp.GetInt() != 0)
		ClampViewToEyes(nullptr, VEHICLE_VIEW_PITCH_RANGE, nullptr, pCommand->m_angViewAngles);
}

void C_PropVehicleDriveable::DrawHud()
{
	if (m_bHasGun)
	{
		if (const CHudTexture *pIcon = gHUD.GetIcon("gunhair"))
		{
			const int nWide = ScreenWidth();
			const int nTall = ScreenHeight();
			Vector screen(0.0f, 0.0f, 0.0f);
			CViewRender::WorldToNormalizedScreen(m_vecGunCrosshair, screen);
			// Maps the normalized position, 0 being the middle of the screen, to pixels. At 1280
			// wide, screen.x of 0.5 gives 640 + 0.5 * 641 = 960.5, cut to 960.
			const int x = static_cast<int>(static_cast<float>(nWide / 2) +
										   0.5f * (screen.x * static_cast<float>(nWide) + 1.0f));
			// Subtracted because pixel rows count downward while the normalized y counts upward:
			// at 720 tall, 0.5 gives 360 - 180.5 = 179.5, cut to 179.
			const int y = static_cast<int>(static_cast<float>(nTall / 2) -
										   0.5f * (screen.y * static_cast<float>(nTall) + 1.0f));
			// Half the icon's size is taken off so that its middle, not its corner, lies on the
			// target.
			pIcon->DrawSelf(x - pIcon->Width() / 2, y - pIcon->Height() / 2,
							m_bUnableToFire ? gHUD.m_clrCaution : gHUD.m_clrNormal);
		}
	}
	// Each scanner icon has its own step, direction and start flag, so the two pulses run
	// independently although they share one texture.
	if (m_nScannerDisabledWeapons != 0)
	{
		if (const CHudTexture *pIcon = gHUD.GetIcon("dmg_bio"))
			DrawScannerIcon(*pIcon, WEAPON_SCANNER_ICON_X, m_nWeaponIconStep, m_bWeaponIconFalling,
							m_bWeaponIconStarted);
	}
	if (m_nScannerDisabledVehicle != 0)
	{
		if (const CHudTexture *pIcon = gHUD.GetIcon("dmg_bio"))
			DrawScannerIcon(*pIcon, VEHICLE_SCANNER_ICON_X, m_nVehicleIconStep, m_bVehicleIconFalling,
							m_bVehicleIconStarted);
	}
}

void C_PropVehicleDriveable::SmoothEyePosition(Vector &, QAngle &)
{
}

void C_PropVehicleDriveable::OnDriverEntered(C_BaseEntity *)
{
}

void C_PropVehicleDriveable::GetDriverEyes(Vector &origin, QAngle &angles)
{
	// The callers here zero both outputs first, so they hold defined values even if the lookup
	// writes nothing.
	GetAttachment(FindAttachment(VEHICLE_EYES_ATTACHMENT), origin, angles);
}

void C_PropVehicleDriveable::ClampViewToEyes(const float *pYawRange, const float *pPitchRange,
											 const float *pRollRange, QAngle &angles)
{
	// Without the attachment (or a model) the eyes stand at zero angles.
	Vector eyeOrigin(0.0f, 0.0f, 0.0f);
	QAngle eyeAngles(0.0f, 0.0f, 0.0f);
	// The eyes are read once, before the loop, so all the axes are measured against the same pose.
	GetDriverEyes(eyeOrigin, eyeAngles);
	// Yaw first, then pitch, then roll (components 1, 0, 2).
	const struct
	{
		int axis;
		const float *pRange;
	} clamps[] = {{1, pYawRange}, {0, pPitchRange}, {2, pRollRange}};
	for (const auto &clamp : clamps)
	{
		// A null range means the axis is not limited, and its angle stays exactly as it came in.
		if (clamp.pRange)
			angles[clamp.axis] = ClampToReference(angles[clamp.axis], eyeAngles[clamp.axis], clamp.pRange);
	}
}

// The driver's view in a vehicle: the eyes attachment's pitch and roll
// softened, the driver's look kept relative to the eyes, and the blending in
// and out while the enter and exit animations play.
#include "cl_dll/clientworld/vehicleviewsmoothing.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientworld/c_propvehicledriveable.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/frameangles.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>
#include <cmath>

namespace vvsmooth
{
// Above this pitch (either way) the roll softening starts to fade out, and it
// is gone at the second.
constexpr float ROLL_FADE_PITCH_START = 60.0f;
constexpr float ROLL_FADE_PITCH_END = 80.0f;
// The first frame of an animation counts this much of it as played.
constexpr float ANIM_FIRST_FRAME_ELAPSED = 0.01f;
// The field of view settles at this fraction of the animation.
constexpr float FOV_SETTLE_FRACTION = 0.85f;

// value mapped from [a, b] to [c, d], the fraction held to [0, 1].
float SmoothingRemapClamped(float flValue, float a, float b, float c, float d)
{
	if (a == b)
		return flValue >= b ? d : c;
	const float t = std::clamp((flValue - a) / (b - a), 0.0f, 1.0f);
	return c + (d - c) * t;
}

float ClientTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float ClientFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// Of the three, the one of smallest magnitude (the first on a tie).
float SmallestMagnitude(float a, float b, float c)
{
	float flBest = a;
	if (std::fabs(b) < std::fabs(flBest))
		flBest = b;
	if (std::fabs(c) < std::fabs(flBest))
		flBest = c;
	return flBest;
}
} // namespace vvsmooth


ConVar r_VehicleViewDampen("r_VehicleViewDampen", "1", FCVAR_CHEAT | FCVAR_SHARED_VALUE | FCVAR_ANNOUNCE);

DATADESC_BEGIN_ROOT(ViewSmoothingData_t)
	DATADESC_MEMBER(vecAnglesSaved, FIELD_VECTOR),
	DATADESC_MEMBER(vecOriginSaved, FIELD_VECTOR),
	DATADESC_MEMBER(vecAngleDiffSaved, FIELD_VECTOR),
	DATADESC_MEMBER(vecAngleDiffMin, FIELD_VECTOR),
	DATADESC_MEMBER(bRunningEnterExit, FIELD_BOOLEAN),
	DATADESC_MEMBER(bWasRunningAnim, FIELD_BOOLEAN),
	DATADESC_MEMBER(flAnimTimeElapsed, FIELD_FLOAT),
	DATADESC_MEMBER(flEnterExitDuration, FIELD_FLOAT),
DATADESC_END(ViewSmoothingData_t)

float RemapAngleWithDeadZone(float flStart, float flEnd, float flAngle, int &nZone)
{
	const float a = NormalizeAngle(flAngle);
	const float flMagnitude = std::fabs(a);
	if (flMagnitude < flStart)
	{
		nZone = 0;
		return 0.0f;
	}
	if (flMagnitude <= flEnd)
	{
		nZone = 1;
		const float t = flEnd > flStart ? (flMagnitude - flStart) / (flEnd - flStart) : 1.0f;
		const float flEased = flEnd * (3.0f * t * t - 2.0f * t * t * t);
		return a < 0.0f ? -flEased : flEased;
	}
	nZone = 2;
	return a;
}

float ApplyAngleHold(float flRaw, float flTarget, ViewAngleHold_t &hold, int nZone)
{
	if (hold.flHoldDuration == 0.0f)
		return flTarget;
	const float flNow = vvsmooth::ClientTime();
	if (nZone == 2 || (nZone == 1 && hold.bHolding))
	{
		hold.bHolding = true;
		hold.flHoldTime = flNow + hold.flHoldDuration;
		return flRaw;
	}
	if (hold.bHolding && flNow > hold.flHoldTime)
	{
		hold.bHolding = false;
		hold.flHoldTime = hold.flReleaseDuration > 0.0f ? flNow : 0.0f;
	}
	if (hold.bHolding)
		return flRaw;
	if (hold.flHoldTime == 0.0f)
		return flTarget;
	const float f = vvsmooth::SmoothingRemapClamped(flNow - hold.flHoldTime, 0.0f, hold.flReleaseDuration, 0.0f, 1.0f);
	if (f >= 1.0f)
		hold.flHoldTime = 0.0f;
	return flRaw + (flTarget - flRaw) * f;
}

void LimitEyeAttachmentAngles(ViewSmoothingData_t &data, QAngle &angles)
{
	const float flPitch = angles[0];
	int nPitchZone = 0;
	const float flPitchSoft = RemapAngleWithDeadZone(data.flPitchRampStart, data.flPitchRampEnd, flPitch, nPitchZone);
	angles[2] = NormalizeAngle(angles[2]);
	const float flRoll = angles[2];
	float flRollWeight = 1.0f;
	if (std::fabs(flPitch) > vvsmooth::ROLL_FADE_PITCH_START)
		flRollWeight = vvsmooth::SmoothingRemapClamped(std::fabs(flPitchSoft), vvsmooth::ROLL_FADE_PITCH_START,
													   vvsmooth::ROLL_FADE_PITCH_END, 1.0f, 0.0f);
	int nRollZone = 0;
	const float flRollSoft = RemapAngleWithDeadZone(data.flRollRampStart, data.flRollRampEnd, flRoll, nRollZone);
	const float flRollShown = flRoll + (flRollSoft - flRoll) * flRollWeight;
	angles[0] = ApplyAngleHold(flPitch, flPitchSoft, data.pitchHold, nPitchZone);
	angles[2] = ApplyAngleHold(flRoll, flRollShown, data.rollHold, nRollZone);
}

void SmoothVehicleView(C_BaseEntity *pDriver, Vector &origin, QAngle &angles, bool bEnterAnimOn, bool bExitAnimOn,
					   const Vector &vecEyeExitEndpoint, ViewSmoothingData_t &data, float *pFov)
{
	C_PropVehicleDriveable *pVehicle = data.pOwnerVehicle;
	Vector eyeOrigin(0.0f, 0.0f, 0.0f);
	QAngle eyeAngles(0.0f, 0.0f, 0.0f);
	pVehicle->GetDriverEyes(eyeOrigin, eyeAngles);
	Matrix3x4 eyeRotation;
	AnglesToMatrix3x4(eyeAngles, eyeRotation);

	angles = pDriver->EyeAngles();
	if (r_VehicleViewDampen.GetInt() != 0 && data.bSmoothEyePosition)
		pVehicle->SmoothEyePosition(eyeOrigin, eyeAngles);

	const bool bRunning = bEnterAnimOn || bExitAnimOn;
	if (bRunning && !data.bWasRunningAnim)
	{
		// An animation just started: it blends from the view the player last saw.
		data.bRunningEnterExit = true;
		data.flAnimTimeElapsed = vvsmooth::ANIM_FIRST_FRAME_ELAPSED;
		data.flEnterExitDuration = pVehicle->SequenceDuration(pVehicle->GetSequence());
		data.vecAnglesSaved = PrevMainViewAngles();
		data.vecOriginSaved = PrevMainViewOrigin();
		for (int i = 0; i < 3; ++i)
			data.vecAngleDiffSaved[i] = AngleDifference(eyeAngles[i], data.vecAnglesSaved[i]);
		data.vecAngleDiffMin = data.vecAngleDiffSaved;
	}
	data.bWasRunningAnim = bRunning;

	float flEyeBlend = 0.0f;
	float flFovBlend = 0.0f;
	if (bRunning || data.bRunningEnterExit)
	{
		angles = eyeAngles;
		const float flDuration = data.flEnterExitDuration;
		flEyeBlend = flDuration > 0.0f ? std::clamp(data.flAnimTimeElapsed / flDuration, 0.0f, 1.0f) : 1.0f;
		flFovBlend = flDuration > 0.0f
						 ? std::clamp(data.flAnimTimeElapsed / (vvsmooth::FOV_SETTLE_FRACTION * flDuration), 0.0f, 1.0f)
						 : 1.0f;
		if (flEyeBlend >= 1.0f)
		{
			data.bRunningEnterExit = false;
			if (!bExitAnimOn && g_pEngineClient)
			{
				// Seated: the player's own angles start from the eyes. The driver's
				// view angles are held in the frame of the vehicle it rides (its eye
				// angles turn them into the world), so the eyes are brought into
				// that frame: a car standing on a slope does not tilt them twice.
				Vector seatedOrigin(0.0f, 0.0f, 0.0f);
				QAngle seatedAngles(0.0f, 0.0f, 0.0f);
				pVehicle->GetDriverEyes(seatedOrigin, seatedAngles);
				if (const C_BaseEntity *pSeat = pDriver->GetMoveParent())
				{
					const QAngle worldAngles = seatedAngles;
					WorldToLocalAngles(seatedAngles, worldAngles, pSeat->EntityToWorldTransform());
				}
				g_pEngineClient->SetViewAngles(seatedAngles);
			}
		}
		data.flAnimTimeElapsed += vvsmooth::ClientFrameTime();
	}

	// The driver's look relative to the eyes, carried onto the softened eyes.
	Matrix3x4 eyeInverse;
	InvertMatrix3x4(eyeRotation, eyeInverse);
	Matrix3x4 look;
	AnglesToMatrix3x4(angles, look);
	Matrix3x4 relativeLook;
	ConcatMatrices3x4(eyeInverse, look, relativeLook);
	if (data.bLimitEyeAngles)
		LimitEyeAttachmentAngles(data, eyeAngles);
	Matrix3x4 eyeTransform;
	AnglesOriginToMatrix3x4(eyeAngles, eyeOrigin, eyeTransform);
	Matrix3x4 view;
	ConcatMatrices3x4(eyeTransform, relativeLook, view);
	Matrix3x4ToAngles(view, angles);
	GetMatrixColumn(view, 3, origin);

	if (!bRunning && !data.bRunningEnterExit)
	{
		if (pFov)
			*pFov = data.flVehicleFOV;
		return;
	}

	const float t = std::clamp(3.0f * flEyeBlend * flEyeBlend - 2.0f * flEyeBlend * flEyeBlend * flEyeBlend, 0.0f,
							   1.0f);
	for (int i = 0; i < 3; ++i)
	{
		data.vecAngleDiffMin[i] =
			vvsmooth::SmallestMagnitude(data.vecAngleDiffMin[i], AngleDifference(eyeAngles[i], data.vecAnglesSaved[i]),
							  (1.0f - t) * data.vecAngleDiffSaved[i]);
	}
	angles -= data.vecAngleDiffMin;
	data.vecAnglesSaved = angles;

	const Vector eyePoint = origin;
	if (bExitAnimOn)
		origin = eyePoint + (vecEyeExitEndpoint - eyePoint) * t;
	else if (bEnterAnimOn)
		origin = data.vecOriginSaved + (eyePoint - data.vecOriginSaved) * t;

	if (data.flVehicleFOV != 0.0f && pFov)
	{
		const float flDefault = default_fov.GetFloat();
		if (bExitAnimOn)
			*pFov = data.flVehicleFOV + (flDefault - data.flVehicleFOV) * flFovBlend;
		else if (bEnterAnimOn)
			*pFov = flDefault + (data.flVehicleFOV - flDefault) * flFovBlend;
	}
}

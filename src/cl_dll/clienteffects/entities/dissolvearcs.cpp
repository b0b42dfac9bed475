/*
 * Throws up to three electric arcs per call from random bones of a dissolving model to nearby
 * surfaces. DrawDissolveArcs picks a bone for each arc through its hitbox, and DrawDissolveArc
 * probes for a surface, puts a strike effect where it finds one in view and requests a tesla beam.
 * The first two arcs share a base yaw and the third goes anywhere. Nothing is kept between calls.
 */
#include "cl_dll/clienteffects/entities/dissolvearcs.h"

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clienteffects/fx/fxtesla.h"
#include "cl_dll/clienteffects/particles/particledraws.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "game_shared/studio/studiobone.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiohitbox.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "qstdlib/random.h"

namespace
{
constexpr const char *DISSOLVE_ARC_MODEL = "sprites/lgtning.qmt";
constexpr float DISSOLVE_ARC_REACH = 192.0f;
// What an arc's probe stops on.
constexpr unsigned int DISSOLVE_ARC_MASK = 0x46004003;
constexpr int DISSOLVE_ARC_ATTEMPTS = 4;
constexpr int DISSOLVE_AIMED_ARCS = 2;
constexpr int DISSOLVE_ARCS = 3;
constexpr float DISSOLVE_ARC_YAW_STEP = 120.0f;

// Any direction within the unit cube, axis by axis.
Vector DissolveRandomDirection()
{
	// The direction is not normalised, so its length also scales the probe: towards the corner (1,
	// 1, 1) it reaches about 333 units instead of 192.
	Vector direction;
	direction.x = Rand15Fraction() * 2.0f - 1.0f;
	direction.y = Rand15Fraction() * 2.0f - 1.0f;
	direction.z = Rand15Fraction() * 2.0f - 1.0f;
	return direction;
}

// The bone's facing turned by the yaw, at a random height.
Vector DissolveAimedDirection(const Matrix3x4 &bone, float flYaw)
{
	QAngle angles;
	Matrix3x4ToAngles(bone, angles);
	angles.y += flYaw;
	Vector direction;
	AnglesToForward(angles, direction);
	// Only the height is replaced, after the forward vector is made, so the yaw holds while the
	// vector's length may differ from 1.
	direction.z = RandomFloat(-1.0f, 1.0f);
	return direction;
}

void TraceDissolveArc(C_BaseAnimating &parent, const Vector &origin, const Vector &direction, traceresult_t &trace)
{
	// The parent is handed to the filter because the probe starts at one of its own bones.
	CClientTraceFilterSimple filter(&parent, 0);
	ClientTraceLine(origin, origin + direction * DISSOLVE_ARC_REACH, DISSOLVE_ARC_MASK, &filter, trace);
	if (VisualizeTraces() && g_pDebugOverlay)
		g_pDebugOverlay->AddLineOverlay(trace.m_vecStartPos, trace.m_vecEndPos, 255, 0, 0, true, -1.0f);
}

void RequestDissolveArcBeam(C_BaseAnimating &parent, const Vector &start, const Vector &end)
{
	BeamRequest_t request;
	request.m_nType = BEAMKIND_TESLA;
	request.m_pStartEntity = &parent;
	request.m_nStartAttachment = 0;
	request.m_vecStart = start;
	request.m_vecEnd = end;
	request.m_pszModelName = DISSOLVE_ARC_MODEL;
	request.m_flLife = EngineRandomFloat(0.25f, 1.0f);
	request.m_flWidth = EngineRandomFloat(8.0f, 14.0f);
	// The beam tapers from 8 to 14 units wide at the bone down to 1 at its far end.
	request.m_flEndWidth = 1.0f;
	request.m_flFadeLength = 0.5f;
	request.m_flAmplitude = 24.0f;
	request.m_flBrightness = 255.0f;
	request.m_flSpeed = 150.0f;
	request.m_nStartFrame = 0;
	request.m_flFrameRate = 30.0f;
	request.m_flRed = request.m_flGreen = request.m_flBlue = 255.0f;
	request.m_nSegments = 18;
	request.m_bRenderable = true;
	request.m_nFlags = 0;
	GetViewRenderBeams()->CreateEntityPointBeam(request);
}

// One arc from the bone's origin: aimed with the yaw, or anywhere without one.
void DrawDissolveArc(C_BaseAnimating &parent, const Matrix3x4 &bone, const float *pYaw)
{
	Vector origin;
	// Column 3 of a bone's matrix holds its position.
	GetMatrixColumn(bone, 3, origin);
	traceresult_t trace;
	// The first probe that hits ends the search. An aimed arc keeps its yaw through the retries
	// and draws a new height for each.
	for (int attempt = 0; attempt < DISSOLVE_ARC_ATTEMPTS; ++attempt)
	{
		const Vector direction = pYaw ? DissolveAimedDirection(bone, *pYaw) : DissolveRandomDirection();
		TraceDissolveArc(parent, origin, direction, trace);
		if (trace.m_flFraction < 1.0f)
			break;
	}
	if (trace.m_flFraction < 1.0f && !FX_IsOccluded(trace.m_vecEndPos, nullptr))
		FX_ArcStrike(trace.m_vecEndPos);
	// Requested on a miss too: the beam then ends in the air where the fourth probe ran out.
	RequestDissolveArcBeam(parent, origin, trace.m_vecEndPos);
}

// The transform of a random hitbox's bone; null when the hitbox names no posed bone.
const Matrix3x4 *DissolveArcBone(const StudioHeader_t &studio, const StudioHitboxSet_t &set,
								 const Matrix3x4 *const *ppBones)
{
	// The upper bound is a valid index, hence the -1. The caller has made sure that the set has at
	// least one hitbox, without which the range would be 0 to -1.
	const int bone = set.Hitbox(EngineRandomInt(0, set.m_nHitboxes - 1)).m_nBone;
	// The index is checked against both the model's bone count and the limit on posed bones before
	// it is used on the array.
	if (bone < 0 || bone >= studio.m_nBones || bone >= MAX_POSED_BONES)
		return nullptr;
	return ppBones[bone];
}
} // namespace

void DrawDissolveArcs(C_BaseAnimating &parent, const StudioHeader_t &studio, const StudioHitboxSet_t &set,
					  const Matrix3x4 *const *ppBones)
{
	if (set.m_nHitboxes <= 0)
		return;
	const float flBaseYaw = RandomFloat(0.0f, 360.0f);
	for (int k = 0; k < DISSOLVE_ARCS; ++k)
	{
		const Matrix3x4 *pBone = DissolveArcBone(studio, set, ppBones);
		// A hitbox without a usable bone costs this one arc; the others still get their turn.
		if (!pBone)
			continue;
		// The arcs are spaced 120 degrees apart and wrapped: a base yaw of 300 gives 300 for the
		// first and 60 for the second. The yaw is added to the facing of each arc's own bone.
		const float flYaw = AngleMod(flBaseYaw + DISSOLVE_ARC_YAW_STEP * static_cast<float>(k));
		DrawDissolveArc(parent, *pBone, k < DISSOLVE_AIMED_ARCS ? &flYaw : nullptr);
	}
}

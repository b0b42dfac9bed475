// The ideal view pitch: probes the floor ahead of a player on the ground and,
// where it falls or rises evenly, tilts the view along the slope.
#include "cl_dll/clientframework/prediction/prediction.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/predictionconvars.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "game_shared/movement/movementaccess.h"
#include "interfaces/contents.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cmath>

namespace
{
// The six probes stand 36, 48, 60, 72, 84 and 96 units ahead for a level view.
constexpr int PROBES = 6;
constexpr float FIRST_PROBE_DISTANCE = 36.0f;
constexpr float PROBE_SPACING = 12.0f;
constexpr float PROBE_DEPTH = 160.0f;
constexpr int PROBE_COLLISION_GROUP = 8;
// Height steps this close count as none, and as the same step.
constexpr float STEP_TOLERANCE = 0.1f;
} // namespace

// Each early return leaves the last ideal pitch in force.
void CPrediction::ComputeIdealPitch(C_BasePlayer *pPlayer, const Vector &origin, const QAngle &angles,
									const Vector &viewOffset)
{
	if (!pPlayer->GetGroundEntity())
		return;
	Vector forward;
	AnglesToForward(angles, forward);
	// Not normalized again, so a steep view draws the probes in: at a pitch of 60 degrees the
	// first is 18 units ahead.
	forward.z = 0.0f;

	const bool bVisualize = VisualizeTraces();
	float heights[PROBES];
	for (int i = 0; i < PROBES; ++i)
	{
		Vector top = origin + forward * (FIRST_PROBE_DISTANCE + PROBE_SPACING * static_cast<float>(i));
		top.z += viewOffset.z;
		Vector bottom = top;
		bottom.z -= PROBE_DEPTH;
		raydesc_t ray;
		ray.Init(top, bottom);
		traceresult_t trace;
		movement::UTIL_TraceRay(ray, MASK_MOVE_SOLID, nullptr, PROBE_COLLISION_GROUP, &trace);
		if (bVisualize && g_pDebugOverlay)
			g_pDebugOverlay->AddLineOverlay(top, bottom, 255, 0, 0, true, -1.0f);
		// A probe that is wholly inside solid or finds no floor in its 160 units gives no usable
		// height.
		if (trace.m_bAllSolid || trace.m_flFraction == 1.0f)
			return;
		heights[i] = trace.m_vecEndPos.z;
	}

	float lastStep = 0.0f;
	int steps = 0;
	for (int i = 1; i < PROBES; ++i)
	{
		// Cut to whole units, so a rise of 0.9 counts as flat.
		const float step = std::trunc(heights[i] - heights[i - 1]);
		if (step > -STEP_TOLERANCE && step < STEP_TOLERANCE)
			continue;
		if (steps > 0 && std::fabs(step - lastStep) > STEP_TOLERANCE)
			return;
		++steps;
		lastStep = step;
	}
	// Floor falling 8 units per probe gives a last step of -8 and, at the default scale of 0.8, a
	// pitch of 6.4, which is downward. A single step is no slope and changes nothing.
	if (steps == 0)
		m_flIdealViewPitch = 0.0f;
	else if (steps >= 2)
		m_flIdealViewPitch = -lastStep * cl_idealpitchscale.GetFloat();
}

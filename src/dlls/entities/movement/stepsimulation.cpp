// Step-simulation smoothing: each move of a step mover is recorded, and the
// origin and angles sent to clients are interpolated between the recorded steps
// for the current tick. "sv_teststepsimulation" switches it per entity at its
// next move or move-type change.
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/stepsimulationdata.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/curves.h"
#include "ostrum1/mathlib/quaternionconversion.h"

#include <algorithm>

// Records a step mover's place before and after each move and works out positions in between for
// the network. StepSmoothingThink matches the record to the switch, shifts the samples, moves the
// entity and stamps the new sample with the tick the next move is due. The two Compute methods
// then blend by the current tick, and give up until the next move if the entity was changed by
// other means. A marked jump splits the blend in two.
ConVar step_spline("step_spline", "0");

namespace
{
// A move at this speed (squared, units/s) or faster is a jump, not smoothed.
constexpr float TELEPORT_SPEED_SQR = 4096.0f * 4096.0f;

StepSmoothingSample Sample(int tick, const Vector &origin, const QAngle &angles)
{
	StepSmoothingSample sample{tick, origin, Quaternion()};
	AnglesToQuaternion(angles, sample.m_qOrientation);
	return sample;
}

// The samples to blend between at the current tick and how far between them:
// the last move, or around a jump recorded inside it.
struct Blend
{
	const StepSmoothingSample *m_pFrom;
	const StepSmoothingSample *m_pTo;
	float m_flFraction;
};

float Fraction(int fromTick, int toTick, int tick)
{
	const int ticks = toTick - fromTick;
	// A span under one tick counts as finished, which also avoids dividing by zero. Otherwise
	// ticks 100 to 110 at tick 104 give 0.4, and a tick past the end is held at 1.
	if (ticks < 1)
		return 1.0f;
	return std::clamp(static_cast<float>(tick - fromTick) / static_cast<float>(ticks), 0.0f, 1.0f);
}

bool HasOlderStep(const StepSimulationData &step)
{
	return step.m_Older.m_nTick != 0 && step.m_Older.m_nTick < step.m_Old.m_nTick;
}

Blend ChooseBlend(const StepSimulationData &step, int tick)
{
	Blend blend{&step.m_Old, &step.m_Newest, Fraction(step.m_Old.m_nTick, step.m_Newest.m_nTick, tick)};
	// A jump counts only if it lies after the start of the last move. With the move from 100 to
	// 110 and a jump at 105, tick 103 is 0.6 of the way to the jump, and tick 107 is 0.4 of the
	// way from it to the end.
	if (!HasOlderStep(step) || step.m_Break.m_nTick <= step.m_Old.m_nTick)
		return blend;
	if (step.m_Break.m_nTick < tick)
		blend.m_pFrom = &step.m_Break;
	else
		blend.m_pTo = &step.m_Break;
	blend.m_flFraction = Fraction(blend.m_pFrom->m_nTick, blend.m_pTo->m_nTick, tick);
	return blend;
}
} // namespace

void CBaseEntity::SyncStepSimulationSwitch()
{
	SetSimulatedEveryTick(g_bStepSimulationTest);
	// Freeing the record when the switch is off makes the lookup in StepSmoothingThink return
	// null, which selects the plain move.
	const bool hasRecord = HasDataObjectKind(STEPSIMULATION);
	if (g_bStepSimulationTest && !hasRecord)
		MakeDataObject(STEPSIMULATION);
	else if (!g_bStepSimulationTest && hasRecord)
		FreeDataObject(STEPSIMULATION);
}

void CBaseEntity::StepSmoothingThink(float dt)
{
	SyncStepSimulationSwitch();
	auto *pStep = static_cast<StepSimulationData *>(GetDataObject(STEPSIMULATION));
	if (!pStep)
	{
		PhysicsStepAdvance(dt);
		PhysicsRunThink(THINK_RUN_BASE_ONLY);
		return;
	}

	// Each move turns smoothing on again, undoing a refusal by the Compute methods or by the jump
	// test below.
	pStep->m_bHasOrigin = true;
	pStep->m_bHasAngles = true;
	pStep->m_nSmoothedTick = -1;
	pStep->m_vecNetworkOrigin = Vector(0, 0, 0);
	pStep->m_angNetworkAngles = QAngle(0, 0, 0);
	// The order matters: the old sample is kept before it is overwritten, and the new one must be
	// taken before the entity moves.
	pStep->m_Older = pStep->m_Old;
	pStep->m_Old = Sample(CurrentTick(), GetStepOrigin(), GetStepAngles());

	PhysicsStepAdvance(dt);
	PhysicsRunThink(THINK_RUN_BASE_ONLY);
	if (CBaseAnimating *pAnimating = GetBaseAnimating())
		pAnimating->UpdateStepHeight();

	// A mover simulated on alternate ticks gets one more tick, which stretches the blend to match.
	const int dueTick = m_nNextThinkTick + (IsSimulatingOnAlternateTicks() ? 1 : 0);
	pStep->m_Newest = Sample(dueTick, GetStepOrigin(), GetStepAngles());
	pStep->m_angLatest = GetStepAngles();

	// The squared distance is divided by dt squared to compare speeds without a root: 500 units in
	// 0.1 s is 5000 units/s, above 4096, so clients are not shown a slide. A dt of zero skips the
	// test and its division.
	if (dt > 0.0f && (pStep->m_Newest.m_vecPos - pStep->m_Old.m_vecPos).LengthSqr() / (dt * dt) >= TELEPORT_SPEED_SQR)
	{
		pStep->m_bHasOrigin = false;
		pStep->m_bHasAngles = false;
	}
}

bool CBaseEntity::ComputeStepSimulationNetworkOrigin(StepSimulationData *pStep)
{
	if (!pStep || !pStep->m_bHasOrigin)
		return false;
	const int tick = CurrentTick();
	pStep->m_nSmoothedTick = tick;
	// The entity was moved after its step was recorded, so the samples no longer lead to where it
	// is. Smoothing stays off until the next move.
	if (GetStepOrigin() != pStep->m_Newest.m_vecPos)
	{
		pStep->m_bHasOrigin = false;
		return false;
	}
	// The spline needs the third, older sample and does not look at m_Break; only the straight
	// blend below splits at a jump.
	if (HasOlderStep(*pStep) && step_spline.GetBool())
	{
		HermiteSpline3(pStep->m_Older.m_vecPos, pStep->m_Old.m_vecPos, pStep->m_Newest.m_vecPos,
					   Fraction(pStep->m_Old.m_nTick, pStep->m_Newest.m_nTick, tick), pStep->m_vecNetworkOrigin);
		return true;
	}
	const Blend blend = ChooseBlend(*pStep, tick);
	pStep->m_vecNetworkOrigin =
		blend.m_pFrom->m_vecPos + (blend.m_pTo->m_vecPos - blend.m_pFrom->m_vecPos) * blend.m_flFraction;
	return true;
}

bool CBaseEntity::ComputeStepSimulationNetworkAngles(StepSimulationData *pStep)
{
	if (!pStep || !pStep->m_bHasAngles)
		return false;
	const int tick = CurrentTick();
	pStep->m_nSmoothedTick = tick;
	// Compared with the stored angles, since turning the quaternion back into angles need not give
	// exactly the same numbers.
	if (GetStepAngles() != pStep->m_angLatest)
	{
		pStep->m_bHasAngles = false;
		return false;
	}
	Quaternion orientation;
	if (HasOlderStep(*pStep) && step_spline.GetBool())
	{
		QuaternionHermite(pStep->m_Older.m_qOrientation, pStep->m_Old.m_qOrientation, pStep->m_Newest.m_qOrientation,
						  Fraction(pStep->m_Old.m_nTick, pStep->m_Newest.m_nTick, tick), orientation);
	}
	else
	{
		const Blend blend = ChooseBlend(*pStep, tick);
		QuaternionBlend(blend.m_pFrom->m_qOrientation, blend.m_pTo->m_qOrientation, blend.m_flFraction, orientation);
	}
	QuaternionToAngles(orientation, pStep->m_angNetworkAngles);
	return true;
}

bool CBaseEntity::MarkStepDiscontinuity(float time, const Vector &origin, const QAngle &angles)
{
	if (m_MoveType != MOVETYPE_STEP)
		return false;
	auto *pStep = static_cast<StepSimulationData *>(GetDataObject(STEPSIMULATION));
	if (!pStep)
		return false;
	// Replaces any earlier mark, so only the latest jump is kept. ChooseBlend ignores it if its
	// tick is not after the start of the last move.
	pStep->m_Break = Sample(TimeToTicks(time), origin, angles);
	return true;
}

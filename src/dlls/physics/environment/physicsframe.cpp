/*
 * Advances the physics world once per frame and carries the results back to the entities. The
 * frame's delta becomes a bounded step, the environment simulates it, awake objects update their
 * owners, and then the shadows follow. Touch events are buffered from before the step until that
 * work is done, and only then are the queues run. The smoothed timing report lives in one static
 * record shared between frames.
 */
#include "dlls/physics/environment/physicsframe.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/environment/physicsconvars.h"
#include "dlls/physics/environment/shadowentities.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <alloca.h>

namespace
{
constexpr float PHYSFRAME_MAX_STEP = 0.1f;

struct PhysStepReport_t
{
	float m_flAverage = 0.0f;
	int m_nLastCount = 0;
};

PhysStepReport_t &StepReport()
{
	static PhysStepReport_t s_Report;
	return s_Report;
}

float EngineClock()
{
	return g_pEngineServer ? g_pEngineServer->Time() : 0.0f;
}

// Every awake object owned by an entity marks the entity's surrounding box
// dirty when its physics may change it, and hands its placement back.
int UpdateActiveObjects()
{
	const int count = physenv->GetActiveObjectCount();
	if (count <= 0)
		return 0;
	auto **ppObjects = static_cast<IPhysicsObject **>(alloca(sizeof(IPhysicsObject *) * count));
	physenv->GetActiveObjects(ppObjects);
	for (int i = 0; i < count; ++i)
	{
		// Objects without an owning entity have nothing to update, though they still count in the
		// returned total.
		CBaseEntity *pEntity = EntityOfObject(ppObjects[i]);
		if (!pEntity)
			continue;
		if (pEntity->CollisionProp()->PhysicsDirtiesSurroundingBox())
			pEntity->CollisionProp()->MarkSurroundingBoundsDirty();
		pEntity->PhysicsObjectUpdate(ppObjects[i]);
	}
	return count;
}

void ReportStep(float flStart, int count)
{
	PhysStepReport_t &report = StepReport();
	const float elapsed = std::max(EngineClock() - flStart, 0.0f);
	// A fifth of the new time is mixed in: an average of 2 ms and a step of 7 ms give 3 ms.
	report.m_flAverage = report.m_flAverage * 0.8f + elapsed * 0.2f;
	// Also prints the first step with no awake objects, then stays quiet until one wakes.
	if (report.m_nLastCount || count)
		Msg("Physics: %3d objects, %4.1fms / AVG: %4.1fms\n", count, elapsed * 1000.0f, report.m_flAverage * 1000.0f);
	report.m_nLastCount = count;
}
} // namespace

float PhysStepSeconds(float delta, float timescale, bool &bReset)
{
	bReset = delta > 1.0f || delta < 0.0f;
	// With a scale of 2, a delta of 0.03 gives 0.06, while 0.5 is cut to 0.1 and stays there after
	// scaling.
	const float clamped = bReset ? 0.0f : std::min(delta, PHYSFRAME_MAX_STEP);
	return std::clamp(clamped * timescale, 0.0f, PHYSFRAME_MAX_STEP);
}

void PhysFrame(float delta)
{
	if (!physenv || PhysicsGameSystem().IsPaused())
		return;
	bool bReset = false;
	const float step = PhysStepSeconds(delta, phys_timescale.GetFloat(), bReset);
	if (bReset)
		Msg("Reset physics clock\n");
	const bool bReport = phys_speeds.GetBool();
	const float flStart = bReport ? EngineClock() : 0.0f;

	CCollisionEvent &events = PhysCollisionEvents();
	events.SetBufferTouchEvents(true);
	physenv->Simulate(step);
	const int count = UpdateActiveObjects();
	PhysUpdateShadowEntities();
	if (bReport)
		ReportStep(flStart, count);
	// Buffering ends before the queues run, so they are handled outside the buffered stretch.
	events.SetBufferTouchEvents(false);
	events.RunQueuesAfterStep();
}

void PhysResetStepReport()
{
	StepReport().m_flAverage = 0.0f;
}

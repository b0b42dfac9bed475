// The physics console commands: reports on the awake objects, an entity's
// object, the cost of each awake entity's step, the surface at the cursor, and
// the air's density. Timing the steps advances the world and puts every awake
// object to sleep, so only the server itself or the listen server's host may.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/commandargs.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
constexpr float PHYSDEBUG_TRACE_LENGTH = 16384.0f;
constexpr unsigned int PHYSDEBUG_TRACE_MASK = 0x600400B;
constexpr float PHYSDEBUG_BUDGET_STEP = 0.015f;

// The trace from the commanding player's eyes along its view; false without a player.
bool TraceFromCommandingPlayer(traceresult_t &trace)
{
	// The player whose command is being run; a command without one, such as one from the server
	// console, traces nothing.
	CBasePlayer *pPlayer = UTIL_GetCommandClient();
	if (!pPlayer)
		return false;
	Vector forward;
	pPlayer->EyeVectors(&forward);
	const Vector start = pPlayer->EyePosition();
	// The player is passed as the entity to ignore, since the trace starts inside its own body.
	UTIL_TraceLine(start, start + forward * PHYSDEBUG_TRACE_LENGTH, PHYSDEBUG_TRACE_MASK, pPlayer, 0, &trace);
	return true;
}

// Runs the callback for every entity the argument names (by name or class),
// or for the entity under the commanding player's view.
void ForEachPickedEntity(const std::function<void(CBaseEntity *)> &callback)
{
	// The count includes the command's own name, so more than 1 means an argument was typed.
	if (ArgCount() > 1)
	{
		// Each search resumes from the entity just handled, so the callback must not delete the
		// entity it is given.
		for (CBaseEntity *pEntity = gEntList.FindEntityGeneric(nullptr, Arg(1)); pEntity;
			 pEntity = gEntList.FindEntityGeneric(pEntity, Arg(1)))
			callback(pEntity);
		// A name that matches nothing ends here too; the view is used only when no argument was
		// given.
		return;
	}
	traceresult_t trace;
	// A fraction of 1 means the trace ran its full length without a hit, so its entity counts only
	// if the trace began inside something solid.
	if (TraceFromCommandingPlayer(trace) && trace.m_pEntity &&
		(trace.m_flFraction < 1.0f || trace.m_bStartSolid || trace.m_bAllSolid))
		callback(trace.m_pEntity);
}

void CC_PhysicsHighlightActive()
{
	// The bits are only ever added, so running the command again leaves the overlays on. An entity
	// with several awake objects is visited once for each, which changes nothing here.
	PhysForEachActiveEntity(
		[](CBaseEntity *pEntity) { pEntity->m_debugOverlays |= OVERLAY_PIVOT_BIT | OVERLAY_ABSBOX_BIT; });
}

void CC_PhysicsReportActive()
{
	// The walk goes by object, so an entity with three awake objects is printed three times.
	PhysForEachActiveEntity([](CBaseEntity *pEntity) { Msg("%s\n", pEntity->GetClassname()); });
}

void CC_PhysicsDebugEntity()
{
	ForEachPickedEntity([](CBaseEntity *pEntity) {
		Msg("Entity %s (%s) %s\n", pEntity->GetClassname(), pEntity->GetDebugName(),
			CurrentTime() <= pEntity->m_flNavIgnoreUntilTime ? "NAV IGNORE" : "");
		// Reports the single object the entity returns as its own, not its whole object list.
		// Static is tested before motion, so a static object never reads as "motion disabled".
		if (const IPhysicsObject *pObject = pEntity->GetPhysicsObject())
			Msg("  mass %.2f kg, %s, %s, game flags 0x%04x, callback flags 0x%04x\n", pObject->GetMass(),
				pObject->IsStatic() ? "static" : (pObject->IsMotionEnabled() ? "moving" : "motion disabled"),
				pObject->IsAsleep() ? "asleep" : "awake", pObject->GetGameFlags(), pObject->GetCallbackFlags());
	});
}

void CC_PhysicsSelect()
{
	ForEachPickedEntity([](CBaseEntity *pEntity) {
		// The exclusive or flips the one bit and keeps the others: a second run on the same entity
		// deselects it, and a name shared by several entities flips each of them on its own.
		if (IPhysicsObject *pObject = pEntity->GetPhysicsObject())
			pObject->SetCallbackFlags(pObject->GetCallbackFlags() ^ PHYSCALLBACKFLAG_DEBUG_SELECTED);
	});
}

void PutEntityToSleep(CBaseEntity *pEntity)
{
	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS);
	// The first slot is filled only when the list is not empty, so the count is tested before it
	// is read.
	if (count > 0)
		PhysForceEntityToSleep(pEntity, objects[0]);
}

// Advances the world by one fixed step and returns the seconds it took by the engine's clock, or 0
// without an engine. The caller must have checked that the environment exists.
float TimedStep()
{
	const float start = g_pEngineServer ? g_pEngineServer->Time() : 0.0f;
	physenv->Simulate(PHYSDEBUG_BUDGET_STEP);
	return (g_pEngineServer ? g_pEngineServer->Time() : 0.0f) - start;
}

// Finds each entity's cost by elimination: one step is timed with everything awake, then the
// entities are put to sleep one after another with a step timed after each, and the drop from the
// step before is the cost. With steps of 4, 3 and 2.5 ms, the first entity cost 1 ms and the
// second 0.5 ms, shown as 66.667% and 33.333% of 1.5 ms.
void CC_PhysicsBudget()
{
	if (!UTIL_IsCommandFromServerAdmin())
		return;
	std::vector<CBaseEntity *> owners;
	PhysForEachActiveEntity([&owners](CBaseEntity *pEntity) {
		// An entity may own several awake objects, but it is put to sleep as a whole, so it may
		// stand in the list only once.
		if (std::find(owners.begin(), owners.end(), pEntity) == owners.end())
			owners.push_back(pEntity);
	});
	// Leaves before buffering is switched on; a return after that point would have to switch it
	// off again.
	if (owners.empty() || !physenv)
		return;
	PhysCollisionEvents().SetBufferTouchEvents(true);
	// The baseline, with every owner still awake.
	float previous = TimedStep();
	std::vector<float> costs;
	float total = 0.0f;
	for (size_t i = 0; i < owners.size(); ++i)
	{
		// The step just taken may have woken the owners already put to sleep.
		for (size_t asleep = 0; asleep <= i; ++asleep)
			PutEntityToSleep(owners[asleep]);
		const float duration = TimedStep();
		// Timings are noisy, and a step may take longer than the one before. The lower bound turns
		// such a negative cost into 0.01 ms, the upper one keeps a stall from counting as more
		// than a second.
		costs.push_back(std::clamp(previous - duration, 0.00001f, 1.0f));
		total += costs.back();
		previous = duration;
	}
	// Keeps the shares meaningful when hardly anything was measured: a lone entity at the 0.01 ms
	// minimum shows as 1% of 1 ms, not as 100%.
	total = std::max(total, 0.001f);
	for (size_t i = 0; i < owners.size(); ++i)
	{
		const Vector &origin = owners[i]->GetAbsOrigin();
		Msg("%s (%s): %.3fms (%.3f%%) @ (%f, %f, %f)\n", owners[i]->GetClassname(), owners[i]->GetDebugName(),
			costs[i] * 1000.0f, costs[i] / total * 100.0f, origin.x, origin.y, origin.z);
	}
	PhysCollisionEvents().SetBufferTouchEvents(false);
}

void CC_SurfaceProp()
{
	traceresult_t trace;
	// Stricter than the entity picker: a trace that starts in solid but has a fraction of 1 is not
	// reported.
	if (!TraceFromCommandingPlayer(trace) || trace.m_flFraction >= 1.0f || !trace.m_pEntity)
		return;
	const char *pszSurface = g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetPropName(trace.m_nSurfaceProps) : nullptr;
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(trace.m_pEntity->GetModelIndex()) : nullptr;
	Msg("Hit surface \"%s\" (entity %s, model \"%s\" %s), texture \"%s\"\n", pszSurface ? pszSurface : "",
		trace.m_pEntity->GetClassname(), pModel ? g_pModelInfo->GetModelName(pModel) : "", pModel ? "Opaque. " : "",
		trace.m_pszSurfaceName ? trace.m_pszSurfaceName : "");
}

void CC_AirDensity()
{
	if (!physenv)
		return;
	// Without a value the command shows its usage and the current density and changes nothing.
	if (ArgCount() < 2)
	{
		Msg("air_density <value>\nCurrent air density is %.2f\n", physenv->GetAirDensity());
		return;
	}
	// Text that is not a number converts to 0 and is set as a density of 0.
	physenv->SetAirDensity(static_cast<float>(atof(Arg(1))));
}
} // namespace

ConCommand physics_highlight_active("physics_highlight_active", CC_PhysicsHighlightActive,
									"Turns on the absbox for all active physics objects");
ConCommand physics_report_active("physics_report_active", CC_PhysicsReportActive, "Lists all active physics objects");
ConCommand physics_debug_entity("physics_debug_entity", CC_PhysicsDebugEntity, "Dumps debug info for an entity");
ConCommand physics_select("physics_select", CC_PhysicsSelect, "Dumps debug info for an entity");
ConCommand physics_budget("physics_budget", CC_PhysicsBudget, "Times the cost of each active object");
ConCommand surfaceprop("surfaceprop", CC_SurfaceProp, "Reports the surface properties at the cursor", FCVAR_CHEAT);
ConCommand air_density("air_density", CC_AirDensity, "Changes the density of air for drag computations.", FCVAR_CHEAT);

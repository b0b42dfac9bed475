// "kdtree_test": times 2500 traces or partition queries from the local player
// toward a fixed shell of points and prints the profiler's report. The points
// are placed around the player on the first run and kept for the library's
// lifetime, so later runs from elsewhere measure the same work.
#include "dlls/entities/testentities/testcommandargs.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
constexpr int NUM_KDTREE_TESTS = 2500;
constexpr float KDTREE_SHELL_RADIUS = 1024.0f;
constexpr int MAX_QUERY_ENTITIES = 1024;
constexpr unsigned int MASK_LINE = 0x400B;

// The values are the numbers typed after the command's name, as its usage line lists them, so
// reordering them changes which test a typed number runs.
enum KdTreeMode
{
	KDTREE_LINE_TRACES = 0,
	KDTREE_HULL_TRACES,
	KDTREE_BOX_QUERIES,
	KDTREE_SPHERE_QUERIES,
};

std::array<Vector, NUM_KDTREE_TESTS> g_Points;
bool g_bPointsBuilt = false;

// Directions spread by stepping three accumulators through large strides
// folded into their ranges; each point lies on the shell around the origin.
void BuildPoints(const Vector &origin)
{
	float r = 0.0f;
	float theta = 0.0f;
	float phi = 0.0f;
	for (Vector &point : g_Points)
	{
		// Each stride is far larger than the range it is folded into, so the remainders jump
		// about: from 0 the radius becomes 95.5 (307807.5 less 2404 times 128) and the next step
		// gives 63. The radius stays below 128, theta below two pi and phi below pi.
		r = std::fabs(std::fmod(r + 307807.5f, 128.0f));
		theta = std::fabs(std::fmod(theta + 191900.0f, 2.0f * std::numbers::pi_v<float>));
		phi = std::fabs(std::fmod(phi + 4994975.0f, std::numbers::pi_v<float>));
		Vector spread(r * std::sin(phi) * std::cos(theta), r * std::sin(phi) * std::sin(theta), r * std::cos(phi));
		Vector direction = spread - origin;
		VectorNormalize(direction);
		// Normalizing has dropped the spread's length, so the point's distance from the origin
		// comes from the shell radius alone.
		point = origin + direction * KDTREE_SHELL_RADIUS;
	}
	g_bPointsBuilt = true;
}

int QueryCount(KdTreeMode mode, const Vector &origin, const Vector &point)
{
	CBaseEntity *list[MAX_QUERY_ENTITIES];
	CFlaggedEntitiesEnum found(list, MAX_QUERY_ENTITIES, 0);
	if (mode == KDTREE_BOX_QUERIES)
	{
		// The point can lie on either side of the player on each axis, so the corners are sorted
		// per axis: x values of 100 and -924 give mins.x -924 and maxs.x 100.
		Vector mins(std::min(origin.x, point.x), std::min(origin.y, point.y), std::min(origin.z, point.z));
		Vector maxs(std::max(origin.x, point.x), std::max(origin.y, point.y), std::max(origin.z, point.z));
		return UTIL_EntitiesInBox(mins, maxs, &found);
	}
	// The sphere is centred on the player, not midway: a point 1024 units off gives a radius of
	// 512.
	return UTIL_EntitiesInSphere(origin, 0.5f * (point - origin).Length(), &found);
}

void RunTests(int mode, CBasePlayer *pPlayer, const Vector &origin)
{
	// The scope closes when this function returns, before the caller stops the profiler, so the
	// whole run is measured.
	PROFILE_SCOPE("TraceTotal");
	traceresult_t trace;
	switch (mode)
	{
	case KDTREE_LINE_TRACES:
		for (const Vector &point : g_Points)
			UTIL_TraceLine(origin, point, MASK_LINE, nullptr, 0, &trace);
		break;
	case KDTREE_HULL_TRACES:
	{
		const ViewVectors &view = GameViewVectors();
		for (const Vector &point : g_Points)
			UTIL_TraceHull(origin, point, view.m_vHullMin, view.m_vHullMax, MASK_MOVE_SOLID, pPlayer, 0, &trace);
		break;
	}
	case KDTREE_BOX_QUERIES:
	case KDTREE_SPHERE_QUERIES:
	{
		// Summed over all 2500 queries: an entity that several of them find is counted each time.
		int count = 0;
		for (const Vector &point : g_Points)
			count += QueryCount(static_cast<KdTreeMode>(mode), origin, point);
		Msg("Count = %d\n", count);
		break;
	}
	// A number outside 0 to 3 parses but matches no test, so nothing runs and the report is still
	// printed.
	default:
		break;
	}
}

void KdTreeTestCommand()
{
	int mode = KDTREE_LINE_TRACES;
	if (TestCommandArgCount() >= 2 && !ParseTestInt(TestCommandArg(1), mode))
	{
		Msg("kdtree_test [mode]: 0 line traces, 1 hull traces, 2 box queries, 3 sphere queries\n");
		return;
	}
	Msg("Testing kd-tree entity queries.");
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	const Vector origin = pPlayer->GetAbsOrigin();
	// Done before the profiler starts, which keeps the cost of making the points out of the
	// figures.
	if (!g_bPointsBuilt)
		BuildPoints(origin);

	g_VProfCurrentProfile.Start();
	g_VProfCurrentProfile.Reset();
	RunTests(mode, pPlayer, origin);
	g_VProfCurrentProfile.Stop();
	g_VProfCurrentProfile.OutputReport();
}
} // namespace

ConCommand kdtree_test("kdtree_test", KdTreeTestCommand, "Tests spatial partition for entities queries.",
					   FCVAR_CHEAT);

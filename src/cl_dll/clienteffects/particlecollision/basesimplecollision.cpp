/*
 * Replaces most world traces of moving particles by tests against a few remembered planes. Setup
 * sends a probe out along each axis; TestForPlane follows it to its first hit, and ConsiderPlane
 * stores that hit's plane if it is new and there is room. TraceLine then reads the stored planes
 * in slot order, so the probing order decides which plane wins when a segment crosses several.
 * Setup adds to what is stored; ForgetPlanes has to run first for a fresh start.
 */
#include "cl_dll/clienteffects/particlecollision/basesimplecollision.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iqdebugoverlay.h"

namespace
{
// Particles collide with every collision group.
constexpr int PARTICLE_COLLISION_GROUP = 0;
// The probe's path: steps of a quarter second, eight of them.
constexpr float PROBE_STEP_SECONDS = 0.25f;
// With quarter-second steps a probe covers the first two seconds of flight.
constexpr int PROBE_STEPS = 8;
// How long a drawn probe segment stays.
constexpr float PROBE_OVERLAY_SECONDS = 5.0f;
// Distances within this of a plane count as on it.
constexpr float PLANE_EPSILON = 0.01f;
// Marks a slot holding no plane.
constexpr float UNUSED_PLANE_DIST = -1.0f;

// The point after t seconds of a throw. At speed 100 along +x with gravity 800, t = 0.25 gives 25
// units forward and 25 down.
Vector ProbePoint(const Vector &origin, const Vector &direction, float speed, float gravity, float t)
{
	return origin + direction * (speed * t) - Vector(0.0f, 0.0f, 0.5f * gravity * t * t);
}

// Compares exactly, so two nearly equal planes take two slots.
bool SamePlane(const ClipPlane &a, const ClipPlane &b)
{
	return a.m_vecNormal == b.m_vecNormal && a.m_flDist == b.m_flDist;
}
} // namespace

void TraceParticleSegment(const Vector &start, const Vector &end, unsigned int contentsMask, traceresult_t &trace)
{
	CClientTraceFilterSimple filter(nullptr, PARTICLE_COLLISION_GROUP);
	ClientTraceLine(start, end, contentsMask, &filter, trace);
}

CBaseSimpleCollision::CBaseSimpleCollision()
{
	ForgetPlanes();
}

void CBaseSimpleCollision::ForgetPlanes()
{
	for (ClipPlane &plane : m_Planes)
	{
		plane = ClipPlane();
		plane.m_flDist = UNUSED_PLANE_DIST;
	}
	m_nPlanes = 0;
}

void CBaseSimpleCollision::Setup(const Vector &origin, float speed, float gravity)
{
	const Vector directions[] = {Vector(1, 0, 0),  Vector(-1, 0, 0), Vector(0, 1, 0),
								 Vector(0, -1, 0), Vector(0, 0, 1),	 Vector(0, 0, -1)};
	for (const Vector &direction : directions)
		TestForPlane(origin, direction, speed, gravity);
}

void CBaseSimpleCollision::TestForPlane(const Vector &origin, const Vector &direction, float speed, float gravity)
{
	const bool bVisualize = VisualizeTraces() && g_pDebugOverlay;
	Vector from = origin;
	for (int step = 1; step <= PROBE_STEPS; ++step)
	{
		const Vector to = ProbePoint(origin, direction, speed, gravity, PROBE_STEP_SECONDS * static_cast<float>(step));
		traceresult_t trace;
		TraceParticleSegment(from, to, PARTICLE_COLLISION_MASK, trace);
		if (bVisualize)
			g_pDebugOverlay->AddLineOverlay(from, to, 255, 0, 0, false, PROBE_OVERLAY_SECONDS);
		if (trace.m_flFraction < 1.0f)
		{
			ConsiderPlane(trace);
			return;
		}
		from = to;
	}
}

void CBaseSimpleCollision::ConsiderPlane(const traceresult_t &trace)
{
	if (m_nPlanes >= MAX_PLANES)
		return;
	for (int i = 0; i < m_nPlanes; ++i)
	{
		if (SamePlane(m_Planes[i], trace.m_Plane))
			return;
	}
	m_Planes[m_nPlanes++] = trace.m_Plane;
}

void CBaseSimpleCollision::TraceLine(const Vector &start, const Vector &end, traceresult_t &trace,
									 bool bSkipWorldTrace)
{
	for (int i = 0; i < m_nPlanes; ++i)
	{
		const ClipPlane &plane = m_Planes[i];
		// Signed distances to the plane, positive on the side its normal points to.
		const float d1 = DotProduct(plane.m_vecNormal, start) - plane.m_flDist;
		const float d2 = DotProduct(plane.m_vecNormal, end) - plane.m_flDist;
		// Skips a start behind the plane and a segment whose ends are both in front or both not.
		// The ends left differ in distance, so the division below is never by zero.
		if (d1 < -PLANE_EPSILON || (d1 > PLANE_EPSILON) == (d2 > PLANE_EPSILON))
			continue;
		// For distances 10 and -10 this is 0.5, and the stored fraction becomes 0.49.
		const float fraction = d1 / (d1 - d2);
		trace.m_vecEndPos = start + (end - start) * fraction;
		trace.m_flFraction = fraction - PLANE_EPSILON;
		trace.m_Plane = plane;
		// An end that only reaches the plane gives a fraction of 1 or more, and the plane result
		// then stands without a world trace.
		if (!bSkipWorldTrace && fraction < 1.0f)
			TraceParticleSegment(start, end, PARTICLE_COLLISION_MASK, trace);
		return;
	}
	trace = traceresult_t();
	trace.m_flFraction = 1.0f;
}

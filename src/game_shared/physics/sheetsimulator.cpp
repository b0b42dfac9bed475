/*
 * Moves a grid of point masses on springs and holds them against world planes found by traces.
 * After Init the owner adds springs, rest offsets and gravity particles, sets the transform and
 * the schedule, and then calls Think repeatedly. Think alternates between a pass of traces from
 * the origin to the rest points, spread over several calls, and a simulated step; after the last
 * step it settles the particles and answers true. Particles and rest points share their numbering,
 * so the plane found for rest point i serves particle i and its grid neighbours.
 */
#include "game_shared/physics/sheetsimulator.h"

#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <limits>

SheetSimulator::SheetSimulator(void *pOwner, SheetTraceFunc_t pfnTrace) : m_pOwner(pOwner), m_pfnTrace(pfnTrace)
{
}

void SheetSimulator::Init(int width, int height, int collisionPointCount)
{
	m_nWidth = std::max(width, 0);
	m_nHeight = std::max(height, 0);
	m_Particles.assign(static_cast<size_t>(m_nWidth) * m_nHeight, Particle());
	m_nCollisionPointCount = std::max(collisionPointCount, 0);
	m_RestOffsets.assign(m_nCollisionPointCount, Vector(0.0f, 0.0f, 0.0f));
	m_RestPositions.assign(m_nCollisionPointCount, Vector(0.0f, 0.0f, 0.0f));
	m_CollisionPlanes.assign(m_nCollisionPointCount, CollisionPlane());
	// No plane counts until TestCollision has marked it, so the default planes are not collided
	// with.
	m_PlaneValid.assign(m_nCollisionPointCount, 0);
	m_vecOrigin.Init();
	m_angAngles.Init();
}

void SheetSimulator::AddSpring(int particle, int otherParticle, float restLength)
{
	m_Springs.push_back({particle, otherParticle, restLength});
}

void SheetSimulator::AddFixedPointSpring(int restPoint, int particle, float restLength)
{
	// The complement is negative for every valid rest point (0 becomes -1, 3 becomes -4), so
	// ApplySpringForce can tell rest point 0 from particle 0 by the sign.
	m_Springs.push_back({particle, ~restPoint, restLength});
}

void SheetSimulator::AddGravityParticle(int particle)
{
	m_GravityParticles.push_back(particle);
}

void SheetSimulator::SetTraceBox(const Vector &mins, const Vector &maxs)
{
	m_vecTraceMins = mins;
	m_vecTraceMaxs = maxs;
}

// The offset reaches m_RestPositions at the next ComputeRestPositions, through SetPosition or the
// sub-stepped Simulate.
void SheetSimulator::SetRestOffset(int restPoint, const Vector &offset)
{
	if (restPoint >= 0 && restPoint < m_nCollisionPointCount)
		m_RestOffsets[restPoint] = offset;
}

bool SheetSimulator::GetCollisionPlane(int restPoint, Vector &normal, float &distance, unsigned char &kind) const
{
	if (restPoint < 0 || restPoint >= m_nCollisionPointCount || !m_PlaneValid[restPoint])
		return false;
	normal = m_CollisionPlanes[restPoint].m_vecNormal;
	distance = m_CollisionPlanes[restPoint].m_flDistance;
	kind = m_CollisionPlanes[restPoint].m_nKind;
	return true;
}

void SheetSimulator::SetPosition(const Vector &origin, const QAngle &angles)
{
	// The limit is a squared length, so a jump of about 31.6 units is enough. Smaller moves leave
	// the particles where they are, and the springs to the rest points draw them along.
	if ((origin - m_vecOrigin).LengthSqr() > TELEPORT_DISTANCE_SQR)
	{
		for (Particle &particle : m_Particles)
		{
			particle.m_vecPosition = origin;
			particle.m_vecVelocity.Init();
		}
	}
	m_vecOrigin = origin;
	m_angAngles = angles;
	ComputeRestPositions();
}

void SheetSimulator::ComputeRestPositions()
{
	Vector forward;
	Vector right;
	Vector up;
	AnglesToVectors(m_angAngles, &forward, &right, &up);
	for (int i = 0; i < m_nCollisionPointCount; ++i)
	{
		const Vector &offset = m_RestOffsets[i];
		// The shift is added in world axes; only the offset turns with the angles.
		m_RestPositions[i] = m_vecOrigin + m_vecShift + right * offset.x + forward * offset.y + up * offset.z;
	}
}

// A damped spring along the line between its ends. With rest length 10, length 12, constant 5,
// damping 1 and the ends parting at speed 2, the force is -(2 * 1 + 5 * 2) = -12, which pulls the
// particle toward the other end.
void SheetSimulator::ApplySpringForce(const Spring &spring)
{
	Particle &particle = m_Particles[spring.m_nParticle];
	Vector delta;
	Vector relativeVelocity;
	float constant;
	Particle *pOther = nullptr;
	if (spring.m_nOther >= 0)
	{
		pOther = &m_Particles[spring.m_nOther];
		delta = particle.m_vecPosition - pOther->m_vecPosition;
		relativeVelocity = particle.m_vecVelocity - pOther->m_vecVelocity;
		constant = m_flPointSpringConstant;
	}
	else
	{
		delta = particle.m_vecPosition - m_RestPositions[~spring.m_nOther];
		relativeVelocity = particle.m_vecVelocity;
		constant = m_flFixedSpringConstant;
	}
	const float length = delta.Length();
	// Ends that coincide give no direction, and dividing by the length would fail.
	if (length < 1e-6f)
		return;
	const Vector direction = delta / length;
	const float force = -(DotProduct(relativeVelocity, direction) * m_flSpringDamping +
						  constant * (length - spring.m_flRestLength));
	particle.m_vecForce += direction * force;
	// The other particle takes the opposite force; a rest point takes none, as it moves only with
	// the transform.
	if (pOther)
		pOther->m_vecForce -= direction * force;
}

void SheetSimulator::ComputeForces()
{
	for (const Spring &spring : m_Springs)
		ApplySpringForce(spring);
	// Scaling by mass cancels the division by mass in Simulate, so the fall is the same for any
	// mass.
	for (int index : m_GravityParticles)
		m_Particles[index].m_vecForce.z -= m_flGravity * m_Particles[index].m_flMass;
	for (Particle &particle : m_Particles)
	{
		if (particle.m_nCollisionPlane >= 0)
		{
			const Vector &normal = m_CollisionPlanes[particle.m_nCollisionPlane].m_vecNormal;
			// A negative product means the force presses into the plane. That part alone is
			// removed, so the particle can still slide along the plane or leave it; this must
			// follow the spring and gravity forces to catch them.
			const float into = DotProduct(particle.m_vecForce, normal);
			if (into < 0.0f)
				particle.m_vecForce -= normal * into;
		}
		particle.m_vecForce -= particle.m_vecVelocity * m_flViscousDrag;
	}
}

void SheetSimulator::EnforceCollisionConstraints()
{
	for (Particle &particle : m_Particles)
	{
		if (particle.m_nCollisionPlane < 0)
			continue;
		// Draws the particle back along its line from the origin: at fraction 0.8, one 50 units
		// out ends 40 units out.
		particle.m_vecPosition =
			m_vecOrigin + (particle.m_vecPosition - m_vecOrigin) * particle.m_flCollisionFraction;
		const Vector &normal = m_CollisionPlanes[particle.m_nCollisionPlane].m_vecNormal;
		const float into = DotProduct(particle.m_vecVelocity, normal);
		if (into < 0.0f)
			particle.m_vecVelocity -= normal * into;
	}
}

void SheetSimulator::Simulate(float dt)
{
	// Forces are accumulated with += and -=, so the last step's must be cleared first.
	for (Particle &particle : m_Particles)
		particle.m_vecForce.Init();
	ComputeForces();
	for (Particle &particle : m_Particles)
	{
		// The position advances with the velocity from before this step's forces.
		particle.m_vecPosition += particle.m_vecVelocity * dt;
		particle.m_vecVelocity += particle.m_vecForce * (dt / particle.m_flMass);
		const float speed = particle.m_vecVelocity.Length();
		if (speed > MAX_PARTICLE_SPEED)
			particle.m_vecVelocity *= MAX_PARTICLE_SPEED / speed;
	}
	EnforceCollisionConstraints();
}

void SheetSimulator::Simulate(float dt, int subSteps)
{
	ComputeRestPositions();
	if (subSteps <= 0)
		return;
	for (int step = 0; step < subSteps; ++step)
	{
		// Chosen anew for each sub-step, because the particles have moved and another plane may
		// now be the nearest.
		DetermineBestCollisionPlanes(true);
		Simulate(dt / subSteps);
	}
}

bool SheetSimulator::LineFractionToPlane(const Vector &point, const CollisionPlane &plane, float &fraction) const
{
	const float along = DotProduct(plane.m_vecNormal, point - m_vecOrigin);
	if (along == 0.0f)
		return false;
	// Solves for the point of the line that lies on the plane. With the origin at height 0, an
	// upward normal, plane distance -20 and the point at height -40, this is -20 / -40 = 0.5. A
	// plane behind the origin gives a negative fraction, which the caller rejects.
	fraction = (plane.m_flDistance - DotProduct(plane.m_vecNormal, m_vecOrigin)) / along;
	return true;
}

void SheetSimulator::DetermineBestCollisionPlanes(bool limitToLine)
{
	for (int y = 0; y < m_nHeight; ++y)
	{
		for (int x = 0; x < m_nWidth; ++x)
		{
			Particle &particle = m_Particles[x + y * m_nWidth];
			// Neighbours past the grid's edge become -1, so that a row's end does not wrap to the
			// next row.
			const int candidates[] = {x + y * m_nWidth, x > 0 ? x - 1 + y * m_nWidth : -1,
									  x + 1 < m_nWidth ? x + 1 + y * m_nWidth : -1,
									  y > 0 ? x + (y - 1) * m_nWidth : -1,
									  y + 1 < m_nHeight ? x + (y + 1) * m_nWidth : -1};
			float best = std::numeric_limits<float>::infinity();
			int bestPlane = -1;
			for (int plane : candidates)
			{
				// There may be fewer rest points than particles, so a grid index need not have a
				// plane.
				if (plane < 0 || plane >= m_nCollisionPointCount || !m_PlaneValid[plane])
					continue;
				float fraction;
				if (!LineFractionToPlane(particle.m_vecPosition, m_CollisionPlanes[plane], fraction))
					continue;
				// A fraction above 1 means the particle has not reached the plane yet.
				if (fraction >= 0.0f && (!limitToLine || fraction <= 1.0f) && fraction < best)
				{
					best = fraction;
					bestPlane = plane;
				}
			}
			particle.m_nCollisionPlane = bestPlane;
			particle.m_flCollisionFraction = best;
		}
	}
}

float SheetSimulator::CollisionPlaneOffset() const
{
	if (m_bFirstPass || m_nTotalTestPasses <= 1)
		return COLLISION_PLANE_OFFSET;
	// Planes sink toward the real surface pass by pass: with 4 passes the offsets are 6, 4, 2 and
	// 0. The guard above also keeps a single pass from dividing by zero.
	return static_cast<float>(m_nRemainingTestPasses - 1) / static_cast<float>(m_nTotalTestPasses - 1) *
		   COLLISION_PLANE_OFFSET;
}

void SheetSimulator::TestCollision(int restPoint, float offset)
{
	const Vector &rest = m_RestPositions[restPoint];
	traceresult_t trace{};
	// Counts as a miss if no trace function is set.
	trace.m_flFraction = 1.0f;
	if (m_pfnTrace)
		m_pfnTrace(m_vecOrigin, rest, m_vecTraceMins, m_vecTraceMaxs, COLLISION_CONTENTS_MASK, m_nTraceValue, &trace);
	CollisionPlane &plane = m_CollisionPlanes[restPoint];
	const bool hasParticle = restPoint < PointCount();
	if (trace.m_bStartSolid || trace.m_bAllSolid)
	{
		// A trace begun in solid has no usable surface, so a plane facing the origin is made up,
		// lying offset units from the origin on the rest point's side.
		plane.m_vecNormal = m_vecOrigin - rest;
		VectorNormalize(plane.m_vecNormal);
		plane.m_flDistance = DotProduct(m_vecOrigin, plane.m_vecNormal) - offset;
		plane.m_nKind = PLANE_KIND_FROM_SOLID;
		m_PlaneValid[restPoint] = 1;
	}
	else if (trace.m_flFraction < 1.0f)
	{
		plane.m_vecNormal = trace.m_Plane.m_vecNormal;
		plane.m_flDistance = trace.m_Plane.m_flDist + offset;
		plane.m_nKind = trace.m_Plane.m_nType;
		m_PlaneValid[restPoint] = 1;
		// The first pass also lays out the sheet, putting each particle where its line to the rest
		// point meets the plane, or at the rest point itself on a miss. Later passes leave
		// positions to the simulation.
		if (m_bFirstPass && hasParticle)
		{
			Vector direction = rest - m_vecOrigin;
			const float length = VectorNormalize(direction);
			const float along = DotProduct(plane.m_vecNormal, direction);
			float distance = std::floor(length);
			if (along != 0.0f)
				distance = std::clamp((plane.m_flDistance - DotProduct(plane.m_vecNormal, m_vecOrigin)) / along, 0.0f,
									  distance);
			m_Particles[restPoint].m_vecPosition = m_vecOrigin + direction * distance;
		}
	}
	else
	{
		// Drops a plane found in an earlier pass, which would otherwise go on stopping particles.
		m_PlaneValid[restPoint] = 0;
		if (m_bFirstPass && hasParticle)
			m_Particles[restPoint].m_vecPosition = rest;
	}
}

void SheetSimulator::InitCollisionSchedule(float timeStep, int testPasses, int subSteps, int pointsPerFrame)
{
	m_flScheduleTimeStep = timeStep;
	m_nScheduleSubSteps = subSteps;
	m_nTotalTestPasses = std::max(testPasses, 0);
	m_nRemainingTestPasses = m_nTotalTestPasses;
	// At least one point per call, or Think would never finish a pass.
	m_nPointsPerFrame = std::max(pointsPerFrame, 1);
	m_nNextPointToTest = m_nRemainingTestPasses > 0 ? 0 : TESTING_FINISHED;
	m_bFirstPass = true;
}

void SheetSimulator::ClampPointsToCollisionPlanes()
{
	// Planes beyond the particle count here too, since the aim is to bring particles near a
	// surface onto it.
	DetermineBestCollisionPlanes(false);
	for (Particle &particle : m_Particles)
	{
		if (particle.m_nCollisionPlane < 0)
			continue;
		const CollisionPlane &plane = m_CollisionPlanes[particle.m_nCollisionPlane];
		const float distance = DotProduct(particle.m_vecPosition, plane.m_vecNormal) - plane.m_flDistance;
		// A particle 4 units in front of its plane is moved back 4 onto it; one 6 or more away
		// stays.
		if (std::fabs(distance) < COLLISION_PLANE_OFFSET)
			particle.m_vecPosition -= plane.m_vecNormal * std::fabs(distance);
	}
}

// With 100 rest points and 40 per call, three calls trace and the fourth simulates, so a pass
// takes four calls. Once no passes remain, further calls answer true and change nothing.
bool SheetSimulator::Think()
{
	if (m_nRemainingTestPasses <= 0)
		return true;
	if (m_nNextPointToTest != TESTING_FINISHED)
	{
		const float offset = CollisionPlaneOffset();
		const int end = std::min(m_nNextPointToTest + m_nPointsPerFrame, m_nCollisionPointCount);
		for (int point = m_nNextPointToTest; point < end; ++point)
			TestCollision(point, offset);
		m_nNextPointToTest = end;
		if (m_nNextPointToTest >= m_nCollisionPointCount)
		{
			m_nNextPointToTest = TESTING_FINISHED;
			// Cleared after one full round of traces, which ends the placing of particles and lets
			// the plane offset shrink.
			m_bFirstPass = false;
		}
		return false;
	}
	Simulate(m_flScheduleTimeStep, m_nScheduleSubSteps);
	--m_nRemainingTestPasses;
	m_nNextPointToTest = 0;
	if (m_nRemainingTestPasses > 0)
		return false;
	ClampPointsToCollisionPlanes();
	return true;
}

void SheetSimulator::ComputeBounds(Vector &mins, Vector &maxs) const
{
	// Starting inside out lets the first particle set both corners; an empty grid leaves mins
	// above maxs.
	const float far = std::numeric_limits<float>::max();
	mins.Init(far, far, far);
	maxs.Init(-far, -far, -far);
	for (const Particle &particle : m_Particles)
	{
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], particle.m_vecPosition[axis]);
			maxs[axis] = std::max(maxs[axis], particle.m_vecPosition[axis]);
		}
	}
}

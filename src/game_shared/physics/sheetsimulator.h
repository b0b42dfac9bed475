// SheetSimulator: a rectangular grid of point masses joined by springs, some
// of them held to rest points that follow the sheet's moving transform, with
// gravity and drag, colliding with world planes found by traces that are
// spread over several frames.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

// Traces a box from start to end against the world for the sheet; the trace
// value is the sheet's, handed through.
using SheetTraceFunc_t = void (*)(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
								  unsigned int contentsMask, int traceValue, traceresult_t *pTrace);

class SheetSimulator
{
public:
	struct Particle
	{
		float m_flMass = 1.0f;
		Vector m_vecPosition{0.0f, 0.0f, 0.0f};
		Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
		Vector m_vecForce{0.0f, 0.0f, 0.0f};
		// The rest point whose plane the particle collides with (-1: none), and
		// where along the line from the origin to the particle it meets it.
		int m_nCollisionPlane = -1;
		float m_flCollisionFraction = 0.0f;
	};

	// The contents a collision trace stops at.
	static constexpr unsigned int COLLISION_CONTENTS_MASK = 0x400B;
	// How far a found plane is raised toward the origin, in units.
	static constexpr float COLLISION_PLANE_OFFSET = 6.0f;
	// Particles moving faster are slowed to this speed.
	static constexpr float MAX_PARTICLE_SPEED = 1000.0f;
	// A move of the origin by more than this (squared) takes every particle along.
	static constexpr float TELEPORT_DISTANCE_SQR = 1000.0f;
	// The plane kind of a plane made for a trace that started in solid.
	static constexpr unsigned char PLANE_KIND_FROM_SOLID = 3;

	SheetSimulator(void *pOwner, SheetTraceFunc_t pfnTrace);

	// A grid of width x height particles (mass 1, at rest at zero) and the
	// number of rest points; the transform is zero.
	void Init(int width, int height, int collisionPointCount);

	void AddSpring(int particle, int otherParticle, float restLength);
	void AddFixedPointSpring(int restPoint, int particle, float restLength);
	void AddGravityParticle(int particle);

	void SetFixedSpringConstant(float constant) { m_flFixedSpringConstant = constant; }
	void SetPointSpringConstant(float constant) { m_flPointSpringConstant = constant; }
	void SetSpringDampConstant(float damping) { m_flSpringDamping = damping; }
	void SetViscousDrag(float drag) { m_flViscousDrag = drag; }
	void SetGravityConstant(float gravity) { m_flGravity = gravity; }
	void SetPositionShift(const Vector &shift) { m_vecShift = shift; }
	void SetTraceBox(const Vector &mins, const Vector &maxs);
	void SetTraceValue(int traceValue) { m_nTraceValue = traceValue; }
	// A rest point's offset in the sheet's frame: x along right, y along forward, z along up.
	void SetRestOffset(int restPoint, const Vector &offset);

	void *GetOwner() const { return m_pOwner; }
	int HorizontalCount() const { return m_nWidth; }
	int VerticalCount() const { return m_nHeight; }
	int PointCount() const { return m_nWidth * m_nHeight; }
	const Vector &GetPoint(int x, int y) const { return m_Particles[x + y * m_nWidth].m_vecPosition; }
	const Vector &GetPoint(int index) const { return m_Particles[index].m_vecPosition; }
	const Particle &GetParticle(int index) const { return m_Particles[index]; }
	const Vector &GetRestPosition(int restPoint) const { return m_RestPositions[restPoint]; }
	// The plane a rest point's test found (for debug drawing); false when it found none.
	bool GetCollisionPlane(int restPoint, Vector &normal, float &distance, unsigned char &kind) const;

	// Moves the sheet's transform; a jump of more than the teleport distance
	// takes every particle to the new origin, at rest.
	void SetPosition(const Vector &origin, const QAngle &angles);

	// One step of dt seconds: forces, integration, collisions.
	void Simulate(float dt);
	// The rest positions again, then sub-steps steps, each with the collision
	// planes chosen first.
	void Simulate(float dt, int subSteps);

	// The schedule of the collision traces: pointsPerFrame rest points tested
	// per frame, then a step of timeStep, testPasses times.
	void InitCollisionSchedule(float timeStep, int testPasses, int subSteps, int pointsPerFrame);
	// The frame driver: tests the next rest points (false) or, with all
	// tested, takes a step; true once the last pass has settled the sheet.
	bool Think();

	void ComputeBounds(Vector &mins, Vector &maxs) const;

private:
	struct Spring
	{
		int m_nParticle;
		// A particle index, or the complement (~) of a rest point index.
		int m_nOther;
		float m_flRestLength;
	};
	struct CollisionPlane
	{
		Vector m_vecNormal{0.0f, 0.0f, 1.0f};
		float m_flDistance = 0.0f;
		unsigned char m_nKind = 0;
	};

	void ComputeRestPositions();
	void ComputeForces();
	void ApplySpringForce(const Spring &spring);
	void EnforceCollisionConstraints();
	// The offset of the planes found in the running test pass.
	float CollisionPlaneOffset() const;
	void TestCollision(int restPoint, float offset);
	// For each particle, the nearest plane of its own and its grid neighbours'
	// along the line from the origin; with limitToLine none beyond the particle.
	void DetermineBestCollisionPlanes(bool limitToLine);
	// Where the line from the origin to the point meets the plane (as a fraction
	// of the line); false when it runs along the plane.
	bool LineFractionToPlane(const Vector &point, const CollisionPlane &plane, float &fraction) const;
	void ClampPointsToCollisionPlanes();

	void *m_pOwner;
	SheetTraceFunc_t m_pfnTrace;
	int m_nTraceValue = 0;
	int m_nWidth = 0;
	int m_nHeight = 0;
	std::vector<Particle> m_Particles;
	int m_nCollisionPointCount = 0;
	std::vector<Vector> m_RestOffsets;
	std::vector<Vector> m_RestPositions;
	std::vector<CollisionPlane> m_CollisionPlanes;
	std::vector<unsigned char> m_PlaneValid;
	std::vector<Spring> m_Springs;
	std::vector<int> m_GravityParticles;
	float m_flFixedSpringConstant = 0.0f;
	float m_flPointSpringConstant = 0.0f;
	float m_flSpringDamping = 0.0f;
	float m_flViscousDrag = 0.0f;
	float m_flGravity = 0.0f;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angAngles{0.0f, 0.0f, 0.0f};
	Vector m_vecShift{0.0f, 0.0f, 0.0f};
	Vector m_vecTraceMins{0.0f, 0.0f, 0.0f};
	Vector m_vecTraceMaxs{0.0f, 0.0f, 0.0f};
	// The collision schedule.
	float m_flScheduleTimeStep = 0.0f;
	int m_nScheduleSubSteps = 1;
	int m_nTotalTestPasses = 0;
	int m_nRemainingTestPasses = 0;
	int m_nPointsPerFrame = 0;
	// The next rest point to test; TESTING_FINISHED once the pass's points are tested.
	int m_nNextPointToTest = TESTING_FINISHED;
	bool m_bFirstPass = false;

	static constexpr int TESTING_FINISHED = -1;
};

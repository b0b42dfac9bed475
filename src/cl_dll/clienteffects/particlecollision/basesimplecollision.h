// CBaseSimpleCollision: up to six world planes probed once around a spot, so
// that particles moving there are tested against these planes alone and trace
// the world only when they cross one.
#pragma once

#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

class CBaseSimpleCollision
{
public:
	static constexpr int MAX_PLANES = 6;

	CBaseSimpleCollision();
	virtual ~CBaseSimpleCollision() = default;

	// Probes along +x, -x, +y, -y, +z and -z; keeps what was stored before.
	virtual void Setup(const Vector &origin, float speed, float gravity);
	// Tests the segment against the stored planes in order: the first one it
	// crosses ends it there (fraction less 0.01), and unless bSkipWorldTrace a
	// world trace of the segment then replaces that result. Crossing none
	// leaves the trace cleared with fraction 1.
	virtual void TraceLine(const Vector &start, const Vector &end, traceresult_t &trace, bool bSkipWorldTrace);
	// Walks the falling path thrown from the origin along the direction in
	// eight quarter-second segments and offers the first surface hit.
	virtual void TestForPlane(const Vector &origin, const Vector &direction, float speed, float gravity);
	// Stores the hit plane unless an equal one is stored or six are.
	virtual void ConsiderPlane(const traceresult_t &trace);

	int PlaneCount() const { return m_nPlanes; }
	const ClipPlane &Plane(int index) const { return m_Planes[index]; }

protected:
	void ForgetPlanes();

	ClipPlane m_Planes[MAX_PLANES];
	int m_nPlanes = 0;
};

// The contents particles collide with: solid, window, grate and monsters.
constexpr unsigned int PARTICLE_COLLISION_MASK = 0x400B;

// A world trace of the segment against the contents, no entity passed over.
void TraceParticleSegment(const Vector &start, const Vector &end, unsigned int contentsMask, traceresult_t &trace);

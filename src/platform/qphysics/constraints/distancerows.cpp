/*
 * Works out the solver rows that keep a rope, rod or pulley measure within its bounds. Bullet
 * calls getInfo1 to learn the number of rows and then getInfo2 to fill them; the second relies on
 * the flags the first has set, so the order matters. Both take the present measure and its
 * directions from Read, as does Violation, which reports the error outside the solver.
 */
#include "qphysics/constraints/distancerows.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace
{
// Shorter than this (metres) a rope has no direction.
constexpr btScalar DISTANCEROWS_SHORTEST = 1e-5f;

// The rows lie `skip` scalars apart in one array: with a skip of 20, row 1 fills entries 20 to 22.
void DistanceRowsSetRow(btScalar *pRow, int row, int skip, const btVector3 &value)
{
	pRow[row * skip + 0] = value.x();
	pRow[row * skip + 1] = value.y();
	pRow[row * skip + 2] = value.z();
}
} // namespace

CDistanceRows::CDistanceRows(btRigidBody &reference, btRigidBody &attached, const Shape &shape)
	: btTypedConstraint(CONTACT_CONSTRAINT_TYPE, reference, attached), m_Shape(shape)
{
}

CDistanceRows::Reading CDistanceRows::Read() const
{
	Reading reading;
	const btVector3 onReference = m_rbA.getCenterOfMassTransform() * m_Shape.pointInReference;
	const btVector3 onAttached = m_rbB.getCenterOfMassTransform() * m_Shape.pointInAttached;
	if (!m_Shape.hasPulleys)
	{
		const btVector3 span = onAttached - onReference;
		reading.measure = span.length();
		// Points that nearly coincide give no direction to divide out; the growths then stay zero
		// and getInfo1 asks for no row.
		reading.valid = reading.measure > DISTANCEROWS_SHORTEST;
		if (reading.valid)
		{
			reading.growthAlongAttached = span / reading.measure;
			reading.growthAlongReference = -reading.growthAlongAttached;
		}
		return reading;
	}
	const btVector3 ropeToReference = onReference - m_Shape.pulley[0];
	const btVector3 ropeToAttached = onAttached - m_Shape.pulley[1];
	const btScalar referenceLength = ropeToReference.length();
	const btScalar attachedLength = ropeToAttached.length();
	// Ropes of 2 and 3 metres with a gear ratio of 2 measure 2 + 2 * 3 = 8.
	reading.measure = referenceLength + m_Shape.gearRatio * attachedLength;
	reading.valid = referenceLength > DISTANCEROWS_SHORTEST && attachedLength > DISTANCEROWS_SHORTEST;
	if (reading.valid)
	{
		reading.growthAlongReference = ropeToReference / referenceLength;
		reading.growthAlongAttached = m_Shape.gearRatio * ropeToAttached / attachedLength;
	}
	return reading;
}

btScalar CDistanceRows::Violation() const
{
	const Reading reading = Read();
	// With bounds of 1 and 2, a measure of 2.5 gives 0.5, 0.7 gives 0.3, and 1.5 gives 0.
	return btMax(btScalar(0), btMax(reading.measure - m_Shape.largest, m_Shape.smallest - reading.measure));
}

void CDistanceRows::getInfo1(btConstraintInfo1 *pInfo)
{
	const Reading reading = Read();
	const bool bTwoWay = m_Shape.smallest >= m_Shape.largest;
	m_bRowToLargest = reading.valid;
	// A distance cannot fall below 0, so a smallest value of 0 needs no row.
	m_bRowToSmallest = reading.valid && !bTwoWay && m_Shape.smallest > 0.0f;
	pInfo->m_numConstraintRows = (m_bRowToLargest ? 1 : 0) + (m_bRowToSmallest ? 1 : 0);
	pInfo->nub = 6 - pInfo->m_numConstraintRows;
}

void CDistanceRows::FillRow(btConstraintInfo2 *pInfo, int row, const Reading &reading, btScalar bound,
							btScalar lowest, btScalar highest) const
{
	// The row's velocity is minus the measure's growth: an impulse along it
	// shortens the measure.
	const btVector3 armReference = m_rbA.getCenterOfMassTransform().getBasis() * m_Shape.pointInReference;
	const btVector3 armAttached = m_rbB.getCenterOfMassTransform().getBasis() * (m_Shape.pointInAttached);
	const int skip = pInfo->rowskip;
	DistanceRowsSetRow(pInfo->m_J1linearAxis, row, skip, -reading.growthAlongReference);
	DistanceRowsSetRow(pInfo->m_J1angularAxis, row, skip, -armReference.cross(reading.growthAlongReference));
	DistanceRowsSetRow(pInfo->m_J2linearAxis, row, skip, -reading.growthAlongAttached);
	DistanceRowsSetRow(pInfo->m_J2angularAxis, row, skip, -armAttached.cross(reading.growthAlongAttached));
	const btScalar error = reading.measure - bound;
	// The sign of the upper impulse limit tells which bound the row serves: the largest is passed
	// by a positive error, the smallest by a negative one.
	const bool bPastBound = (highest > 0.0f) ? error > 0.0f : error < 0.0f;
	// Past the bound it is pushed back; short of it the body may close in by
	// what is left within one substep.
	const btScalar gain = (bPastBound || (lowest < 0.0f && highest > 0.0f)) ? pInfo->erp * pInfo->fps : pInfo->fps;
	// With fps 60 and erp 0.2, an error of 0.1 past the largest bound asks for 0.1 * 12 = 1.2 m/s
	// of shortening. At 0.1 short of it the row allows growth of 6 m/s, which uses up the 0.1 in
	// one substep.
	pInfo->m_constraintError[row * skip] = gain * error;
	pInfo->m_lowerLimit[row * skip] = lowest;
	pInfo->m_upperLimit[row * skip] = highest;
}

void CDistanceRows::getInfo2(btConstraintInfo2 *pInfo)
{
	const Reading reading = Read();
	int row = 0;
	if (m_bRowToLargest)
	{
		const bool bTwoWay = m_Shape.smallest >= m_Shape.largest;
		// Impulses from 0 upwards can only shorten the measure; the two-way row may also lengthen
		// it.
		FillRow(pInfo, row++, reading, m_Shape.largest, bTwoWay ? -SIMD_INFINITY : 0.0f, SIMD_INFINITY);
	}
	// This flag is never set without the other, so the row here is row 1; its impulses can only
	// lengthen the measure.
	if (m_bRowToSmallest)
		FillRow(pInfo, row, reading, m_Shape.smallest, -SIMD_INFINITY, 0.0f);
}

// The base class demands this pair, but the rows take no tuning: what is set is dropped and
// getParam answers 0.
void CDistanceRows::setParam(int, btScalar, int)
{
}

btScalar CDistanceRows::getParam(int, int) const
{
	return 0.0f;
}

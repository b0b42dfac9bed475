// CDistanceRows: the solver rows of the pulley and length joints, which Bullet
// has none of. Each keeps a measure of the two bodies' points between a
// smallest and a largest value: for a length joint the points' distance, for a
// pulley the rope from the first pulley to the reference point plus the gear
// ratio times the rope from the second pulley to the attached point. Each
// bound is a one-way row that lets the measure close in on it by at most what
// is left within a substep; equal bounds give one two-way row.
#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <LinearMath/btVector3.h>

class CDistanceRows final : public btTypedConstraint
{
public:
	// Points in each body's centre-of-mass space and pulley points in the
	// world, metres; a length joint has no pulleys.
	struct Shape
	{
		btVector3 pointInReference;
		btVector3 pointInAttached;
		bool hasPulleys = false;
		btVector3 pulley[2];
		btScalar gearRatio = 1.0f;
		btScalar smallest = 0.0f;
		btScalar largest = 0.0f;
	};

	CDistanceRows(btRigidBody &reference, btRigidBody &attached, const Shape &shape);

	void getInfo1(btConstraintInfo1 *pInfo) override;
	void getInfo2(btConstraintInfo2 *pInfo) override;
	void setParam(int num, btScalar value, int axis) override;
	btScalar getParam(int num, int axis) const override;

	// How far (metres) the measure lies outside its bounds now.
	btScalar Violation() const;

private:
	// The measure now and how it grows with each point's velocity.
	struct Reading
	{
		btScalar measure = 0.0f;
		btVector3 growthAlongReference{0, 0, 0};
		btVector3 growthAlongAttached{0, 0, 0};
		bool valid = false;
	};
	Reading Read() const;
	void FillRow(btConstraintInfo2 *pInfo, int row, const Reading &reading, btScalar bound, btScalar lowest,
				 btScalar highest) const;

	Shape m_Shape;
	bool m_bRowToLargest = false;
	bool m_bRowToSmallest = false;
};

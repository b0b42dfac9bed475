// Joints and springs of the physics module in small scenes: hinges that break
// at their torque limit, pulleys and length joints that keep their ropes,
// ragdoll joints within their limits, motors, springs, sliders and joint
// groups, and the joints the environment refuses.
#include "qphysicsscene.h"

#include "interfaces/iqphysicskeys.h"
#include "qphysics/constraints/physicsconstraintgroup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
class QPhysicsJointsTest : public CQPhysicsScene
{
protected:
	// A small static block to hang things from.
	IPhysicsObject *Anchor(const Vector &origin)
	{
		// Built in m_pEnvironment, not in an environment passed in. A test that makes a new
		// environment for each case must therefore assign it to m_pEnvironment before calling
		// this, or the anchor and the block would belong to different environments.
		return m_pEnvironment->CreatePolyObject(Box(Vector(-2, -2, -2), Vector(2, 2, 2)), origin, QAngle(0, 0, 0),
												nullptr, true);
	}
	static float Distance(const Vector &a, const Vector &b) { return (a - b).Length(); }
};

// Keeps a joint again if it is reported again, so a list of size one proves a single report and
// not merely that the joint broke.
class CBrokenJoints final : public IPhysicsConstraintEvent
{
public:
	void ConstraintBroken(IPhysicsConstraint *pConstraint) override { m_Broken.push_back(pConstraint); }
	std::vector<IPhysicsConstraint *> m_Broken;
};

// An identity rotation with the offset in the fourth column. The tests use it for where the
// attached body sits as seen from the anchor: an anchor at z = 200 and an offset of -30 put the
// joint at z = 170.
Matrix3x4 JointsTestShift(const Vector &offset)
{
	return Matrix3x4(1, 0, 0, offset.x, 0, 1, 0, offset.y, 0, 0, 1, offset.z);
}

// The turn (degrees) of a rotation about one world axis.
float JointsTestTurnAbout(const Matrix3x4 &m, int axis)
{
	// 180 divided by pi, since atan2 answers in radians.
	constexpr float DEGREES = 57.29578f;
	// The two elements read are the sine and cosine of the turn when the rotation is about that
	// axis alone, so the sign is kept and the result lies within 180 degrees either way. With
	// turns about other axes mixed in, it is only an approximation.
	if (axis == 0)
		return std::atan2(m[2][1], m[1][1]) * DEGREES;
	if (axis == 1)
		return std::atan2(m[0][2], m[0][0]) * DEGREES;
	return std::atan2(m[1][0], m[0][0]) * DEGREES;
}
} // namespace

TEST_F(QPhysicsJointsTest, AHingeBreaksAtItsTorqueLimitAndIsReportedOnce)
{
	// A 10 kg block held 24 units out from a vertical hinge: the hinge holds
	// gravity with a torque of about 10 x 600 x 24 = 144000.
	struct Case
	{
		float m_flTorqueLimit;
		bool m_bBreaks;
	};
	// A limit of 0 means the joint cannot break. The other two lie on either side of the load of
	// about 144000: 250000 holds it and 100000 does not.
	const Case cases[] = {{0.0f, false}, {250000.0f, false}, {100000.0f, true}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		CBrokenJoints listener;
		pEnvironment->SetConstraintEventHandler(&listener);
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 100));
		IPhysicsObject *pBlock = Cube(pEnvironment, 8, Vector(0, 24, 100), QAngle(0, 0, 0));
		hingejointdesc_t hinge;
		hinge.worldPosition = Vector(0, 0, 100);
		hinge.worldAxisDirection = Vector(0, 0, 1);
		hinge.constraint.torqueLimit = c.m_flTorqueLimit;
		IPhysicsConstraint *pHinge = pEnvironment->CreateHingeConstraint(pAnchor, pBlock, nullptr, hinge);
		ASSERT_NE(pHinge, nullptr);
		Run(pEnvironment, 100);
		EXPECT_EQ(pHinge->IsBroken(), c.m_bBreaks) << c.m_flTorqueLimit;
		// The count is taken after all 100 ticks, so a joint that went on reporting its break
		// would show up as more than one.
		EXPECT_EQ(listener.m_Broken.size(), c.m_bBreaks ? 1u : 0u) << c.m_flTorqueLimit;
		// A held block stays by its hinge; a broken one falls.
		EXPECT_EQ(Origin(pBlock).z < 50.0f, c.m_bBreaks) << c.m_flTorqueLimit;
	}
}

TEST_F(QPhysicsJointsTest, APulleyKeepsItsRopeAndTheHeavierSideGoesDown)
{
	struct Case
	{
		float m_flMassA;
		float m_flMassB;
		float m_flGearRatio;
		float m_flExpectedDropB; // the sign: B goes down (+1) or up (-1)
	};
	// In the last case the masses are equal, but the gear ratio of 2 makes the rope pull B up with
	// twice the force it puts on A, so A goes down and B rises.
	const Case cases[] = {{10, 30, 1, 1}, {30, 10, 1, -1}, {10, 10, 2, -1}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pA = Cube(pEnvironment, 4, Vector(-50, 0, 100), QAngle(0, 0, 0), 0, c.m_flMassA);
		IPhysicsObject *pB = Cube(pEnvironment, 4, Vector(50, 0, 100), QAngle(0, 0, 0), 0, c.m_flMassB);
		pulleyjointdesc_t pulley;
		pulley.pulleyPosition[0] = Vector(-50, 0, 200);
		pulley.pulleyPosition[1] = Vector(50, 0, 200);
		// Each block starts 100 units under its pulley and B's part counts gear ratio times, so
		// the rope is taut from the first tick: 200 units at ratio 1 and 300 at ratio 2.
		pulley.totalLength = 100 + 100 * c.m_flGearRatio;
		pulley.gearRatio = c.m_flGearRatio;
		ASSERT_NE(pEnvironment->CreatePulleyConstraint(pA, pB, nullptr, pulley), nullptr);
		float longest = 0.0f;
		for (int tick = 0; tick < 40; ++tick)
		{
			Run(pEnvironment, 1);
			const float rope = Distance(Origin(pA), pulley.pulleyPosition[0]) +
							   c.m_flGearRatio * Distance(Origin(pB), pulley.pulleyPosition[1]);
			// The longest length over the run is kept because a rope that stretched and recovered
			// between two ticks would be missed by a look at the end alone.
			longest = std::max(longest, rope);
		}
		EXPECT_LT(longest, pulley.totalLength + 1.0f) << c.m_flGearRatio;
		// The sign folds both directions into one check: with B expected to rise and found at z =
		// 120, (100 - 120) * -1 = 20, which passes. A block that hardly moved fails either way.
		EXPECT_GT((100.0f - Origin(pB).z) * c.m_flExpectedDropB, 5.0f) << c.m_flMassA << " " << c.m_flMassB;
	}
}

TEST_F(QPhysicsJointsTest, ALengthJointKeepsItsPointsBetweenItsLimits)
{
	struct Case
	{
		const char *m_pszName;
		float m_flTotal;
		float m_flMin;
		Vector m_vecStart;
		Vector m_vecVelocity;
	};
	// Each start is chosen so that the joint has to act. The strut begins 80 units below the
	// anchor, and under a gravity of 600 a speed of 600 would carry it 300 units up, well past the
	// anchor, if the minimum of 40 did not stop it. The rigid case starts at its only allowed
	// distance and is pushed at right angles to the joint, so it swings.
	const Case cases[] = {
		// Falls and is caught at the end of its rope.
		{"rope", 100, 0, Vector(50, 0, 200), Vector(0, 0, 0)},
		// Thrown at the anchor, stopped at the minimum.
		{"strut", 100, 40, Vector(0, 0, 120), Vector(0, 0, 600)},
		// Swung, keeps its distance exactly.
		{"rigid", 80, 80, Vector(80, 0, 200), Vector(0, 0, -300)},
	};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
		IPhysicsObject *pBlock = Cube(pEnvironment, 4, c.m_vecStart, QAngle(0, 0, 0));
		pBlock->SetVelocity(&c.m_vecVelocity, nullptr);
		lengthjointdesc_t length;
		length.totalLength = c.m_flTotal;
		length.minLength = c.m_flMin;
		ASSERT_NE(pEnvironment->CreateLengthConstraint(pAnchor, pBlock, nullptr, length), nullptr);
		// The shortest starts far above any distance reached here and the longest at zero, so the
		// first tick replaces both.
		float shortest = 1e9f, longest = 0.0f;
		for (int tick = 0; tick < 150; ++tick)
		{
			Run(pEnvironment, 1);
			const float distance = Distance(Origin(pBlock), Vector(0, 0, 200));
			shortest = std::min(shortest, distance);
			longest = std::max(longest, distance);
		}
		// The limits are allowed 1.5 units of give, as they are held by a solver and not exactly.
		EXPECT_LT(longest, c.m_flTotal + 1.5f) << c.m_pszName;
		EXPECT_GT(shortest, c.m_flMin - 1.5f) << c.m_pszName;
		// The rope was used: the block reached its end.
		EXPECT_GT(longest, c.m_flTotal - 2.0f) << c.m_pszName;
	}
}

TEST_F(QPhysicsJointsTest, ARagdollJointKeepsTheTurnWithinItsLimits)
{
	// A block hangs from a static anchor by a joint at its centre, 30 units
	// below the anchor, and is spun about one axis: it stops at that axis' limit.
	const float limits[3] = {30.0f, 20.0f, 40.0f};
	// The three limits differ, so a joint that applied one axis' limit to another would stop at
	// the wrong angle.
	for (int axis = 0; axis < 3; ++axis)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
		IPhysicsObject *pBlock = Cube(pEnvironment, 8, Vector(0, 0, 170), QAngle(0, 0, 0));
		ragdolljointdesc_t joint;
		// From the anchor at z = 200 this reaches z = 170, the block's own centre. The spin then
		// turns the block in place and does not swing it.
		joint.constraintToReference = JointsTestShift(Vector(0, 0, -30));
		for (int i = 0; i < 3; ++i)
		{
			joint.axes[i].minRotation = -limits[i];
			joint.axes[i].maxRotation = limits[i];
		}
		ASSERT_NE(pEnvironment->CreateRagdollConstraint(pAnchor, pBlock, nullptr, joint), nullptr);
		Vector spin(0, 0, 0);
		spin[axis] = 720.0f;
		pBlock->SetVelocity(nullptr, &spin);
		float widest = 0.0f;
		float farthest = 0.0f;
		for (int tick = 0; tick < 60; ++tick)
		{
			Run(pEnvironment, 1);
			Matrix3x4 placement;
			pBlock->GetPositionMatrix(&placement);
			// The absolute value is taken because the block may rebound from one limit and travel
			// towards the opposite one.
			widest = std::max(widest, std::fabs(JointsTestTurnAbout(placement, axis)));
			farthest = std::max(farthest, Distance(Origin(pBlock), Vector(0, 0, 170)));
		}
		// The two checks work as a pair. For a limit of 30 the widest turn must lie between 27 and
		// 33: the upper bound shows that the limit held, the lower one that the block really got
		// there.
		EXPECT_LT(widest, limits[axis] + 3.0f) << axis;
		EXPECT_GT(widest, limits[axis] - 3.0f) << axis;
		// The block turns about the joint, so its centre moves little.
		EXPECT_LT(farthest, 12.0f) << axis;
	}
}

TEST_F(QPhysicsJointsTest, AMotorBringsItsJointToItsSpeed)
{
	struct Case
	{
		bool m_bHinge;
		float m_flSpeed;
	};
	// Both signs are tried for each kind of joint, so a motor that ignored the direction of its
	// speed would fail.
	const Case cases[] = {{true, 90.0f}, {true, -180.0f}, {false, 50.0f}, {false, -20.0f}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 300));
		IPhysicsObject *pBlock = Cube(pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
		IPhysicsConstraint *pJoint = nullptr;
		if (c.m_bHinge)
		{
			hingejointdesc_t hinge;
			// The hinge is vertical and goes through the block's centre, so gravity gives no
			// torque about it and the motor alone decides the spin. The slider below is horizontal
			// for the same reason.
			hinge.worldPosition = Vector(0, 0, 100);
			hinge.worldAxisDirection = Vector(0, 0, 1);
			pJoint = pEnvironment->CreateHingeConstraint(pAnchor, pBlock, nullptr, hinge);
			pJoint->SetAngularMotor(c.m_flSpeed, 1e7f);
		}
		else
		{
			slidejointdesc_t slide;
			slide.attachedRefXform = JointsTestShift(Vector(0, 0, -200));
			slide.slideAxisRef = Vector(1, 0, 0);
			pJoint = pEnvironment->CreateSlidingConstraint(pAnchor, pBlock, nullptr, slide);
			pJoint->SetLinearMotor(c.m_flSpeed, 1e6f);
		}
		ASSERT_NE(pJoint, nullptr);
		Run(pEnvironment, 60);
		Vector velocity, spin;
		pBlock->GetVelocity(&velocity, &spin);
		// The hinge turns about z and the slider moves along x, so only that one component is the
		// motor's doing.
		const float reached = c.m_bHinge ? spin.z : velocity.x;
		// The tolerance is five percent of the speed, 4.5 for 90 and 1 for -20. The absolute value
		// keeps it positive for the negative speeds.
		EXPECT_NEAR(reached, c.m_flSpeed, std::fabs(c.m_flSpeed) * 0.05f) << c.m_bHinge << " " << c.m_flSpeed;
	}
}

TEST_F(QPhysicsJointsTest, ASpringSettlesAtItsNaturalLength)
{
	struct Case
	{
		float m_flStart;
		bool m_bOnlyStretch;
		float m_flSettled;
	};
	// A spring that only stretches pulls from 80 back to 50 like the ordinary one, but does not
	// push: started at 30 it must stay at 30.
	const Case cases[] = {{80, false, 50}, {30, false, 50}, {80, true, 50}, {30, true, 30}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
		IPhysicsObject *pBlock = Cube(pEnvironment, 4, Vector(c.m_flStart, 0, 200), QAngle(0, 0, 0));
		// With gravity the block would swing down and hang with the spring stretched beyond its
		// natural length, and the settled length would depend on its weight.
		pBlock->EnableGravity(false);
		springdesc_t spring;
		spring.constant = 500.0f;
		// Over critical damping: no overshoot.
		spring.damping = 200.0f;
		spring.naturalLength = 50.0f;
		spring.onlyStretch = c.m_bOnlyStretch;
		// The ends are world positions, here the origins of the two bodies. The spring therefore
		// pulls through the block's centre without turning it, and its first length is the case's
		// start distance.
		spring.startPosition = Vector(0, 0, 200);
		spring.endPosition = Vector(c.m_flStart, 0, 200);
		IPhysicsSpring *pSpring = pEnvironment->CreateSpring(pAnchor, pBlock, spring);
		ASSERT_NE(pSpring, nullptr);
		Run(pEnvironment, 300);
		Vector start, end;
		pSpring->GetEndpoints(&start, &end);
		EXPECT_NEAR(Distance(start, end), c.m_flSettled, 0.5f) << c.m_flStart << " " << c.m_bOnlyStretch;
		EXPECT_EQ(pSpring->GetStartObject(), pAnchor);
		EXPECT_EQ(pSpring->GetEndObject(), pBlock);
	}
}

// The block starts at the natural length without gravity, so nothing pulls on it and it falls
// asleep. Only the change of length can then get it moving, which is why the setter has to wake
// it.
TEST_F(QPhysicsJointsTest, ANewNaturalLengthWakesTheSpringsBodiesAndMovesThem)
{
	IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
	IPhysicsObject *pBlock = Cube(m_pEnvironment, 4, Vector(50, 0, 200), QAngle(0, 0, 0));
	pBlock->EnableGravity(false);
	springdesc_t spring;
	spring.constant = 500.0f;
	spring.damping = 100.0f;
	spring.naturalLength = 50.0f;
	spring.startPosition = Vector(0, 0, 200);
	spring.endPosition = Vector(50, 0, 200);
	IPhysicsSpring *pSpring = m_pEnvironment->CreateSpring(pAnchor, pBlock, spring);
	Run(m_pEnvironment, 300);
	// A fatal check, because if the block were still awake the one after the change would prove
	// nothing.
	ASSERT_TRUE(pBlock->IsAsleep());
	pSpring->SetNaturalLength(70.0f);
	EXPECT_FALSE(pBlock->IsAsleep());
	Run(m_pEnvironment, 300);
	EXPECT_NEAR(Origin(pBlock).x, 70.0f, 0.5f);
	m_pEnvironment->DestroySpring(pSpring);
	// Destroying a null spring must do nothing, and the test passes by getting past this call.
	m_pEnvironment->DestroySpring(nullptr);
}

TEST_F(QPhysicsJointsTest, ASlidingJointKeepsItsBodyOnItsAxis)
{
	struct Case
	{
		float m_flMin;
		float m_flMax;
	};
	// Equal limits mean no limits: that block must pass x = 40, while the other must stay between
	// -10 and 20.
	const Case cases[] = {{0, 0}, {-10, 20}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 300));
		IPhysicsObject *pBlock = Cube(pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
		slidejointdesc_t slide;
		slide.attachedRefXform = JointsTestShift(Vector(0, 0, -200));
		slide.slideAxisRef = Vector(1, 0, 0);
		slide.limitMin = c.m_flMin;
		slide.limitMax = c.m_flMax;
		ASSERT_NE(pEnvironment->CreateSlidingConstraint(pAnchor, pBlock, nullptr, slide), nullptr);
		// Only the 60 along x is free to the block. The joint has to take up the sideways parts
		// and the whole spin.
		const Vector push(60, 40, 30);
		const AngularImpulse spin(100, 200, 300);
		pBlock->SetVelocity(&push, &spin);
		float lowest = 0.0f, highest = 0.0f, astray = 0.0f;
		for (int tick = 0; tick < 60; ++tick)
		{
			Run(pEnvironment, 1);
			const Vector at = Origin(pBlock);
			lowest = std::min(lowest, at.x);
			highest = std::max(highest, at.x);
			// Measured to the point of the axis at the block's own x, so travel along the axis
			// does not count. A block at (12, 0.3, 100.4) is 0.5 astray.
			astray = std::max(astray, Distance(at, Vector(at.x, 0, 100)));
		}
		QAngle angles;
		pBlock->GetPosition(nullptr, &angles);
		EXPECT_LT(astray, 0.5f) << c.m_flMax;
		EXPECT_NEAR(angles.x, 0.0f, 1.0f);
		EXPECT_NEAR(angles.y, 0.0f, 1.0f);
		EXPECT_NEAR(angles.z, 0.0f, 1.0f);
		if (c.m_flMax > c.m_flMin)
		{
			EXPECT_GT(lowest, c.m_flMin - 1.0f);
			EXPECT_LT(highest, c.m_flMax + 1.0f);
		}
		else
		{
			// Guards against a pair of zero limits being read as a range of no width, which would
			// hold the block at x = 0.
			EXPECT_GT(highest, 40.0f);
		}
	}
}

TEST_F(QPhysicsJointsTest, AJointOfAGroupHoldsOnceTheGroupIsActive)
{
	IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
	IPhysicsObject *pBlock = Cube(m_pEnvironment, 4, Vector(0, 0, 180), QAngle(0, 0, 0));
	IPhysicsConstraintGroup *pGroup = m_pEnvironment->CreateConstraintGroup(jointgroupdesc_t());
	balljointdesc_t ball;
	ball.constraintPosition[0] = Vector(0, 0, -20);
	ball.constraintPosition[1] = Vector(0, 0, 0);
	ragdolljointdesc_t joint;
	joint.constraintToReference = JointsTestShift(Vector(0, 0, -20));
	ASSERT_NE(m_pEnvironment->CreateRagdollConstraint(pAnchor, pBlock, pGroup, joint), nullptr);
	// The group is not active yet, so its joint must not hold and the block falls.
	Run(m_pEnvironment, 10);
	EXPECT_LT(Origin(pBlock).z, 179.0f);
	// Back to where the joint wants it, so the joint does not first have to pull the block up when
	// the group becomes active.
	pBlock->SetPosition(Vector(0, 0, 180), QAngle(0, 0, 0), true);
	pGroup->Activate();
	Run(m_pEnvironment, 30);
	EXPECT_NEAR(Origin(pBlock).z, 180.0f, 0.5f);
	EXPECT_FALSE(pGroup->IsInErrorState());
}

// Needs no environment: the group is built directly and only its arithmetic is asked for.
TEST(QPhysicsConstraintGroupTest, AGroupAddsItsPassesUpToAFixedMost)
{
	struct Case
	{
		int m_nAdditional;
		int m_nPasses;
	};
	// Ten passes are the base, and the addition is kept between 0 and 250. The last case also
	// shows that the addition is limited before it is summed, since 10 + INT_MAX would overflow an
	// int.
	const Case cases[] = {{0, 10}, {5, 15}, {-3, 10}, {250, 260}, {INT_MAX, 260}};
	for (const Case &c : cases)
	{
		jointgroupdesc_t params;
		params.additionalIterations = c.m_nAdditional;
		EXPECT_EQ(CPhysicsConstraintGroup(params).SolverIterations(), c.m_nPasses) << c.m_nAdditional;
	}
}

TEST_F(QPhysicsJointsTest, AGroupFallsIntoItsErrorStateWhenAJointStaysTornApart)
{
	struct Case
	{
		float m_flTear;
		bool m_bError;
	};
	// The first case goes through the same steps with no tear, showing that moving the block is
	// not itself an error.
	const Case cases[] = {{0.0f, false}, {2000.0f, true}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
		IPhysicsObject *pBlock = Cube(pEnvironment, 4, Vector(0, 0, 180), QAngle(0, 0, 0));
		jointgroupdesc_t params;
		IPhysicsConstraintGroup *pGroup = pEnvironment->CreateConstraintGroup(params);
		ragdolljointdesc_t joint;
		joint.constraintToReference = JointsTestShift(Vector(0, 0, -20));
		ASSERT_NE(pEnvironment->CreateRagdollConstraint(pAnchor, pBlock, pGroup, joint), nullptr);
		pGroup->Activate();
		pBlock->SetPosition(Vector(c.m_flTear, 0, 180), QAngle(0, 0, 0), true);
		// The error has to last for minErrorTicks before the group reports it, so the run is one
		// tick longer than that.
		Run(pEnvironment, params.minErrorTicks + 1);
		EXPECT_EQ(pGroup->IsInErrorState(), c.m_bError) << c.m_flTear;
		pGroup->ClearErrorState();
		EXPECT_FALSE(pGroup->IsInErrorState());
		pEnvironment->DestroyConstraintGroup(pGroup);
		// One more step after the group is gone, so an environment still reaching for it would
		// have the chance to fail here.
		Run(pEnvironment, 1);
	}
}

TEST_F(QPhysicsJointsTest, JointsOfABodyToItselfOrOfTwoStaticBodiesAreRefusedWithAWarning)
{
	IPhysicsObject *pStatic = Anchor(Vector(0, 0, 0));
	IPhysicsObject *pOtherStatic = Anchor(Vector(0, 0, 50));
	IPhysicsObject *pBlock = Cube(m_pEnvironment, 4, Vector(0, 0, 100), QAngle(0, 0, 0));
	struct Case
	{
		IPhysicsObject *m_pFirst;
		IPhysicsObject *m_pSecond;
		const char *m_pszWarning;
	};
	// The warning texts differ, so each case also proves that the refusal was for its own reason.
	const Case cases[] = {
		{pBlock, pBlock, "to itself"},
		{pStatic, pOtherStatic, "two static bodies"},
		{nullptr, pBlock, "without both of its bodies"},
	};
	// The hinge and slider are given axes, so that they are refused for their bodies and not for a
	// missing axis.
	hingejointdesc_t hinge;
	hinge.worldAxisDirection = Vector(0, 0, 1);
	slidejointdesc_t slide;
	slide.slideAxisRef = Vector(1, 0, 0);
	for (const Case &c : cases)
	{
		testsupport::CSpewCapture spew;
		EXPECT_EQ(m_pEnvironment->CreateHingeConstraint(c.m_pFirst, c.m_pSecond, nullptr, hinge), nullptr);
		EXPECT_EQ(m_pEnvironment->CreateSlidingConstraint(c.m_pFirst, c.m_pSecond, nullptr, slide), nullptr);
		EXPECT_EQ(m_pEnvironment->CreatePulleyConstraint(c.m_pFirst, c.m_pSecond, nullptr, pulleyjointdesc_t()),
				  nullptr);
		EXPECT_EQ(m_pEnvironment->CreateLengthConstraint(c.m_pFirst, c.m_pSecond, nullptr, lengthjointdesc_t()),
				  nullptr);
		EXPECT_EQ(m_pEnvironment->CreateRagdollConstraint(c.m_pFirst, c.m_pSecond, nullptr, ragdolljointdesc_t()),
				  nullptr);
		EXPECT_EQ(m_pEnvironment->CreateFixedConstraint(c.m_pFirst, c.m_pSecond, weldjointdesc_t()), nullptr);
		EXPECT_EQ(m_pEnvironment->CreateBallsocketConstraint(c.m_pFirst, c.m_pSecond, balljointdesc_t()), nullptr);
		EXPECT_EQ(m_pEnvironment->CreateSpring(c.m_pFirst, c.m_pSecond, springdesc_t()), nullptr);
		// One warning for each of the eight calls above. A joint type added to this list needs the
		// number raised.
		EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), c.m_pszWarning), 8) << c.m_pszWarning;
	}
	// A fresh capture, so that only the two refusals below are counted. Their bodies would do, but
	// the default descriptions have no axis.
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_pEnvironment->CreateHingeConstraint(pStatic, pBlock, nullptr, hingejointdesc_t()), nullptr);
	EXPECT_EQ(m_pEnvironment->CreateSlidingConstraint(pStatic, pBlock, nullptr, slidejointdesc_t()), nullptr);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "without an axis"), 2);
	// A refused joint must not stay registered with the environment, and no joint in this test was
	// accepted.
	EXPECT_EQ(m_pEnvironment->GetConstraintCount(), 0);
	m_pEnvironment->DestroyConstraint(nullptr);
	m_pEnvironment->DestroySpring(nullptr);
	m_pEnvironment->DestroyConstraintGroup(nullptr);
}

// An axis of finite numbers whose length's square is beyond the float range
// would give the joint's frame NaNs: such a hinge or slider is refused as one
// without an axis, and its block falls on with finite places.
TEST_F(QPhysicsJointsTest, AHingeOrSliderAlongAnAxisTooLongToMeasureIsRefused)
{
	// The largest float is about 3.4e38. The squares are 1e60 for the first axis, 9e38 for each
	// part of the second and 4e38 for the third, which is only just beyond it. The last two are
	// not finite to begin with.
	const Vector axes[] = {Vector(1e30f, 0, 0), Vector(0, -3e19f, 3e19f), Vector(2e19f, 0, 0),
						   Vector(0, 0, INFINITY), Vector(NAN, 1, 0)};
	for (const Vector &axis : axes)
	{
		SCOPED_TRACE(testing::Message() << axis.x << " " << axis.y << " " << axis.z);
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 300));
		IPhysicsObject *pBlock = Cube(pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
		hingejointdesc_t hinge;
		hinge.worldPosition = Vector(0, 0, 100);
		hinge.worldAxisDirection = axis;
		slidejointdesc_t slide;
		slide.attachedRefXform = JointsTestShift(Vector(0, 0, -200));
		slide.slideAxisRef = axis;
		testsupport::CSpewCapture spew;
		EXPECT_EQ(pEnvironment->CreateHingeConstraint(pAnchor, pBlock, nullptr, hinge), nullptr);
		EXPECT_EQ(pEnvironment->CreateSlidingConstraint(pAnchor, pBlock, nullptr, slide), nullptr);
		EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "without an axis"), 2);
		EXPECT_EQ(pEnvironment->GetConstraintCount(), 0);
		// Stepping the world after the refusals shows that neither attempt left anything behind
		// that spoils or holds the block.
		Run(pEnvironment, 10);
		const Vector origin = Origin(pBlock);
		EXPECT_TRUE(std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z));
		EXPECT_LT(origin.z, 100.0f) << "the block falls";
	}
}

TEST_F(QPhysicsJointsTest, AJointSwitchedOffLetsGoAndHoldsAgainWhenSwitchedOn)
{
	struct Case
	{
		bool m_bStartsActive;
		bool m_bSwitchOff;
		bool m_bHeldAtFirst;
	};
	// Held, switched off after being made, and made inactive: the last two must behave alike until
	// Activate.
	const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
	for (const Case &c : cases)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 200));
		IPhysicsObject *pBlock = Cube(pEnvironment, 4, Vector(0, 0, 180), QAngle(0, 0, 0));
		lengthjointdesc_t length;
		// Exactly the distance from the anchor to the block, so the rope is taut from the start
		// and a block that drops clearly below z = 180 has been let go.
		length.totalLength = 20.0f;
		length.constraint.isActive = c.m_bStartsActive;
		IPhysicsConstraint *pJoint = pEnvironment->CreateLengthConstraint(pAnchor, pBlock, nullptr, length);
		ASSERT_NE(pJoint, nullptr);
		if (c.m_bSwitchOff)
			pJoint->Deactivate();
		Run(pEnvironment, 20);
		EXPECT_EQ(Origin(pBlock).z > 175.0f, c.m_bHeldAtFirst) << c.m_bStartsActive << c.m_bSwitchOff;
		pBlock->SetPosition(Vector(0, 0, 180), QAngle(0, 0, 0), true);
		// A block that was let go has picked up speed. Clearing it, along with the move back,
		// makes the second run start like the first.
		const Vector still(0, 0, 0);
		pBlock->SetVelocity(&still, nullptr);
		// In the first case the joint is already active, so this also checks that activating it
		// again changes nothing.
		pJoint->Activate();
		Run(pEnvironment, 20);
		EXPECT_GT(Origin(pBlock).z, 175.0f) << c.m_bStartsActive << c.m_bSwitchOff;
	}
}

TEST_F(QPhysicsJointsTest, AJointBetweenBodiesAtRestFeelsNoLoadBeforeTheSolverHasRun)
{
	// Leave the allocator's recent blocks full of huge numbers, so that a joint
	// reading a load the solver never wrote would see one.
	std::vector<void *> blocks;
	// Sizes from 16 to 2048 bytes, eight blocks of each, because the size of a joint's own
	// allocations is not known here.
	for (size_t size = 16; size <= 2048; size += 16)
	{
		for (int i = 0; i < 8; ++i)
		{
			void *pBlock = std::malloc(size);
			// Four such bytes read as a float give about 3.4e38, far above the limits of 1e6 set
			// below, so a load left unwritten would break the weld at once.
			std::memset(pBlock, 0x7f, size);
			blocks.push_back(pBlock);
		}
	}
	// Freed only after the whole set has been allocated. Freeing inside the loop could hand the
	// same block back each time and fill very little memory.
	for (void *pBlock : blocks)
		std::free(pBlock);
	CBrokenJoints listener;
	m_pEnvironment->SetConstraintEventHandler(&listener);
	IPhysicsObject *pAnchor = Anchor(Vector(0, 0, 100));
	IPhysicsObject *pBlock = Cube(m_pEnvironment, 4, Vector(0, 0, 80), QAngle(0, 0, 0));
	weldjointdesc_t weld;
	weld.attachedRefXform = JointsTestShift(Vector(0, 0, -20));
	// Far above what the block's weight puts on it.
	weld.constraint.forceLimit = 1e6f;
	weld.constraint.torqueLimit = 1e6f;
	IPhysicsConstraint *pWeld = m_pEnvironment->CreateFixedConstraint(pAnchor, pBlock, weld);
	ASSERT_NE(pWeld, nullptr);
	// With the block asleep before the first step, the solver has no reason to work on the weld
	// and write its load, which is the situation under test.
	pBlock->Sleep();
	Run(m_pEnvironment, 3);
	// Confirms that the block slept through the run; had it woken, the solver would have written a
	// real load and the next checks would prove less.
	EXPECT_TRUE(pBlock->IsAsleep());
	EXPECT_FALSE(pWeld->IsBroken());
	EXPECT_TRUE(listener.m_Broken.empty());
	// The listener is local to this test while the fixture holding the environment outlives it, so
	// the handler is taken away first.
	m_pEnvironment->SetConstraintEventHandler(nullptr);
}

// The hinged mode of a body: it turns only about the chosen axis of its own
// whatever pushes it, keeps its place free for the hinge joint that goes with
// it, and turns freely again once it leaves the mode.
#include "qphysicsscene.h"

#include "interfaces/iqphysicsconstraints.h"

#include <cmath>

namespace
{
class QPhysicsHingedModeTest : public CQPhysicsScene
{
protected:
	static Vector AxisOf(int localAxis)
	{
		Vector axis(0, 0, 0);
		axis[localAxis] = 1.0f;
		return axis;
	}
	// The body's own axis in the world.
	static Vector WorldAxis(const IPhysicsObject *pObject, int localAxis)
	{
		Vector world;
		pObject->LocalToWorldVector(&world, AxisOf(localAxis));
		return world;
	}
	// A push at one corner along a slant, turning the body about every axis.
	static void PushOffAxis(IPhysicsObject *pObject)
	{
		Vector corner;
		pObject->LocalToWorld(&corner, Vector(8, 8, 8));
		pObject->ApplyForceOffset(Vector(300, -200, 400), corner);
		pObject->ApplyTorqueCenter(AngularImpulse(40000, 30000, -20000));
	}
};
} // namespace

TEST_F(QPhysicsHingedModeTest, AHingedBodyTurnsOnlyAboutItsAxisUntilItLeavesTheMode)
{
	for (int localAxis = 0; localAxis < 3; ++localAxis)
	{
		IPhysicsEnvironment *pEnvironment = m_pEnvironment = NewEnvironment();
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 200), QAngle(20, 30, 10));
		pBox->EnableGravity(false);
		const Vector axis = WorldAxis(pBox, localAxis);
		pBox->EnterHingedMode(localAxis);
		EXPECT_TRUE(pBox->IsHinged()) << localAxis;
		PushOffAxis(pBox);
		Run(pEnvironment, 40);
		Vector velocity;
		AngularImpulse spin;
		pBox->GetVelocity(&velocity, &spin);
		EXPECT_GT(DotProduct(WorldAxis(pBox, localAxis), axis), 0.9999f) << localAxis;
		EXPECT_GT(std::fabs(DotProduct(spin, axis)), 10.0f) << "it turns about the axis " << localAxis;
		EXPECT_LT((spin - axis * DotProduct(spin, axis)).Length(), 1.0f) << localAxis;
		EXPECT_GT(velocity.Length(), 10.0f) << "its place stays free " << localAxis;

		pBox->LeaveHingedMode();
		EXPECT_FALSE(pBox->IsHinged()) << localAxis;
		PushOffAxis(pBox);
		Run(pEnvironment, 40);
		EXPECT_LT(DotProduct(WorldAxis(pBox, localAxis), axis), 0.99f) << localAxis;
	}
}

TEST_F(QPhysicsHingedModeTest, ABodyOnAWorldHingeInTheModeSwingsAndFallsOnceFreed)
{
	// A door-like block 24 units out from a vertical hinge to a static anchor.
	IPhysicsObject *pAnchor = m_pEnvironment->CreatePolyObject(Box(Vector(-2, -2, -2), Vector(2, 2, 2)),
															   Vector(0, 0, 100), QAngle(0, 0, 0), nullptr, true);
	IPhysicsObject *pBlock = Cube(m_pEnvironment, 8, Vector(0, 24, 100), QAngle(0, 0, 0));
	hingejointdesc_t hinge;
	hinge.worldPosition = Vector(0, 0, 100);
	hinge.worldAxisDirection = Vector(0, 0, 1);
	IPhysicsConstraint *pHinge = m_pEnvironment->CreateHingeConstraint(pAnchor, pBlock, nullptr, hinge);
	ASSERT_NE(pHinge, nullptr);
	pBlock->EnterHingedMode(2);
	PushOffAxis(pBlock);
	Run(m_pEnvironment, 60);
	const Vector swung = Origin(pBlock);
	EXPECT_GT(WorldAxis(pBlock, 2).z, 0.9999f);
	EXPECT_NEAR(swung.z, 100.0f, 0.5f);
	EXPECT_NEAR(std::hypot(swung.x, swung.y), 24.0f, 0.5f);
	EXPECT_GT(std::fabs(swung.x), 4.0f) << "it swung about the hinge";

	m_pEnvironment->DestroyConstraint(pHinge);
	pBlock->LeaveHingedMode();
	Run(m_pEnvironment, 60);
	EXPECT_LT(Origin(pBlock).z, 50.0f);
}

TEST_F(QPhysicsHingedModeTest, AnAxisOutsideTheBodysThreeIsRefused)
{
	IPhysicsObject *pBox = Cube(m_pEnvironment, 8, Vector(0, 0, 200), QAngle(0, 0, 0));
	for (int localAxis : {-1, 3, 100})
	{
		pBox->EnterHingedMode(localAxis);
		EXPECT_FALSE(pBox->IsHinged()) << localAxis;
	}
}

TEST_F(QPhysicsHingedModeTest, AHingedBodyMayBeDestroyedOrLeftInItsEnvironment)
{
	IPhysicsObject *pGoing = Cube(m_pEnvironment, 8, Vector(0, 0, 200), QAngle(0, 0, 0));
	IPhysicsObject *pStaying = Cube(m_pEnvironment, 8, Vector(40, 0, 200), QAngle(0, 0, 0));
	pGoing->EnterHingedMode(0);
	pStaying->EnterHingedMode(1);
	Run(m_pEnvironment, 5);
	m_pEnvironment->DestroyObject(pGoing);
	Run(m_pEnvironment, 5);
	EXPECT_TRUE(pStaying->IsHinged());
	EXPECT_LT(Origin(pStaying).z, 200.0f) << "it falls in the mode";
}

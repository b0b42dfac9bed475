// "physics_budget": each moving owner's share of a step, found by putting the
// owners to sleep one more at a time; every one is left asleep and still, even
// one a later step woke again.
#include "physicsmotionfixture.h"

#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum1/convar/convar.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class PhysicsBudgetTest : public PhysicsMotionTest
{
};
} // namespace

TEST_F(PhysicsBudgetTest, EveryMovingOwnerGetsALineAndIsLeftAsleepAndStill)
{
	physenv->SetGravity(Vector(0, 0, 0));
	auto *pFirst = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "first"}});
	auto *pSecond = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "second"}});
	ASSERT_TRUE(pFirst && pSecond);
	Vector mins, maxs;
	physcollision->CollideGetAABB(&mins, &maxs, pFirst->GetPhysicsObject()->GetCollide(), Vector(0, 0, 0),
								  QAngle(0, 0, 0));
	const float width = maxs.x - mins.x;
	// The second runs into the first: a step after the first is put to sleep wakes it again.
	pFirst->GetPhysicsObject()->SetPosition(Vector(0, 0, 0), QAngle(0, 0, 0), true);
	pSecond->GetPhysicsObject()->SetPosition(Vector(width + 2.0f, 0, 0), QAngle(0, 0, 0), true);
	Push(pSecond->GetPhysicsObject(), Vector(-400, 0, 0));
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("physics_budget"));
	ASSERT_NE(pCommand, nullptr);
	testsupport::CSpewCapture spew;
	pCommand->Dispatch();
	// The touches the command's steps held back are told with the next frame's.
	PhysCollisionEvents().RunQueuesAfterStep();
	for (const char *pszName : {"func_physbox (first)", "func_physbox (second)"})
		EXPECT_NE(spew.Text().find(pszName), std::string::npos) << spew.Text();
	for (CPhysBox *pBox : {pFirst, pSecond})
	{
		IPhysicsObject *pBody = pBox->GetPhysicsObject();
		Vector velocity;
		pBody->GetVelocity(&velocity, nullptr);
		EXPECT_TRUE(pBody->IsAsleep()) << pBox->GetDebugName();
		EXPECT_EQ(velocity, Vector(0, 0, 0)) << pBox->GetDebugName();
	}
}

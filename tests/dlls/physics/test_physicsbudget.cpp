// "physics_budget": each moving owner's share of a step, found by putting the
// owners to sleep one more at a time; every one is left asleep and still.
#include "physicsmotionfixture.h"

#include "dlls/physics/physbox.h"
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
	pFirst->GetPhysicsObject()->SetPosition(Vector(-200, 0, 0), QAngle(0, 0, 0), true);
	pSecond->GetPhysicsObject()->SetPosition(Vector(200, 0, 0), QAngle(0, 0, 0), true);
	// Heading apart: neither step of the command brings them together.
	Push(pFirst->GetPhysicsObject(), Vector(-50, 0, 0));
	Push(pSecond->GetPhysicsObject(), Vector(50, 0, 0));
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("physics_budget"));
	ASSERT_NE(pCommand, nullptr);
	testsupport::CSpewCapture spew;
	pCommand->Dispatch();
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

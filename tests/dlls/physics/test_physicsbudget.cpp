// "physics_budget": each moving owner's share of a step, found by putting the
// owners to sleep one more at a time; every one is left asleep and still, even
// one a later step woke again. The steps advance the world, so only the
// server's own console and the listen server's host may time them.
#include "physicsmotionfixture.h"

#include "dlls/gameinterface/commandclient.h"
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

TEST_F(PhysicsBudgetTest, OnlyTheServerAndTheListenHostAdvanceTheWorldWithIt)
{
	physenv->SetGravity(Vector(0, 0, 0));
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "timed"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("physics_budget"));
	ASSERT_NE(pCommand, nullptr);
	const struct
	{
		int m_nCommandClient;
		bool m_bTimed;
	} cases[] = {{0, true}, {1, true}, {2, false}};
	for (const auto &c : cases)
	{
		pBody->SetPosition(Vector(0, 0, 0), QAngle(0, 0, 0), true);
		pBody->Wake();
		Push(pBody, Vector(100, 0, 0));
		UTIL_SetCommandClientIndex(c.m_nCommandClient);
		testsupport::CSpewCapture spew;
		pCommand->Dispatch();
		UTIL_SetCommandClientIndex(0);
		PhysCollisionEvents().RunQueuesAfterStep();
		Vector velocity;
		pBody->GetVelocity(&velocity, nullptr);
		EXPECT_EQ(spew.Text().find("func_physbox (timed)") != std::string::npos, c.m_bTimed)
			<< "client " << c.m_nCommandClient << ": " << spew.Text();
		EXPECT_EQ(pBody->IsAsleep(), c.m_bTimed) << "client " << c.m_nCommandClient;
		EXPECT_EQ(Origin(pBody) == Vector(0, 0, 0), !c.m_bTimed) << "client " << c.m_nCommandClient;
		EXPECT_EQ(velocity == Vector(100, 0, 0), !c.m_bTimed) << "client " << c.m_nCommandClient;
	}
}

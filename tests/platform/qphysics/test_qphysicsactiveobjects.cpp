// Which bodies an environment counts as active: simulated bodies while awake,
// shadows only in the substep after their controller moved them.
#include "qphysicsscene.h"

#include <vector>

namespace
{
struct ActiveShadowCase
{
	const char *pszName;
	// Where the shadow is sent before the step (unchanged: where it is).
	Vector target;
	bool bExpectActive;
};
} // namespace

class QPhysicsActiveObjectTest : public CQPhysicsScene
{
protected:
	// Asks for the count first and sizes the buffer by it, since GetActiveObjects is given a
	// pointer but no length.
	std::vector<IPhysicsObject *> Active() const
	{
		std::vector<IPhysicsObject *> active(static_cast<size_t>(m_pEnvironment->GetActiveObjectCount()));
		if (!active.empty())
			m_pEnvironment->GetActiveObjects(active.data());
		return active;
	}
};

TEST_F(QPhysicsActiveObjectTest, AShadowIsActiveOnlyWhileItsControllerMovesIt)
{
	// The order matters: one shadow goes through all the cases, so a target is a move or not
	// against where the case before left it. The third repeats the second's target and expects no
	// activity.
	const ActiveShadowCase cases[] = {
		{"held where it is", Vector(0, 0, 100), false},
		{"moved along", Vector(10, 0, 100), true},
		{"held again", Vector(10, 0, 100), false},
		{"moved back", Vector(0, 0, 100), true},
	};
	IPhysicsObject *pShadow = Cube(m_pEnvironment, 16, Vector(0, 0, 100), QAngle(0, 0, 0));
	pShadow->SetShadow(0.0f, 0.0f, true, false);
	Run(m_pEnvironment, 2);
	for (const ActiveShadowCase &test : cases)
	{
		SCOPED_TRACE(test.pszName);
		pShadow->UpdateShadow(test.target, QAngle(0, 0, 0), false, 0.0f);
		Run(m_pEnvironment, 1);
		EXPECT_EQ(Active(), test.bExpectActive ? std::vector<IPhysicsObject *>{pShadow} : std::vector<IPhysicsObject *>{});
	}
}

TEST_F(QPhysicsActiveObjectTest, ASimulatedBodyIsActiveWhileAwakeAndAHeldOneNever)
{
	Floor(m_pEnvironment);
	IPhysicsObject *pFalling = Cube(m_pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
	IPhysicsObject *pHeld = Cube(m_pEnvironment, 8, Vector(100, 0, 100), QAngle(0, 0, 0));
	pHeld->EnableMotion(false);
	Run(m_pEnvironment, 1);
	EXPECT_EQ(Active(), std::vector<IPhysicsObject *>{pFalling});
	// 400 ticks of 0.015 s are 6 seconds. The cube's 92-unit drop to the floor takes about 0.55 s
	// under gravity of 600, which leaves the rest for it to settle and fall asleep.
	Run(m_pEnvironment, 400);
	ASSERT_TRUE(pFalling->IsAsleep());
	EXPECT_TRUE(Active().empty());
}

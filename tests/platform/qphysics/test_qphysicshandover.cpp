// Handing a body from one owner to another: once released, the body keeps
// nothing its old owner set up (shadow mode, the shadow controller, hinged
// mode, game data) and moves as a free body under gravity.
#include "qphysicsscene.h"

#include "interfaces/iqphysicscontrollers.h"

namespace
{
class QPhysicsHandOverTest : public CQPhysicsScene
{
};
} // namespace

TEST_F(QPhysicsHandOverTest, AReleasedBodyLetsGoOfWhatItsOwnerSetUpAndFalls)
{
	enum Tie
	{
		TIE_CONTROLLER,
		TIE_KINEMATIC_SHADOW,
		TIE_HINGE,
	};
	for (Tie tie : {TIE_CONTROLLER, TIE_KINEMATIC_SHADOW, TIE_HINGE})
	{
		SCOPED_TRACE(tie);
		IPhysicsEnvironment *pEnvironment = NewEnvironment();
		Floor(pEnvironment);
		IPhysicsObject *pBox = Cube(pEnvironment, 8, Vector(0, 0, 100), QAngle(0, 0, 0));
		int owner = 0;
		pBox->SetGameData(&owner);
		IPhysicsShadowController *pShadow = nullptr;
		if (tie == TIE_CONTROLLER)
		{
			pShadow = pEnvironment->CreateShadowController(pBox, true, true);
			pShadow->Update(Vector(0, 0, 100), QAngle(0, 0, 0), 0.1f);
		}
		else if (tie == TIE_KINEMATIC_SHADOW)
		{
			pBox->SetShadow(100.0f, 100.0f, false, false);
		}
		else
		{
			pBox->EnterHingedMode(2);
		}
		if (tie != TIE_HINGE)
		{
			Run(pEnvironment, 20);
			EXPECT_NEAR(Origin(pBox).z, 100.0f, 1.0f) << "held by its owner";
		}

		pBox->ReleaseFromOwner();
		EXPECT_EQ(pBox->GetGameData(), nullptr);
		EXPECT_EQ(pBox->GetShadowController(), nullptr);
		EXPECT_FALSE(pBox->IsHinged());
		if (pShadow)
		{
			EXPECT_EQ(pShadow->GetObject(), nullptr);
		}
		EXPECT_TRUE(pBox->IsMoveable());
		pBox->Wake();
		Run(pEnvironment, 100);
		EXPECT_NEAR(Origin(pBox).z, 8.0f, 1.0f) << "resting on the floor";
		if (pShadow)
			pEnvironment->DestroyShadowController(pShadow);
	}
}

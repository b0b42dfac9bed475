// The client view model: the animation parity of its played sequences and the
// offset the eye pitch gives it, as the server's view model has them.
#include "clientweaponfixture.h"

#include "ostrum1/mathlib/angleconversion.h"

namespace
{
using namespace clientweapontest;

TEST_F(ClientWeaponTest, ThePlayedSequencesParityWrapsFromSevenToNought)
{
	m_pViewModel->m_nAnimationParity = 6;
	m_pViewModel->PlaySequence(1);
	EXPECT_EQ(m_pViewModel->m_nAnimationParity, 7);
	m_pViewModel->PlaySequence(2);
	EXPECT_EQ(m_pViewModel->m_nAnimationParity, 0);
	EXPECT_EQ(m_pViewModel->m_nDrawnParity, 0) << "the view model that played it has shown it";
	EXPECT_EQ(m_pViewModel->GetSequence(), 2);
	EXPECT_FLOAT_EQ(m_pViewModel->GetCycle(), 0.0f);
}

TEST_F(ClientWeaponTest, TheFlashlightDoesNotLightTheWeaponInTheOwnHands)
{
	const int flashlight = 0x1;
	EXPECT_FALSE(m_pViewModel->ShouldReceiveProjectedTextures(flashlight));
}

TEST_F(ClientWeaponTest, LookingStraightUpMovesTheModelForwardRightAndUp)
{
	m_Globals.m_flFrameTime = 0.0f;
	const QAngle eyes(-89.0f, 30.0f, 0.0f);
	Vector origin(0.0f, 0.0f, 0.0f);
	m_pViewModel->ApplyViewLag(origin, eyes, eyes);
	Vector forward, right, up;
	AnglesToVectors(eyes, &forward, &right, &up);
	EXPECT_NEAR(origin.Dot(forward), 3.115f, 1e-3f);
	EXPECT_NEAR(origin.Dot(right), 2.67f, 1e-3f);
	EXPECT_NEAR(origin.Dot(up), 1.78f, 1e-3f);
}

TEST_F(ClientWeaponTest, ATurnOfMoreThanOneAndAHalfSnapsTheLagDirection)
{
	m_pViewModel->m_vecLastFacing = Vector(-1.0f, 0.0f, 0.0f);
	Vector origin(0.0f, 0.0f, 0.0f);
	const QAngle ahead(0.0f, 0.0f, 0.0f);
	m_pViewModel->ApplyViewLag(origin, ahead, ahead);
	EXPECT_NEAR(m_pViewModel->m_vecLastFacing.x, 1.0f, 1e-4f);
}
} // namespace

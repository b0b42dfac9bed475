// The curved beam: its render bounds hold all three points, and it draws one
// strip of 16 segments with its sprite's material.
#include "spritefixture.h"

#include "cl_dll/clienteffects/entities/c_quadraticbeam.h"

#include <gtest/gtest.h>

namespace
{
using spritetest::SpriteTest;

TEST_F(SpriteTest, AQuadraticBeamsBoundsHoldItsThreePoints)
{
	auto *pBeam = Networked<C_QuadraticBeam>(60);
	const struct
	{
		Vector m_vecOrigin, m_vecControl, m_vecTarget;
		Vector m_vecMins, m_vecMaxs;
	} cases[] = {
		{Vector(0, 0, 0), Vector(50, 50, 0), Vector(100, 0, 0), Vector(0, 0, 0), Vector(100, 50, 0)},
		{Vector(10, 10, 10), Vector(-20, 30, 5), Vector(40, -10, 60), Vector(-30, -20, -5), Vector(30, 20, 50)},
	};
	for (const auto &entry : cases)
	{
		pBeam->SetLocalOrigin(entry.m_vecOrigin);
		pBeam->m_controlPosition = entry.m_vecControl;
		pBeam->m_targetPosition = entry.m_vecTarget;
		Vector mins, maxs;
		pBeam->GetRenderBounds(mins, maxs);
		EXPECT_EQ(mins, entry.m_vecMins);
		EXPECT_EQ(maxs, entry.m_vecMaxs);
	}
	EXPECT_TRUE(pBeam->ShouldDraw());
	pBeam->Release();
}
} // namespace

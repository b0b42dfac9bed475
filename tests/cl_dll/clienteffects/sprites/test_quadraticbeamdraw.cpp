// The curved beam entity draws one strip of 16 segments from its origin
// through its control point to its target, with its sprite's material, its
// colour and a texture scrolled by its rate times the clock.
#include "../../view/beams/beamdrawfixture.h"

#include "cl_dll/clienteffects/entities/c_quadraticbeam.h"

#include <gtest/gtest.h>

namespace
{
using beamdrawtest::BeamDrawTest;

TEST_F(BeamDrawTest, ACollinearQuadraticBeamEntityDrawsAStraightStripOf16Segments)
{
	auto *pBeam = Networked<C_QuadraticBeam>(61);
	pBeam->SetModelRef(Sprite());
	pBeam->SetLocalOrigin(Vector(100, 0, 0));
	pBeam->m_controlPosition = Vector(100, 80, 0);
	pBeam->m_targetPosition = Vector(100, 160, 0);
	pBeam->m_flWidth = 4.0f;
	pBeam->m_scrollRate = 0.5f;
	pBeam->SetRenderColor(0, 255, 0);
	// 0.5 a second: one full repeat every 2 s, so 10.5 s scrolls a quarter.
	m_Globals.m_flCurTime = 10.5f;
	EXPECT_EQ(pBeam->DrawModel(0), 1);
	ASSERT_EQ(OnlyMeshVertices(), 34);
	const glowrendertest::DrawnMesh_t &mesh = Drawn()[0];
	EXPECT_EQ(mesh.m_Material, m_ModelInfo.GetModelName(Sprite()));
	for (int i = 0; i < 17; ++i)
	{
		SCOPED_TRACE(i);
		const Vector centre = beamdrawtest::SegmentCentre(mesh, i);
		EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
		EXPECT_NEAR(centre.y, 10.0f * static_cast<float>(i), 1e-3f);
		EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
		EXPECT_NEAR(mesh.m_TexCoords[static_cast<size_t>(4 * i + 1)], 0.25f - static_cast<float>(i) / 16.0f, 1e-4f);
	}
	EXPECT_EQ(mesh.m_Colours[2], 0xFF00FF00u);
	pBeam->Release();
}

TEST_F(BeamDrawTest, AQuadraticBeamWithoutASpriteDrawsNothing)
{
	auto *pBeam = Networked<C_QuadraticBeam>(62);
	pBeam->m_targetPosition = Vector(100, 160, 0);
	pBeam->m_flWidth = 4.0f;
	for (const modeldata_t *pModel : {static_cast<const modeldata_t *>(nullptr), m_ModelInfo.GetModel(2)})
	{
		pBeam->SetModelRef(pModel);
		EXPECT_EQ(pBeam->DrawModel(0), 1);
		EXPECT_TRUE(Drawn().empty());
	}
	pBeam->Release();
}
} // namespace

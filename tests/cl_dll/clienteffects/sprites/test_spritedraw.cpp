// A sprite entity drawn: one quad facing the view at its origin (or at the
// attachment of the entity it sits on), its frame's size times its scale
// across, and none while sprites are switched off.
#include "../../view/beams/beamdrawfixture.h"

#include "cl_dll/clienteffects/sprites/c_sprite.h"
#include "cl_dll/clienteffects/sprites/spriteconvars.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// An entity drawn with the first-person view model.
class CViewModelGroupEntity final : public C_BaseEntity
{
public:
	int ComputeRenderGroup() override { return RENDER_GROUP_VIEW_MODEL_TRANSLUCENT; }
};

class SpriteDrawModelTest : public beamdrawtest::BeamDrawTest
{
protected:
	void SetUp() override
	{
		BeamDrawTest::SetUp();
		m_pSprite = Networked<C_Sprite>(70);
		m_pSprite->SetModelRef(Sprite());
		m_pSprite->SetLocalOrigin(Vector(100, 0, 0));
		m_pSprite->m_flSpriteScale = 8.0f;
		m_pSprite->SetRenderColor(255, 255, 255, 255);
		m_pSprite->m_nBrightness = 255;
		m_pSprite->OnDataChanged(DATA_UPDATE_CREATED);
		m_pSprite->AddToLeafSystem();
	}
	void TearDown() override
	{
		r_drawsprites.SetValue(1);
		m_pSprite->Release();
		BeamDrawTest::TearDown();
	}
	// The box of the only mesh's vertices.
	void DrawnBox(Vector &mins, Vector &maxs) const
	{
		ASSERT_EQ(Drawn().size(), 1u);
		mins = maxs = Drawn()[0].m_Vertices[0];
		for (const Vector &vertex : Drawn()[0].m_Vertices)
		{
			for (int axis = 0; axis < 3; ++axis)
			{
				mins[axis] = std::min(mins[axis], vertex[axis]);
				maxs[axis] = std::max(maxs[axis], vertex[axis]);
			}
		}
	}

	C_Sprite *m_pSprite = nullptr;
};

TEST_F(SpriteDrawModelTest, ASpriteIsAViewFacingQuadOfItsScale)
{
	EXPECT_EQ(m_pSprite->DrawModel(0), 1);
	Vector mins, maxs;
	DrawnBox(mins, maxs);
	// A frame one unit across at scale 8, upright across the view along +x.
	EXPECT_NEAR(mins.x, 100.0f, 1e-3f);
	EXPECT_NEAR(maxs.x, 100.0f, 1e-3f);
	EXPECT_NEAR(mins.y, -4.0f, 1e-3f);
	EXPECT_NEAR(maxs.y, 4.0f, 1e-3f);
	EXPECT_NEAR(mins.z, -4.0f, 1e-3f);
	EXPECT_NEAR(maxs.z, 4.0f, 1e-3f);
}

TEST_F(SpriteDrawModelTest, AGlowSpriteFarAwayIsDimmedAndGrownToKeepItsScreenSize)
{
	const struct
	{
		float m_flDistance;
		float m_flAcross;
		uint32_t m_nColour;
	} cases[] = {
		// A quarter of the blend at 2400 units, 12 times the scale of 1.
		{2400.0f, 12.0f, 0xFF3F3F3Fu},
		{1200.0f, 6.0f, 0xFFFFFFFFu},
	};
	m_pSprite->m_nRenderMode = 3;
	m_pSprite->SetScale(1.0f, 0.0f);
	m_pSprite->ClientThink();
	for (const auto &entry : cases)
	{
		m_Context.m_Drawn.clear();
		m_pSprite->SetLocalOrigin(Vector(entry.m_flDistance, 0, 0));
		EXPECT_EQ(m_pSprite->DrawModel(0), 1);
		Vector mins, maxs;
		DrawnBox(mins, maxs);
		EXPECT_NEAR(maxs.y - mins.y, entry.m_flAcross, 1e-2f) << entry.m_flDistance;
		EXPECT_EQ(Drawn()[0].m_Colours[0] | 0xFF000000u, entry.m_nColour) << entry.m_flDistance;
	}
}

TEST_F(SpriteDrawModelTest, AnAttachedSpriteIsDrawnOnItsEntity)
{
	auto *pParent = Networked<C_BaseEntity>(71);
	pParent->SetLocalOrigin(Vector(200, 30, 10));
	m_pSprite->m_hAttachedToEntity = pParent;
	EXPECT_EQ(m_pSprite->DrawModel(0), 1);
	Vector mins, maxs;
	DrawnBox(mins, maxs);
	EXPECT_NEAR((mins.y + maxs.y) * 0.5f, 30.0f, 1e-3f);
	EXPECT_NEAR((mins.z + maxs.z) * 0.5f, 10.0f, 1e-3f);
	EXPECT_NEAR(mins.x, 200.0f, 1e-3f);
	pParent->Release();
}

TEST_F(SpriteDrawModelTest, ASpriteOnTheViewModelIsNotDrawnInTheWaterReflection)
{
	auto *pViewModel = Networked<CViewModelGroupEntity>(72);
	m_pSprite->m_hAttachedToEntity = pViewModel;
	const struct
	{
		int m_nViewId;
		int m_nDrawn;
	} views[] = {{VIEW_ID_MAIN, 1}, {VIEW_ID_REFLECTION, 0}, {VIEW_ID_REFRACTION, 1}};
	for (const auto &view : views)
	{
		SetCurrentViewId(view.m_nViewId);
		EXPECT_EQ(m_pSprite->DrawModel(0), view.m_nDrawn) << view.m_nViewId;
	}
	SetCurrentViewId(VIEW_ID_MAIN);
	EXPECT_EQ(Drawn().size(), 2u);
	pViewModel->Release();
}

TEST_F(SpriteDrawModelTest, NothingIsDrawnWhileSpritesAreOffOrTheSpriteIsNotInTheLeafSystem)
{
	r_drawsprites.SetValue(0);
	EXPECT_EQ(m_pSprite->DrawModel(0), 0);
	r_drawsprites.SetValue(1);
	m_pSprite->RemoveFromLeafSystem();
	EXPECT_EQ(m_pSprite->DrawModel(0), 0);
	EXPECT_TRUE(Drawn().empty());
}
} // namespace

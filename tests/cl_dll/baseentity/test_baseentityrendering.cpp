// The rendering hooks the network path calls: drawing, the leaf system,
// shadows and the spatial partition's lists.
#include "baseentityfixture.h"

namespace
{
using namespace baseentitytest;

using BaseEntityRenderingTest = BaseEntityTest;

TEST_F(BaseEntityRenderingTest, ShouldDraw)
{
	struct Case
	{
		int index;
		int model;
		int renderMode;
		int effects;
		bool draws;
	};
	for (const Case &c : {Case{3, kStudioModel, 0, 0, true}, Case{3, 0, 0, 0, false},
						  Case{3, kStudioModel, kRenderModeNone, 0, false}, Case{3, kStudioModel, 0, EF_NODRAW, false},
						  Case{0, kWorldModel, 0, 0, false}})
	{
		C_BaseEntity *pEntity = Networked(c.index);
		pEntity->SetModelIndex(c.model);
		pEntity->m_nRenderMode = c.renderMode;
		pEntity->SetEffects(c.effects);
		EXPECT_EQ(pEntity->ShouldDraw(), c.draws) << c.index << " " << c.model << " " << c.renderMode;
		pEntity->SetDormant(false);
		EXPECT_EQ(pEntity->m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE, c.draws);
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityRenderingTest, NoDrawLeavesTheLeafSystemAndCastsNoShadow)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetModelIndex(kStudioModel);
	pEntity->SetDormant(false);
	pEntity->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pEntity->ShadowCastType(), SHADOWS_RENDER_TO_TEXTURE);
	ASSERT_NE(pEntity->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
	EXPECT_EQ(ClientShadowMgr().GetShadowFlags(pEntity->m_hShadow), 6);

	pEntity->AddEffects(EF_NODRAW);
	EXPECT_EQ(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
	EXPECT_EQ(pEntity->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
	EXPECT_EQ(pEntity->ShadowCastType(), SHADOWS_NONE);
	EXPECT_EQ(ClientShadowMgr().ShadowCount(), 0);
}

TEST_F(BaseEntityRenderingTest, PartitionKind)
{
	struct Case
	{
		int model;
		SolidType_t solid;
		int solidFlags;
		Vector maxs;
		int kind;
	};
	for (const Case &c : {Case{kStudioModel, SOLIDTYPE_BOX, 0, Vector(0, 0, 0), 0},
						  Case{kStudioModel, SOLIDTYPE_BOX, 0, Vector(4, 4, 4), 1},
						  Case{kStudioModel, SOLIDTYPE_BOX, SOLIDFLAG_NOT_SOLID, Vector(4, 4, 4), 0},
						  Case{kStudioModel, SOLIDTYPE_NONE, 0, Vector(4, 4, 4), 0},
						  Case{kSpriteModel, SOLIDTYPE_BOX, 0, Vector(4, 4, 4), 0},
						  Case{kWorldModel, SOLIDTYPE_BRUSH, 0, Vector(0, 0, 0), 1}, Case{0, SOLIDTYPE_BOX, 0, Vector(4, 4, 4), 0}})
	{
		C_BaseEntity *pEntity = Networked(3);
		pEntity->SetModelIndex(c.model);
		pEntity->CollisionProp()->SetSolid(c.solid);
		pEntity->CollisionProp()->SetSolidFlags(c.solidFlags);
		pEntity->CollisionProp()->SetCollisionBounds(-c.maxs, c.maxs);
		EXPECT_EQ(pEntity->GetPartitionSolidKind(), c.kind) << c.model << " " << c.solid << " " << c.maxs.x;
		ClientEntityList().Release();
	}
}
TEST_F(BaseEntityRenderingTest, RenderBoundsComeFromTheModelOrTheCollisionBox)
{
	struct Case
	{
		int model;
		SolidType_t solid;
		Vector maxs;
		float yaw;
		Vector renderMins;
		Vector renderMaxs;
	};
	const Case cases[] = {
		// The engine's bounds of a studio model (the test's model table has none).
		{kStudioModel, SOLIDTYPE_ORIENTED_BOX, Vector(1, 2, 3), 90.0f, Vector(0, 0, 0), Vector(0, 0, 0)},
		// A box turning with the entity is its own render box.
		{kSpriteModel, SOLIDTYPE_ORIENTED_BOX, Vector(1, 2, 3), 90.0f, Vector(-1, -2, -3), Vector(1, 2, 3)},
		// A world-aligned box is turned into the entity's frame.
		{kSpriteModel, SOLIDTYPE_BOX, Vector(1, 2, 3), 90.0f, Vector(-2, -1, -3), Vector(2, 1, 3)},
		{kSpriteModel, SOLIDTYPE_BOX, Vector(1, 2, 3), 0.0f, Vector(-1, -2, -3), Vector(1, 2, 3)},
		// A point-sized entity: both corners at its collision origin.
		{kSpriteModel, SOLIDTYPE_BOX, Vector(0, 0, 0), 90.0f, Vector(5, 0, 0), Vector(5, 0, 0)},
	};
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(3);
		pEntity->SetModelIndex(c.model);
		pEntity->CollisionProp()->SetSolid(c.solid);
		pEntity->CollisionProp()->SetCollisionBounds(-c.maxs, c.maxs);
		pEntity->SetAbsOrigin(Vector(5, 0, 0));
		pEntity->SetAbsAngles(QAngle(0, c.yaw, 0));
		Vector mins, maxs;
		pEntity->GetRenderBounds(mins, maxs);
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(mins[axis], c.renderMins[axis], 1e-4f) << c.model << " " << c.solid << " " << c.yaw;
			EXPECT_NEAR(maxs[axis], c.renderMaxs[axis], 1e-4f) << c.model << " " << c.solid << " " << c.yaw;
		}
		ClientEntityList().Release();
	}
}
} // namespace

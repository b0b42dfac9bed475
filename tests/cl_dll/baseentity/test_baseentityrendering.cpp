// The rendering hooks the network path calls: drawing, the leaf system,
// shadows and the spatial partition's lists.
#include "baseentityfixture.h"

namespace
{
using namespace baseentitytest;

using BaseEntityRenderingTest = BaseEntityTest;

// Drawing takes a model, a render mode other than kRenderModeNone and no EF_HIDDEN. The first case
// meets all three and each of the next three breaks one of them. Entity 0 is refused even though
// it has the world model.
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
						  Case{3, kStudioModel, kRenderModeNone, 0, false}, Case{3, kStudioModel, 0, EF_HIDDEN, false},
						  Case{0, kWorldModel, 0, 0, false}})
	{
		C_BaseEntity *pEntity = Networked(c.index);
		pEntity->SetModelIndex(c.model);
		pEntity->m_nRenderMode = c.renderMode;
		pEntity->SetEffects(c.effects);
		EXPECT_EQ(pEntity->ShouldDraw(), c.draws) << c.index << " " << c.model << " " << c.renderMode;
		// Leaving dormancy makes the entity settle its place in the leaf system, so from here the
		// render handle must be valid exactly when ShouldDraw said yes.
		pEntity->SetDormant(false);
		EXPECT_EQ(pEntity->m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE, c.draws);
		// The next case may ask for index 3 again, so the entity of this one has to go first.
		ClientEntityList().Release();
	}
}

TEST_F(BaseEntityRenderingTest, NoDrawLeavesTheLeafSystemAndCastsNoShadow)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetModelIndex(kStudioModel);
	pEntity->SetDormant(false);
	pEntity->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_EQ(pEntity->ShadowCastType(), SHADOWTYPE_SILHOUETTE);
	// Stops the test on failure, because the handle is passed to the shadow manager next and
	// losing it is what the second half checks.
	ASSERT_NE(pEntity->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
	EXPECT_EQ(ClientShadowMgr().GetShadowFlags(pEntity->m_hShadow), 6);

	// No data update follows, so the effect change by itself has to give up both the leaf handle
	// and the shadow. A ShadowCount of 0 shows that the manager dropped the shadow too, not just
	// that the entity forgot its handle.
	pEntity->AddEffects(EF_HIDDEN);
	EXPECT_EQ(pEntity->m_hLeafRender, INVALID_CLIENT_RENDER_HANDLE);
	EXPECT_EQ(pEntity->m_hShadow, CLIENTSHADOW_INVALID_HANDLE);
	EXPECT_EQ(pEntity->ShadowCastType(), SHADOWTYPE_NONE);
	EXPECT_EQ(ClientShadowMgr().ShadowCount(), 0);
}

// A studio model gets kind 1 when it has a solid type, no SOLIDFLAG_NOT_SOLID and a box with some
// size; taking away one of these gives 0. The world model as a brush gets 1 even with an empty
// box, while a sprite or an entity without a model gets 0 even with a full one.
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
		// The box is symmetric: maxs of (4, 4, 4) gives 8 units a side, (0, 0, 0) a box without
		// volume.
		pEntity->CollisionProp()->SetCollisionBounds(-c.maxs, c.maxs);
		EXPECT_EQ(pEntity->GetPartitionSolidKind(), c.kind) << c.model << " " << c.solid << " " << c.maxs.x;
		ClientEntityList().Release();
	}
}
// A blend of 0 or kRenderModeNone gives the opaque group even for translucent materials, and mode
// 6 gives the environmental group even for a two-pass model. With mode 0, a two-pass model reaches
// RENDER_GROUP_TWOPASS either through translucent materials at blend 255 or through a blend of 128
// with opaque ones.
TEST_F(BaseEntityRenderingTest, RenderGroupFollowsTheModelsMaterials)
{
	struct Case
	{
		int renderMode;
		int blend;
		bool translucent;
		bool twoPass;
		int group;
	};
	for (const Case &c : {Case{0, 255, false, false, RENDER_GROUP_OPAQUE_ENTITY},
						  Case{0, 255, true, false, RENDER_GROUP_TRANSLUCENT_ENTITY},
						  Case{0, 255, true, true, RENDER_GROUP_TWOPASS},
						  Case{0, 128, false, true, RENDER_GROUP_TWOPASS},
						  Case{6, 255, true, true, RENDER_GROUP_TRANSLUCENT_ENTITY_ENVIRONMENTAL},
						  Case{0, 0, true, true, RENDER_GROUP_OPAQUE_ENTITY},
						  Case{kRenderModeNone, 128, true, false, RENDER_GROUP_OPAQUE_ENTITY}})
	{
		// Both flags sit in the fixture's model info and outlast a pass of the loop, so each case
		// sets both.
		m_ModelInfo.m_bTranslucent = c.translucent;
		m_ModelInfo.m_bTwoPass = c.twoPass;
		C_BaseEntity *pEntity = Networked(3);
		pEntity->SetModelIndex(kStudioModel);
		pEntity->SetRenderMode(c.renderMode);
		pEntity->m_nFxBlend = c.blend;
		// The blend plays no part here: with mode 0, blend 128 and opaque materials the answer is
		// false, although the group is still two-pass.
		EXPECT_EQ(pEntity->IsTransparent(), c.translucent || c.renderMode != 0);
		EXPECT_EQ(pEntity->ComputeRenderGroup(), c.group)
			<< c.renderMode << " " << c.blend << " " << c.translucent << " " << c.twoPass;
		ClientEntityList().Release();
	}
}

// The same entity is asked twice, and only the proxy flag changes in between. The count goes from
// 0 to 1, so the recompute comes from ComputeRenderGroup itself and is not spent on models without
// a proxy.
TEST_F(BaseEntityRenderingTest, AMaterialProxyHasTheTranslucencyRecomputedFirst)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetModelIndex(kStudioModel);
	pEntity->ComputeRenderGroup();
	EXPECT_EQ(m_ModelInfo.m_nRecomputes, 0);
	m_ModelInfo.m_bProxy = true;
	pEntity->ComputeRenderGroup();
	EXPECT_EQ(m_ModelInfo.m_nRecomputes, 1);
}

// Studio and world models answer with the model info's render bounds, whatever the collision box.
// A sprite answers from its collision box brought into the entity's space: at yaw 90 half extents
// of (10, 5, 4) become (5, 10, 4).
TEST_F(BaseEntityRenderingTest, RenderBounds)
{
	m_ModelInfo.m_vecRenderMins = Vector(-1, -2, -3);
	m_ModelInfo.m_vecRenderMaxs = Vector(1, 2, 3);
	struct Case
	{
		int model;
		float yaw;
		Vector maxs;
		Vector expectMins;
		Vector expectMaxs;
	};
	// A sprite's box stays axis-aligned in the world while the entity turns;
	// without a box, turned or not, the bounds are the entity's own origin.
	for (const Case &c : {Case{kStudioModel, 90, Vector(10, 5, 4), Vector(-1, -2, -3), Vector(1, 2, 3)},
						  Case{kWorldModel, 0, Vector(10, 5, 4), Vector(-1, -2, -3), Vector(1, 2, 3)},
						  Case{kSpriteModel, 0, Vector(10, 5, 4), Vector(-10, -5, -4), Vector(10, 5, 4)},
						  Case{kSpriteModel, 90, Vector(10, 5, 4), Vector(-5, -10, -4), Vector(5, 10, 4)},
						  Case{kSpriteModel, 0, Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)},
						  Case{kSpriteModel, 90, Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)}})
	{
		C_BaseEntity *pEntity = Networked(3);
		pEntity->SetModelIndex(c.model);
		pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetCollisionBounds(-c.maxs, c.maxs);
		// Bounds are relative to the entity, so a result left in world space would be 7 units out
		// on x.
		pEntity->SetAbsOrigin(Vector(7, 0, 0));
		pEntity->SetAbsAngles(QAngle(0, c.yaw, 0));
		Vector mins, maxs;
		pEntity->GetRenderBounds(mins, maxs);
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(mins[axis], c.expectMins[axis], 1e-3f) << c.model << " " << c.yaw << " axis " << axis;
			EXPECT_NEAR(maxs[axis], c.expectMaxs[axis], 1e-3f) << c.model << " " << c.yaw << " axis " << axis;
		}
		ClientEntityList().Release();
	}
}

// An entity with neither a model nor a collision box (a client-only creature,
// a developer marker) is the point at its origin in the world however it is
// turned: the leaf system places it and the view culls it there.
TEST_F(BaseEntityRenderingTest, AnEntityWithoutABoxLiesAtItsOriginHoweverItIsTurned)
{
	const Vector origin(256, 320, 64);
	for (const QAngle &angles : {QAngle(0, 0, 0), QAngle(0, 90, 0), QAngle(-90, 0, 0), QAngle(30, -135, 45)})
	{
		// No model index or collision bounds are set, so mins and maxs must both collapse onto the
		// origin under each of the four rotations.
		C_BaseEntity *pEntity = Networked(3);
		pEntity->SetAbsOrigin(origin);
		pEntity->SetAbsAngles(angles);
		Vector mins, maxs;
		pEntity->GetRenderBoundsWorldspace(mins, maxs);
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(mins[axis], origin[axis], 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
			EXPECT_NEAR(maxs[axis], origin[axis], 1e-3f) << angles.x << " " << angles.y << " " << angles.z;
		}
		ClientEntityList().Release();
	}
}
} // namespace

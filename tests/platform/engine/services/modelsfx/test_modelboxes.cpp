// The model renderer draws a studio model as the boxes of its first hitbox set
// at the bones the renderable sets up, or as its bounds box at its placement
// when it has none, with the render view's colour modulation and blend and a
// forced material's name; into a shadow texture it draws the same boxes in
// one colour.
#include "recordedview.h"
#include "platform/engine/roomlevel.h"
#include "support/stillrenderable.h"
#include "support/tempgamefilesystem.h"

#include "engine/level/hostlevel.h"
#include "engine/services/enginemodel.h"
#include "engine/services/materialsystem.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using modelsfxtest::ExpectBounds;
using modelsfxtest::Recorded;
using modelsfxtest::VertexBounds;

namespace
{
// These tests draw models inside a recording, then compare the bounds of the recorded vertices
// with boxes worked out by hand. The fixture copies the game's models into a temporary game
// directory, starts a room level on it and precaches them, so a model index is valid only while
// that level runs. The renderable supplies the bones, while the shared render view supplies
// modulation and blend. Each test uses its own CEngineModel, but the render view and the stub
// material system outlive it and have to be put back.
const fs::path GAME_MODELS = fs::path(VANTIRA_GAME_DIR) / "models";
// Six faces of two triangles, three vertices each.
constexpr size_t BOX_VERTICES = 36;

// A renderable of a model whose bones are placed where the test says (every
// other bone at the origin); SetupBones fails when told to.
class CPosedRenderable final : public testsupport::CStillRenderable
{
public:
	CPosedRenderable(const modeldata_t *pModel, const Vector &origin) : CStillRenderable(pModel, origin) {}

	// The matrices are written even when the call reports failure. They are then identities, which
	// would put boxes at the world's origin, so a box found at the placement shows that the
	// renderer ignored them.
	bool SetupBones(Matrix3x4 *pBoneToWorld, int nMaxBones, int, float) override
	{
		for (int i = 0; i < nMaxBones; ++i)
			SetIdentityMatrix3x4(pBoneToWorld[i]);
		// Bones beyond the caller's array are dropped, not written past its end.
		for (const auto &[nBone, matrix] : m_Bones)
			if (nBone < nMaxBones)
				pBoneToWorld[nBone] = matrix;
		return m_bBonesSetUp;
	}

	std::map<int, Matrix3x4> m_Bones;
	bool m_bBonesSetUp = true;
};

class ModelBoxesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const fs::path models = m_FileSystem.GameDir() / "models";
		fs::create_directories(models / "characters");
		fs::create_directories(models / "props");
		// The files have to be in place before the level starts and the models are precached from
		// it.
		for (const char *pszFile : {"characters/biped.mdl", "characters/biped.ani", "props/crate.mdl"})
			fs::copy_file(GAME_MODELS / pszFile, models / pszFile);
		StartRoomLevel(m_FileSystem.Get());
		m_nBiped = HostLevel().Models().Precache("models/characters/biped.mdl");
		m_nCrate = HostLevel().Models().Precache("models/props/crate.mdl");
		ASSERT_NE(Model(m_nBiped)->m_pStudio, nullptr);
		ASSERT_NE(Model(m_nCrate)->m_pStudio, nullptr);
		m_pRenderView = static_cast<IQEngineRenderView *>(CreateInterface(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pRenderView, nullptr);
	}
	void TearDown() override
	{
		const float white[3] = {1.0f, 1.0f, 1.0f};
		// Null when SetUp stopped at an earlier assertion; TearDown runs even then.
		if (m_pRenderView)
		{
			// Modulation and blend would otherwise carry over into whatever test draws next.
			m_pRenderView->SetColorModulation(white);
			m_pRenderView->SetBlend(1.0f);
		}
		EndRoomLevel();
	}

	static const modeldata_t *Model(int nIndex) { return HostLevel().Models().Get(nIndex); }
	// A missing name fails the test without stopping it, and index 0 lets the caller carry on with
	// a valid bone.
	int BoneNamed(const char *pszName) const
	{
		const StudioHeader_t &header = Model(m_nBiped)->m_pStudio->Header();
		for (int i = 0; i < header.m_nBones; ++i)
			if (std::strcmp(header.Bone(i).Name(), pszName) == 0)
				return i;
		ADD_FAILURE() << "no bone " << pszName;
		return 0;
	}
	static Matrix3x4 Placed(const Vector &origin, float flYaw)
	{
		Matrix3x4 matrix;
		AnglesOriginToMatrix3x4(QAngle(0, flYaw, 0), origin, matrix);
		return matrix;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CEngineModel m_Renderer;
	IQEngineRenderView *m_pRenderView = nullptr;
	int m_nBiped = -1;
	int m_nCrate = -1;
};

TEST_F(ModelBoxesTest, HitboxesAreDrawnAtTheirBones)
{
	CPosedRenderable renderable(Model(m_nBiped), Vector(0, 0, 0));
	renderable.m_Bones[BoneNamed("head")] = Placed(Vector(130, 0, 0), 0);
	// The chest's box reaches 8 along its bone's x and 6 along y. The quarter turn swaps them,
	// giving x from 114 to 126 and y from -8 to 8.
	renderable.m_Bones[BoneNamed("chest")] = Placed(Vector(120, 0, 0), 90);
	const std::vector<DrawItem_t> items =
		Recorded([&] { EXPECT_EQ(m_Renderer.DrawModel(0, &renderable, 5, m_nBiped, Vector(0, 0, 0), QAngle(0, 0, 0)), 1); });
	ASSERT_EQ(items.size(), 1u);
	const DrawItem_t &item = items[0];
	EXPECT_EQ(item.m_eKind, DRAW_ITEM_STUDIO_MODEL);
	EXPECT_EQ(item.m_nEntity, 5);
	EXPECT_EQ(item.m_nModel, m_nBiped);
	EXPECT_EQ(item.m_nBones, Model(m_nBiped)->m_pStudio->Header().m_nBones);
	ASSERT_EQ(item.m_Vertices.size(), 2 * BOX_VERTICES) << "the head's box, then the chest's";
	ExpectBounds(VertexBounds(item, 0, BOX_VERTICES), Vector(126, -4, 0), Vector(134, 4, 9), "head at its bone");
	ExpectBounds(VertexBounds(item, BOX_VERTICES, BOX_VERTICES), Vector(114, -8, 0), Vector(126, 8, 14),
				 "chest turned with its bone");
}

TEST_F(ModelBoxesTest, WithoutHitboxesOrBonesTheBoundsBoxIsDrawnAtThePlacement)
{
	struct Case
	{
		const char *m_pszWhat;
		bool m_bBiped;
		bool m_bBonesSetUp;
		Vector m_vecMins;
		Vector m_vecMaxs;
	};
	// The crate is 32 wide, so at x = 100 it spans 84 to 116. The biped's two hitboxes both sit at
	// the placement, where the chest's (8 by 6, 14 high) encloses the head's (4 by 4, 9 high) and
	// alone sets the bounds.
	const Case cases[] = {
		{"a model without hitboxes: its bounds box", false, true, Vector(84, -16, 0), Vector(116, 16, 32)},
		{"bones not set up: every hitbox at the placement", true, false, Vector(92, -6, 0), Vector(108, 6, 14)},
	};
	for (const Case &test : cases)
	{
		const int nModel = test.m_bBiped ? m_nBiped : m_nCrate;
		CPosedRenderable renderable(Model(nModel), Vector(100, 0, 0));
		renderable.m_bBonesSetUp = test.m_bBonesSetUp;
		const std::vector<DrawItem_t> items =
			Recorded([&] { m_Renderer.DrawModel(0, &renderable, 1, nModel, Vector(100, 0, 0), QAngle(0, 0, 0)); });
		ASSERT_EQ(items.size(), 1u) << test.m_pszWhat;
		ExpectBounds(VertexBounds(items[0], 0, items[0].m_Vertices.size()), test.m_vecMins, test.m_vecMaxs,
					 test.m_pszWhat);
	}
}

TEST_F(ModelBoxesTest, ADrawCarriesTheRenderViewsModulationAndTheForcedMaterial)
{
	const float reddish[3] = {1.0f, 0.5f, 0.25f};
	m_pRenderView->SetColorModulation(reddish);
	m_pRenderView->SetBlend(0.5f);
	IQMaterial *pMaterial = MaterialSystem().FindMaterial("glass/window", "Other textures");
	ASSERT_NE(pMaterial, nullptr);
	const std::vector<DrawItem_t> items = Recorded([&] {
		// With no renderable the model is still drawn, from the index and placement given.
		m_Renderer.DrawModel(0, nullptr, 2, m_nCrate, Vector(0, 0, 0), QAngle(0, 0, 0));
		m_Renderer.ForcedMaterialOverride(pMaterial);
		m_Renderer.DrawModel(0, nullptr, 3, m_nCrate, Vector(0, 0, 0), QAngle(0, 0, 0));
		// A forced material stays in force for later draws until it is cleared with null.
		m_Renderer.ForcedMaterialOverride(nullptr);
	});
	// Only the first and last items are tied to a particular draw, so a draw may record more than
	// one.
	ASSERT_GE(items.size(), 2u);
	EXPECT_EQ(items[0].m_strMaterial, "");
	EXPECT_EQ(items[0].m_Shading.m_eBlend, RENDER_BLEND_ALPHA) << "half blended";
	for (const DrawItem_t &item : items)
	{
		EXPECT_FLOAT_EQ(item.m_flBlend, 0.5f);
		// The first channel is left out: its 1.0 equals the default and would prove nothing.
		EXPECT_FLOAT_EQ(item.m_flColourModulation[1], 0.5f);
		EXPECT_FLOAT_EQ(item.m_flColourModulation[2], 0.25f);
	}
	EXPECT_EQ(items.back().m_nEntity, 3);
	EXPECT_EQ(items.back().m_strMaterial, pMaterial->GetName());
}

TEST_F(ModelBoxesTest, AShadowTextureDrawIsTheSameBoxesInOneColour)
{
	CPosedRenderable renderable(Model(m_nCrate), Vector(0, 0, 0));
	const std::vector<DrawItem_t> items = Recorded([&] {
		EXPECT_EQ(m_Renderer.DrawModelShadow(&renderable, 0), 1);
		// A renderable without a model returns 0 and records nothing, which is why one item is
		// expected below.
		CPosedRenderable noModel(nullptr, Vector(0, 0, 0));
		EXPECT_EQ(m_Renderer.DrawModelShadow(&noModel, 0), 0);
	});
	ASSERT_EQ(items.size(), 1u);
	ASSERT_EQ(items[0].m_Vertices.size(), BOX_VERTICES);
	ExpectBounds(VertexBounds(items[0], 0, BOX_VERTICES), Vector(-16, -16, 0), Vector(16, 16, 32), "the crate");
	// Every vertex has the same colour, so the faces cannot be told apart and only the outline
	// remains.
	for (const DrawVertex_t &vertex : items[0].m_Vertices)
		for (int channel = 0; channel < 4; ++channel)
			EXPECT_EQ(vertex.m_flColour[channel], CEngineModel::SHADOW_COLOUR[channel]);
	EXPECT_FALSE(items[0].m_Shading.m_bDepthTest);
}
TEST_F(ModelBoxesTest, WhileTheStubMaterialSystemStandsInNoModelIsDrawn)
{
	auto *pStub = static_cast<IQMaterialSystemStub *>(CreateInterface(QMATERIALSYSTEMSTUB_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pStub, nullptr);
	CPosedRenderable renderable(Model(m_nCrate), Vector(0, 0, 0));
	// Handing the stub a real material system is what makes it stand in; null ends that.
	pStub->SetRealMaterialSystem(&MaterialSystem());
	const std::vector<DrawItem_t> items = Recorded([&] {
		EXPECT_EQ(m_Renderer.DrawModel(0, &renderable, 1, m_nCrate, Vector(0, 0, 0), QAngle(0, 0, 0)), 0);
		EXPECT_EQ(m_Renderer.DrawModelShadow(&renderable, 0), 0);
	});
	// Reset before the final check, because the stub is shared and later tests would draw no
	// models.
	pStub->SetRealMaterialSystem(nullptr);
	EXPECT_TRUE(items.empty());
}
} // namespace

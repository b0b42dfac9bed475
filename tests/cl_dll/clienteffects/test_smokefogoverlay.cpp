// The smoke-fog overlay drawn in a real view frame: the layer's grey and its
// strength held to 1 as the alpha of one quad over the screen, nothing at
// strength 0, the render context's matrices put back, and the material's one
// reference however often the overlay is set up.
#include "cl_dll/view/viewmaterialframefixture.h"

#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <string>
#include <vector>

namespace smokefogoverlaytest
{
// Sets the overlay's strength, records a view frame and picks the overlay's quads out of it by
// material name, so the tests see what reaches the screen. Strength and material belong to the
// overlay code, not to the fixture: SetUp acquires the material once the base frame is ready, and
// TearDown gives both up before the base goes. One test calls the drawing directly to look at the
// context's matrices.
class SmokeFogOverlayTest : public viewframetest::ViewMaterialFrameTest
{
protected:
	void SetUp() override
	{
		ViewMaterialFrameTest::SetUp();
		Player();
		InitSmokeFogOverlay();
	}
	void TearDown() override
	{
		// The strength outlives the fixture, so it goes back to 0 and later frames get no layer.
		SetSmokeFogOverlayAlpha(0.0f);
		TermSmokeFogOverlay();
		ViewMaterialFrameTest::TearDown();
	}
	void WriteMaterials() override
	{
		// LayersAt looks for this exact name; the two must change together.
		WriteMaterial("particle/screenspace_fog", "\"$translucent\" \"1\"\n\"$vertexcolor\" \"1\"\n"
												  "\"$vertexalpha\" \"1\"\n\"$ignorez\" \"1\"");
	}
	// The overlay's quads in a frame drawn at that strength.
	std::vector<DrawItem_t> LayersAt(float flStrength)
	{
		std::vector<DrawItem_t> layers;
		SetSmokeFogOverlayAlpha(flStrength);
		const DrawFrame_t *pFrame = RecordFrame();
		if (!pFrame)
			return layers;
		for (const DrawView_t &view : pFrame->m_Views)
			for (const DrawItem_t &item : view.m_Items)
				if (item.m_eKind == DRAW_ITEM_MESH && item.m_strMaterial == "particle/screenspace_fog")
					layers.push_back(item);
		return layers;
	}
};

TEST_F(SmokeFogOverlayTest, TheLayerIsGreyWithTheStrengthHeldToOneAsItsAlpha)
{
	struct Case
	{
		float m_flStrength;
		int m_nLayers;
		float m_flAlpha;
	};
	// 2 is drawn with alpha 1 and -1 is not drawn at all, so the strength is limited at both ends.
	const Case cases[] = {{2.0f, 1, 1.0f}, {1.0f, 1, 1.0f}, {0.5f, 1, 0.5f}, {0.0f, 0, 0.0f}, {-1.0f, 0, 0.0f}};
	for (const Case &c : cases)
	{
		const std::vector<DrawItem_t> layers = LayersAt(c.m_flStrength);
		ASSERT_EQ(static_cast<int>(layers.size()), c.m_nLayers) << c.m_flStrength;
		if (layers.empty())
			continue;
		const DrawItem_t &layer = layers[0];
		// Two triangles of three vertices each.
		ASSERT_EQ(layer.m_Vertices.size(), 6u) << "one quad";
		for (const DrawVertex_t &vertex : layer.m_Vertices)
		{
			// The tolerance is one step of an 8-bit channel: 0.3 * 255 = 76.5 has no exact byte.
			EXPECT_NEAR(vertex.m_flColour[0], 0.3f, 1.0f / 255.0f) << c.m_flStrength;
			EXPECT_NEAR(vertex.m_flColour[2], 0.3f, 1.0f / 255.0f) << c.m_flStrength;
			EXPECT_NEAR(vertex.m_flColour[3], c.m_flAlpha, 1.0f / 255.0f) << c.m_flStrength;
			EXPECT_EQ(vertex.m_flPosition[2], 10.0f);
		}
		// A strength of 2 still reads 2 afterwards, so the limit applies to the alpha alone.
		EXPECT_EQ(SmokeFogOverlayAlpha(), c.m_flStrength) << "drawing leaves the strength alone";
	}
}

TEST_F(SmokeFogOverlayTest, TheQuadCoversTheUnitSquareAndTheMatricesArePutBack)
{
	IQMatRenderContext &context = *g_pMaterialSystem->GetRenderContext();
	Matrix4x4 before[3];
	for (int i = 0; i < 3; ++i)
		context.GetMatrix(static_cast<MatrixStack_t>(i), before[i]);
	// Picks a known stack, so the check after the drawing also shows that the selection is put
	// back, not just the matrices.
	context.SelectMatrixStack(MATRIX_STACK_MODEL);
	SetSmokeFogOverlayAlpha(0.5f);
	DrawSmokeFogOverlay();
	for (int i = 0; i < 3; ++i)
	{
		Matrix4x4 after;
		context.GetMatrix(static_cast<MatrixStack_t>(i), after);
		for (int r = 0; r < 4; ++r)
			for (int k = 0; k < 4; ++k)
				EXPECT_EQ(after[r][k], before[i][r][k]) << "stack " << i;
	}
	EXPECT_EQ(context.GetMatrixStack(), MATRIX_STACK_MODEL);

	const std::vector<DrawItem_t> layers = LayersAt(1.0f);
	ASSERT_EQ(layers.size(), 1u);
	// Starts far outside the square, so the first vertex replaces both. Testing the bounds leaves
	// the order of the six vertices free.
	float mins[2] = {1e9f, 1e9f};
	float maxs[2] = {-1e9f, -1e9f};
	for (const DrawVertex_t &vertex : layers[0].m_Vertices)
		for (int axis = 0; axis < 2; ++axis)
		{
			mins[axis] = std::min(mins[axis], vertex.m_flPosition[axis]);
			maxs[axis] = std::max(maxs[axis], vertex.m_flPosition[axis]);
		}
	EXPECT_EQ(mins[0], 0.0f);
	EXPECT_EQ(mins[1], 0.0f);
	EXPECT_EQ(maxs[0], 1.0f);
	EXPECT_EQ(maxs[1], 1.0f);
	EXPECT_TRUE(layers[0].m_bHasModelMatrix) << "placed through the overlay's own box, not the view's";
}

TEST_F(SmokeFogOverlayTest, SettingUpAgainHoldsOneReferenceAndTheEndDropsIt)
{
	IQMaterial *pMaterial = SmokeFogOverlayMaterial();
	ASSERT_NE(pMaterial, nullptr);
	EXPECT_FALSE(pMaterial->IsErrorMaterial());
	// Counted while the fixture's set-up holds its reference: a second set-up must leave the
	// number alone, and the end must lower it by one.
	const int nHeld = pMaterial->GetReferenceCount();
	SetSmokeFogOverlayAlpha(0.4f);
	InitSmokeFogOverlay();
	EXPECT_EQ(pMaterial->GetReferenceCount(), nHeld);
	EXPECT_EQ(SmokeFogOverlayAlpha(), 0.0f) << "set-up starts at strength 0";
	TermSmokeFogOverlay();
	EXPECT_EQ(pMaterial->GetReferenceCount(), nHeld - 1);
	EXPECT_EQ(SmokeFogOverlayMaterial(), nullptr);
	SetSmokeFogOverlayAlpha(1.0f);
	EXPECT_TRUE(LayersAt(1.0f).empty()) << "nothing without the material";
	// Returns the overlay to the state SetUp left, for TearDown to end.
	InitSmokeFogOverlay();
}
} // namespace smokefogoverlaytest

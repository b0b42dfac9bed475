// The render context's matrix stacks: push and pop, the builders against
// values worked by hand, the model matrix a mesh is recorded with, geometry
// given in eye space (view stack loaded with identity) recorded back in world
// space, a target drawn fragment by fragment under the stacks its drawer set,
// and a pop with nothing pushed ignored with one warning.
#include "matrenderfixture.h"

#include "engine/render/viewmatrices.h"
#include "support/testsupport.h"

#include <functional>

namespace
{
using matrendertest::CMatRenderFixture;
using testsupport::CountOf;
using testsupport::CSpewCapture;

class MatrixStackTest : public CMatRenderFixture
{
protected:
	Vector4D Apply(MatrixStack_t eStack, float x, float y, float z)
	{
		Matrix4x4 matrix;
		m_Context.GetMatrix(eStack, matrix);
		Vector4D out;
		Matrix4x4TransformPosition4(matrix, Vector(x, y, z), out);
		return out;
	}
};

struct BuilderCase_t
{
	const char *m_pszName;
	std::function<void(IQMatRenderContext &)> m_Build;
	float m_flIn[3];
	// Expected x, y, z after dividing by w.
	float m_flOut[3];
};

TEST_F(MatrixStackTest, BuildersMatchHandWorkedValues)
{
	const BuilderCase_t cases[] = {
		{"translate", [](IQMatRenderContext &c) { c.Translate(1, 2, 3); }, {4, 5, 6}, {5, 7, 9}},
		{"rotate 90 about z", [](IQMatRenderContext &c) { c.Rotate(90, 0, 0, 1); }, {1, 0, 0}, {0, 1, 0}},
		{"rotate 90 about x", [](IQMatRenderContext &c) { c.Rotate(90, 2, 0, 0); }, {0, 1, 0}, {0, 0, 1}},
		{"scale", [](IQMatRenderContext &c) { c.Scale(2, 3, 4); }, {1, 1, 1}, {2, 3, 4}},
		{"translate then scale", [](IQMatRenderContext &c) { c.Translate(10, 0, 0); c.Scale(2, 2, 2); },
		 {1, 1, 1}, {12, 2, 2}},
		{"ortho top left", [](IQMatRenderContext &c) { c.Ortho(0, 0, 640, 480, -1, 1); }, {0, 0, 0}, {-1, 1, 0}},
		{"ortho bottom right", [](IQMatRenderContext &c) { c.Ortho(0, 0, 640, 480, -1, 1); }, {640, 480, 0},
		 {1, -1, 0}},
		{"ortho centre, far", [](IQMatRenderContext &c) { c.Ortho(0, 0, 640, 480, -1, 1); }, {320, 240, -1},
		 {0, 0, 1}},
		{"perspective near", [](IQMatRenderContext &c) { c.Perspective(90, 2, 1, 101); }, {0, 0, -1}, {0, 0, -1}},
		{"perspective far", [](IQMatRenderContext &c) { c.Perspective(90, 2, 1, 101); }, {0, 0, -101}, {0, 0, 1}},
		{"perspective edge", [](IQMatRenderContext &c) { c.Perspective(90, 2, 1, 101); }, {2, 1, -1},
		 {1, 1, -1}},
	};
	for (const BuilderCase_t &builderCase : cases)
	{
		m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
		m_Context.LoadIdentity();
		builderCase.m_Build(m_Context);
		const Vector4D out = Apply(MATRIX_STACK_MODEL, builderCase.m_flIn[0], builderCase.m_flIn[1],
								   builderCase.m_flIn[2]);
		for (int axis = 0; axis < 3; ++axis)
			EXPECT_NEAR(out[axis] / out.w, builderCase.m_flOut[axis], 1e-5f) << builderCase.m_pszName << " axis " << axis;
	}
}

TEST_F(MatrixStackTest, PopGivesBackWhatWasPushedPerStack)
{
	m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
	m_Context.Translate(1, 2, 3);
	m_Context.PushMatrix();
	m_Context.Rotate(90, 0, 0, 1);
	Vector4D out = Apply(MATRIX_STACK_MODEL, 1, 0, 0);
	EXPECT_NEAR(out.x, 1.0f, 1e-5f);
	EXPECT_NEAR(out.y, 3.0f, 1e-5f);

	// Another stack's operations leave the model stack alone.
	m_Context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	m_Context.PushMatrix();
	m_Context.Scale(5, 5, 5);
	m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
	m_Context.PopMatrix();
	out = Apply(MATRIX_STACK_MODEL, 1, 0, 0);
	EXPECT_NEAR(out.x, 2.0f, 1e-5f);
	EXPECT_NEAR(out.y, 2.0f, 1e-5f);
	EXPECT_NEAR(out.z, 3.0f, 1e-5f);

	m_Context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	m_Context.PopMatrix();
	EXPECT_EQ(m_Context.GetMatrixStack(), MATRIX_STACK_PROJECTION);
}

TEST_F(MatrixStackTest, MeshCarriesTheModelMatrixOnlyWhenThereIsOne)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	DrawTriangle(50, 0, 0);
	m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
	m_Context.Translate(100, 0, 0);
	DrawTriangle(50, 0, 0);
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 2u);
	EXPECT_FALSE(items[0].m_bHasModelMatrix);
	ASSERT_TRUE(items[1].m_bHasModelMatrix);
	EXPECT_FLOAT_EQ(items[1].m_flModelMatrix[12], 100.0f);
	EXPECT_FLOAT_EQ(items[1].m_flModelMatrix[13], 0.0f);
	EXPECT_FLOAT_EQ(items[1].m_flModelMatrix[0], 1.0f);
	// The vertices stay as given: world space, the matrix beside them.
	EXPECT_FLOAT_EQ(items[1].m_Vertices[0].m_flPosition[0], 50.0f);
}

TEST_F(MatrixStackTest, EyeSpaceGeometryIsRecordedBackInWorldSpace)
{
	DrawView_t view = EyeView();
	view.m_flOrigin[0] = 10.0f;
	view.m_flOrigin[1] = 20.0f;
	view.m_flOrigin[2] = 30.0f;
	view.m_flAngles[0] = 15.0f;
	view.m_flAngles[1] = 90.0f;
	view.m_flAngles[2] = 5.0f;
	CDrawListRecorder::Get().BeginView(view);

	// A view-space writer: read the view matrix, take it out of the stack
	// and transform the corners by hand.
	Matrix4x4 worldToEye;
	m_Context.GetMatrix(MATRIX_STACK_VIEW, worldToEye);
	m_Context.SelectMatrixStack(MATRIX_STACK_VIEW);
	m_Context.LoadIdentity();
	const Vector world(40.0f, 60.0f, 25.0f);
	Vector eye;
	Matrix4x4TransformPointProjective(worldToEye, world, eye);
	DrawTriangle(eye.x, eye.y, eye.z);
	CDrawListRecorder::Get().EndView();

	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 1u);
	const DrawItem_t &item = items[0];
	ASSERT_TRUE(item.m_bHasModelMatrix);
	// The picture's clip matrix times the item's matrix puts the eye-space
	// corner where the world point falls.
	float clip[16], drawn[16];
	ViewProjectionMatrix(view, clip);
	MultiplyMatrices(clip, item.m_flModelMatrix, drawn);
	const float *p = item.m_Vertices[0].m_flPosition;
	float got[4], want[4];
	for (int row = 0; row < 4; ++row)
	{
		got[row] = drawn[row] * p[0] + drawn[4 + row] * p[1] + drawn[8 + row] * p[2] + drawn[12 + row];
		want[row] = clip[row] * world.x + clip[4 + row] * world.y + clip[8 + row] * world.z + clip[12 + row];
	}
	for (int axis = 0; axis < 3; ++axis)
		EXPECT_NEAR(got[axis] / got[3], want[axis] / want[3], 1e-4f) << "axis " << axis;
}

TEST_F(MatrixStackTest, EachViewStartsWithItsOwnViewMatrix)
{
	DrawView_t view = EyeView();
	view.m_flOrigin[0] = 100.0f;
	CDrawListRecorder::Get().BeginView(view);
	// The eye sits at x = 100 looking along +x: a point 10 ahead is 10 down -z.
	const Vector4D ahead = Apply(MATRIX_STACK_VIEW, 110.0f, 0.0f, 0.0f);
	EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
	EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
	EXPECT_NEAR(ahead.z, -10.0f, 1e-4f);
	// Its projection puts that point at the centre of the screen.
	Matrix4x4 projection, worldToEye;
	m_Context.GetMatrix(MATRIX_STACK_PROJECTION, projection);
	m_Context.GetMatrix(MATRIX_STACK_VIEW, worldToEye);
	Vector centre;
	Matrix4x4TransformPointProjective(projection * worldToEye, Vector(110.0f, 0.0f, 0.0f), centre);
	EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
	EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
	CDrawListRecorder::Get().EndView();
}

TEST_F(MatrixStackTest, AViewWithAnEarlierViewsIdStillGetsItsOwnMatrices)
{
	// The recorder numbers views afresh each frame and forgets its frames at
	// a level change: the next level's first view has the old one's id.
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginView(EyeView());
	EXPECT_NEAR(Apply(MATRIX_STACK_VIEW, 10.0f, 0.0f, 0.0f).z, -10.0f, 1e-4f);
	recorder.EndView();
	recorder.EndFrame();
	recorder.Clear();
	recorder.BeginFrame(1, matrendertest::SCREEN_WIDTH, matrendertest::SCREEN_HEIGHT);
	DrawView_t moved = EyeView();
	moved.m_flOrigin[0] = -90.0f;
	recorder.BeginView(moved);
	EXPECT_NEAR(Apply(MATRIX_STACK_VIEW, 10.0f, 0.0f, 0.0f).z, -100.0f, 1e-4f);
	recorder.EndView();
}

// A target drawn in fragments, as the shadow atlas is: the projection and view
// stacks set once in the scene's view for the whole target, each fragment its
// own viewport, clear and view matrix. Every fragment's drawing lands at the
// same spot of its own fragment, not only the first one's.
TEST_F(MatrixStackTest, EachFragmentOfATargetIsDrawnUnderTheStacksItsDrawerSet)
{
	constexpr int FRAGMENT_SIDE = 64;
	const int fragmentXs[] = {768, 832, 0};
	CDrawListRecorder::Get().BeginView(EyeView());
	ASSERT_TRUE(m_Context.CreateRenderTarget("_rt_Fragments", 1024, 1024, 0, 11, 2));
	m_Context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	m_Context.PushMatrix();
	m_Context.LoadIdentity();
	m_Context.Scale(1.0f, -1.0f, 1.0f);
	m_Context.Ortho(0.0, 0.0, 1.0, 1.0, -9999.0, 0.0);
	m_Context.SelectMatrixStack(MATRIX_STACK_VIEW);
	m_Context.PushMatrix();
	m_Context.SetRenderTarget("_rt_Fragments");
	// World units 0 .. 100 across the fragment.
	const Matrix4x4 worldToFragment = ScaleMatrix(0.01f, 0.01f, 0.01f);
	for (int x : fragmentXs)
	{
		m_Context.SetViewport(x, 0, FRAGMENT_SIDE, FRAGMENT_SIDE);
		m_Context.Clear(true, false);
		m_Context.LoadMatrix(worldToFragment);
		DrawTriangle(25.0f, 50.0f, 10.0f);
	}
	m_Context.SetRenderTarget("");
	m_Context.SelectMatrixStack(MATRIX_STACK_PROJECTION);
	m_Context.PopMatrix();
	m_Context.SelectMatrixStack(MATRIX_STACK_VIEW);
	m_Context.PopMatrix();
	CDrawListRecorder::Get().EndView();

	const DrawFrame_t &frame = Finish();
	size_t nFragments = 0;
	for (const DrawView_t &view : frame.m_Views)
	{
		if (view.m_strTarget != "_rt_Fragments")
			continue;
		ASSERT_LT(nFragments, std::size(fragmentXs));
		EXPECT_EQ(view.m_nX, fragmentXs[nFragments]);
		ASSERT_EQ(view.m_Items.size(), 1u) << "fragment " << nFragments;
		const DrawItem_t &item = view.m_Items[0];
		// A quarter across and half way down its fragment, one pixel tall.
		EXPECT_NEAR(item.m_flMins[0], view.m_nX + FRAGMENT_SIDE / 4, 1e-3f) << "fragment " << nFragments;
		EXPECT_NEAR(item.m_flMaxs[0], view.m_nX + FRAGMENT_SIDE / 4, 1e-3f) << "fragment " << nFragments;
		EXPECT_GE(item.m_flMins[1], view.m_nY + FRAGMENT_SIDE / 2 - 1.0f) << "fragment " << nFragments;
		EXPECT_LE(item.m_flMaxs[1], view.m_nY + FRAGMENT_SIDE / 2 + 1.0f) << "fragment " << nFragments;
		++nFragments;
	}
	EXPECT_EQ(nFragments, std::size(fragmentXs));
}

TEST_F(MatrixStackTest, PopWithNothingPushedIsIgnoredWithOneWarning)
{
	m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
	m_Context.Translate(7, 0, 0);
	CSpewCapture spew;
	m_Context.PopMatrix();
	m_Context.PopMatrix();
	EXPECT_EQ(CountOf(spew.TextOf(SPEW_WARNING), "popped with nothing pushed"), 1) << spew.Text();
	const Vector4D out = Apply(MATRIX_STACK_MODEL, 0, 0, 0);
	EXPECT_FLOAT_EQ(out.x, 7.0f);
}

TEST_F(MatrixStackTest, NonFiniteMatrixDropsTheMesh)
{
	CDrawListRecorder::Get().BeginView(EyeView());
	m_Context.SelectMatrixStack(MATRIX_STACK_MODEL);
	m_Context.PushMatrix();
	m_Context.Scale(std::numeric_limits<float>::infinity(), 1, 1);
	DrawTriangle(50, 0, 0);
	m_Context.PopMatrix();
	DrawTriangle(50, 0, 0);
	CDrawListRecorder::Get().EndView();
	const DrawFrame_t &frame = Finish();
	EXPECT_EQ(ItemsOf(frame).size(), 1u);
	EXPECT_EQ(frame.m_nDropped, 1);
}
} // namespace

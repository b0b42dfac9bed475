// The painter's picture of the frame in progress: the recorder's open frame
// as recorded so far, its open views with their items up to now, each call
// drawing it again; outside a frame, the newest finished one. The occlusion
// answers stay those of the newest picture of a whole frame.
#include "paintfixture.h"

#include "engine/render/drawlistrecorder.h"

namespace paintframeinprogresstest
{
using rendertest::Colour_t;
using rendertest::RED;
using rendertest::GREEN;
using rendertest::BLUE;
using rendertest::BLACK_PIXEL;
using rendertest::RED_PIXEL;
using rendertest::GREEN_PIXEL;
using rendertest::BLUE_PIXEL;
using rendertest::CPaintFixture;
using rendertest::Rgba_t;

class PaintFrameInProgressTest : public CPaintFixture
{
protected:
	void SetUp() override
	{
		CPaintFixture::SetUp();
		Recorder().EndFrame();
		Recorder().Clear();
	}
	void TearDown() override
	{
		Recorder().EndFrame();
		Recorder().Clear();
	}

	static CDrawListRecorder &Recorder() { return CDrawListRecorder::Get(); }

	CRenderPicture PaintSoFar(const std::string &target = "")
	{
		CRenderPicture picture;
		std::string error;
		EXPECT_TRUE(m_Painter.PaintFrameInProgress(target, picture, error)) << error;
		return picture;
	}
};

TEST_F(PaintFrameInProgressTest, OpenViewsAreDrawnAsRecordedSoFar)
{
	Recorder().BeginFrame(1, 16, 16);
	Recorder().BeginView(View2D(16, 16));
	Recorder().Add(Rectangle(2, 2, 6, 6, RED));
	CRenderPicture picture = PaintSoFar();
	ASSERT_EQ(picture.m_nWidth, 16);
	EXPECT_EQ(PixelOf(picture, 3, 3), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 10, 10), BLACK_PIXEL);

	// A later call draws what has come since, and a view opened inside the
	// first one has its own target.
	Recorder().Add(Rectangle(8, 8, 12, 12, GREEN));
	Recorder().BeginView(View2D(8, 8, BLUE, "_rt_Camera"));
	Recorder().Add(Rectangle(0, 0, 2, 2, RED));
	picture = PaintSoFar();
	EXPECT_EQ(PixelOf(picture, 3, 3), RED_PIXEL);
	EXPECT_EQ(PixelOf(picture, 10, 10), GREEN_PIXEL);
	const CRenderPicture camera = PaintSoFar("_rt_Camera");
	ASSERT_EQ(camera.m_nWidth, 8);
	EXPECT_EQ(PixelOf(camera, 1, 1), RED_PIXEL);
	EXPECT_EQ(PixelOf(camera, 5, 5), BLUE_PIXEL);
	EXPECT_TRUE(Recorder().InFrame());
}

TEST_F(PaintFrameInProgressTest, OutsideAFrameTheNewestFinishedOneIsDrawn)
{
	CRenderPicture picture;
	std::string error;
	EXPECT_FALSE(m_Painter.PaintFrameInProgress("", picture, error));
	EXPECT_EQ(error, "no frame has been recorded");

	Recorder().BeginFrame(1, 8, 8);
	Recorder().BeginView(View2D(8, 8, GREEN));
	Recorder().EndFrame();
	picture = PaintSoFar();
	EXPECT_EQ(PixelOf(picture, 4, 4), GREEN_PIXEL);
	EXPECT_FALSE(m_Painter.PaintFrameInProgress("_rt_Camera", picture, error));
	EXPECT_NE(error.find("_rt_Camera"), std::string::npos) << error;
}

TEST_F(PaintFrameInProgressTest, OcclusionAnswersStayThoseOfTheWholeFrame)
{
	DrawItem_t query = Rectangle(0, 0, 4, 4, RED);
	query.m_eKind = DRAW_ITEM_OCCLUSION_QUERY;
	query.m_Values = {3};
	DrawView_t view = View2D(16, 16);
	view.m_Items = {query};
	Paint(Frame({view}));
	ASSERT_EQ(m_Painter.OcclusionAnswer(3), 16);

	Recorder().BeginFrame(2, 16, 16);
	Recorder().BeginView(View2D(16, 16));
	query.m_Values = {4};
	Recorder().Add(query);
	PaintSoFar();
	EXPECT_EQ(m_Painter.OcclusionAnswer(3), 16);
	EXPECT_EQ(m_Painter.OcclusionAnswer(4), std::nullopt);
}
} // namespace paintframeinprogresstest

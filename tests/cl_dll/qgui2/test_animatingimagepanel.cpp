// The animating image panel: numbered scheme pictures loaded from the resource
// keys, shown one every 100 ms of the system clock by the per-frame tick while
// it animates, wrapping to the first, and the frame it is set to.
#include "qgui2/controls/animatingimagepanel.h"

#include "controlsfixture.h"

#include "engine/gui/uisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/textureimage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace animatingimagepaneltest
{
class CAnimatingImagePanelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		for (int i = 1; i <= 4; ++i)
			WriteGameFile("materials/qgui/spinner" + std::to_string(i) + ".png", "frame");
	}
	// A panel below the root loading "qgui/spinner" with that many frames.
	void Place(qgui::AnimatingImagePanel &panel, const char *pszFrames)
	{
		panel.SetParentHandle(Root());
		KeyValues *pIn = new KeyValues(panel.GetName());
		pIn->SetString("image", "qgui/spinner");
		pIn->SetString("frames", pszFrames);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		RunGuiFrame(0.0);
	}
	// The picture file the panel drew in the last frames; "" when none.
	std::string PictureDrawnBy(qgui::Panel &panel) const
	{
		std::string file;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
		{
			const int nTexture = std::stoi(call.m_Text);
			if (call.m_hPanel == panel.GetPanelHandle() && nTexture >= 1)
				file = m_Surface.m_TextureFiles[nTexture - 1];
		}
		return file;
	}
};

TEST_F(CAnimatingImagePanelTest, LoadsTheNumberedPicturesOfTheBaseName)
{
	qgui::AnimatingImagePanel panel(nullptr, "spinner");
	EXPECT_STREQ(panel.GetClassName(), "AnimatingImagePanel");
	Place(panel, "4");
	ASSERT_EQ(panel.GetFrameCount(), 4);
	for (int i = 0; i < 4; ++i)
	{
		auto *pImage = static_cast<qgui::TextureImage *>(panel.GetFrameImage(i));
		ASSERT_NE(pImage, nullptr);
		EXPECT_EQ(std::string(pImage->GetName()), "qgui/spinner" + std::to_string(i + 1));
	}
	EXPECT_EQ(panel.GetWide(), 8) << "the panel takes the size of its frames";
	EXPECT_EQ(panel.GetTall(), 8);
	EXPECT_FALSE(panel.IsAnimating());

	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("image", "-"), "qgui/spinner");
	pOut->Destroy();
	EXPECT_NE(std::string(panel.GetDescription()).find(", string image"), std::string::npos);
}

TEST_F(CAnimatingImagePanelTest, EachFrameShowsForAHundredMillisecondsThenWraps)
{
	qgui::AnimatingImagePanel panel(nullptr, "spinner");
	Place(panel, "4");
	m_Surface.Forget();
	RunGuiFrame(0.0);
	EXPECT_EQ(PictureDrawnBy(panel), "materials/qgui/spinner1.png");

	panel.StartAnimation();
	// The first tick of the animation moves on at once; every later change
	// comes 100 ms after the one before.
	std::vector<int> frames;
	std::vector<std::string> pictures;
	for (int nStep = 0; nStep < 50; ++nStep)
	{
		m_Surface.Forget();
		RunGuiFrame(nStep == 0 ? 0.0 : 0.01);
		frames.push_back(panel.GetFrame());
		pictures.push_back(PictureDrawnBy(panel));
	}
	for (int nStep = 0; nStep < 50; ++nStep)
	{
		const int nExpected = (nStep / 10 + 1) % 4;
		EXPECT_EQ(frames[nStep], nExpected) << "step " << nStep;
		EXPECT_EQ(pictures[nStep], "materials/qgui/spinner" + std::to_string(nExpected + 1) + ".png")
			<< "step " << nStep;
	}

	panel.StopAnimation();
	const int nStopped = panel.GetFrame();
	for (int nStep = 0; nStep < 30; ++nStep)
		RunGuiFrame(0.01);
	EXPECT_EQ(panel.GetFrame(), nStopped);
}

TEST_F(CAnimatingImagePanelTest, SetFrameOutsideTheFramesShowsTheFirst)
{
	qgui::AnimatingImagePanel panel(nullptr, "spinner");
	Place(panel, "4");
	const std::vector<std::pair<int, int>> cases = {{2, 2}, {-1, 0}, {3, 3}, {4, 0}, {1, 1}, {100, 0}};
	for (const auto &[nSet, nShown] : cases)
	{
		panel.SetFrame(nSet);
		EXPECT_EQ(panel.GetFrame(), nShown) << nSet;
		m_Surface.Forget();
		RunGuiFrame(0.0);
		EXPECT_EQ(PictureDrawnBy(panel), "materials/qgui/spinner" + std::to_string(nShown + 1) + ".png") << nSet;
	}
}

TEST_F(CAnimatingImagePanelTest, WithoutFramesItAnimatesAndDrawsNothing)
{
	qgui::AnimatingImagePanel panel(nullptr, "empty");
	Place(panel, "0");
	EXPECT_EQ(panel.GetFrameCount(), 0);
	panel.StartAnimation();
	m_Surface.Forget();
	for (int nStep = 0; nStep < 30; ++nStep)
		RunGuiFrame(0.01);
	EXPECT_EQ(panel.GetFrame(), 0);
	EXPECT_EQ(PictureDrawnBy(panel), "");
}
} // namespace animatingimagepaneltest

// The bitmap image panel: the picture stretched over the panel or kept in
// proportion and placed by the nine alignments, drawn in its tint colour with
// the border around the picture, and its resource keys.
#include "qgui2/controls/bitmapimagepanel.h"

#include "controlsfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bitmapimagepaneltest
{
// Every picture of the fixture's surface is 8 by 8, so these panels scale it
// by the same factors as any square picture.
constexpr const char *BITMAP_TEST_PICTURE = "qgui/bitmapsquare";

// Fixture for tests that follow one path: resource keys go into a panel, a frame is run, and the
// surface's recorded calls are read back.
class CBitmapImagePanelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		WriteGameFile(std::string("materials/") + BITMAP_TEST_PICTURE + ".png", "picture");
	}
	// A panel below the root with the picture, the size and the resource keys.
	void Place(qgui::CBitmapImagePanel &panel, int wide, int tall,
			   const std::vector<std::pair<const char *, const char *>> &keys)
	{
		// The tests build their panels without a parent, so the panel is hung below the root here,
		// before the frame that has to paint it.
		panel.SetParentHandle(Root());
		KeyValues *pIn = new KeyValues(panel.GetName());
		pIn->SetString("image", BITMAP_TEST_PICTURE);
		for (const auto &[pszKey, pszValue] : keys)
			pIn->SetString(pszKey, pszValue);
		panel.ApplySettings(pIn);
		pIn->Destroy();
		// The size is set after the keys are applied, so wide and tall are the last bounds given
		// before the frame.
		panel.SetBounds(0, 0, wide, tall);
		// Forgetting just before the frame leaves only this frame's calls, which is why tests can
		// count on exactly one texture call.
		m_Surface.Forget();
		RunFrame();
	}
	// Keeps the calls of one panel, since others may draw in the same frame. They are returned as
	// copies, in recorded order.
	std::vector<qguitest::SurfaceCall_t> CallsBy(qgui::Panel &panel, const std::string &op) const
	{
		std::vector<qguitest::SurfaceCall_t> calls;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed(op))
		{
			if (call.m_hPanel == panel.GetPanelHandle())
				calls.push_back(call);
		}
		return calls;
	}
};

TEST_F(CBitmapImagePanelTest, NewPanelIsAHundredSquareCentredInWhite)
{
	qgui::CBitmapImagePanel panel(nullptr, "fresh", nullptr);
	EXPECT_STREQ(panel.GetClassName(), "Panel");
	EXPECT_EQ(panel.GetWide(), 100);
	EXPECT_EQ(panel.GetTall(), 100);
	// Alignments are held as numbers: 4 is the center, and 5, read further down, is east.
	EXPECT_EQ(panel.GetContentAlignment(), 4);
	EXPECT_EQ(panel.GetTintColor(), Color(255, 255, 255, 255));
	EXPECT_EQ(panel.GetImage(), nullptr);
	// Starting from -1 shows that the zeros are written by the call and not left over; without a
	// picture all four are zero.
	int x = -1, y = -1, w = -1, h = -1;
	panel.ComputeImagePosition(x, y, w, h);
	EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 0, 0}));

	qgui::CBitmapImagePanel named(nullptr, "named", BITMAP_TEST_PICTURE);
	EXPECT_NE(named.GetImage(), nullptr);
}

TEST_F(CBitmapImagePanelTest, AlignmentsPlaceThePictureInTheFreeSpace)
{
	struct PlaceCase_t
	{
		int m_nWide;
		int m_nTall;
		const char *m_pszAlignment;
		const char *m_pszPreserve;
		// Left, top, width and height, not corners.
		int m_nExpected[4];
	};
	// The square picture grows to the panel's shorter side and the alignment shares out the rest.
	// In 100 by 50 it becomes 50 by 50 with 50 columns free, so east starts at 50 and center at
	// 25. In 45 by 31 it is 31 square and east starts at 14. Without preserved proportions it
	// fills the panel and no space is left to align in.
	const PlaceCase_t cases[] = {
		{100, 50, "east", "1", {50, 0, 50, 50}},
		{100, 50, "center", "1", {25, 0, 50, 50}},
		{100, 50, "north-west", "1", {0, 0, 50, 50}},
		{50, 100, "south-west", "1", {0, 50, 50, 50}},
		{50, 100, "north", "1", {0, 0, 50, 50}},
		{50, 100, "West", "1", {0, 25, 50, 50}},
		{50, 100, "south-east", "1", {0, 50, 50, 50}},
		{30, 45, "south", "1", {0, 15, 30, 30}},
		{45, 31, "south-east", "1", {14, 0, 31, 31}},
		{100, 50, "east", "0", {0, 0, 100, 50}},
	};
	for (const PlaceCase_t &c : cases)
	{
		const std::string what = std::to_string(c.m_nWide) + "x" + std::to_string(c.m_nTall) + " " + c.m_pszAlignment +
								 " preserve " + c.m_pszPreserve;
		qgui::CBitmapImagePanel panel(nullptr, "placed", nullptr);
		Place(panel, c.m_nWide, c.m_nTall,
			  {{"imageAlignment", c.m_pszAlignment}, {"preserveAspectRatio", c.m_pszPreserve}});
		int x = -1, y = -1, w = -1, h = -1;
		panel.ComputeImagePosition(x, y, w, h);
		EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>(c.m_nExpected, c.m_nExpected + 4)) << what;

		const std::vector<qguitest::SurfaceCall_t> textures = CallsBy(panel, "Texture");
		// An assertion that stops the test, because the next check reads the first element.
		ASSERT_EQ(textures.size(), 1u) << what;
		// The surface call holds two corners while the panel answers a size: 50, 0, 50, 50 is
		// drawn as 50, 0, 100, 50.
		EXPECT_EQ(std::vector<int>(textures[0].m_n, textures[0].m_n + 4),
				  std::vector<int>({x, y, x + w, y + h}))
			<< what;
	}
}

TEST_F(CBitmapImagePanelTest, UnknownAlignmentNameKeepsTheAlignmentAndOutOfRangeSavesCenter)
{
	qgui::CBitmapImagePanel panel(nullptr, "kept", nullptr);
	Place(panel, 100, 50, {{"imageAlignment", "east"}, {"preserveAspectRatio", "1"}});
	KeyValues *pSaved = new KeyValues("saved");
	panel.GetSettings(pSaved);
	// The "-" default tells a key that was not saved from one saved with another value.
	EXPECT_STREQ(pSaved->GetString("image", "-"), BITMAP_TEST_PICTURE);
	EXPECT_STREQ(pSaved->GetString("imageAlignment", "-"), "east");
	EXPECT_EQ(pSaved->GetInt("preserveAspectRatio", -1), 1);
	EXPECT_EQ(pSaved->GetInt("filtered", -1), 1) << "a picture from the resource keys is filtered";
	pSaved->Destroy();

	KeyValues *pIn = new KeyValues("again");
	pIn->SetString("imageAlignment", "sideways");
	panel.ApplySettings(pIn);
	pIn->Destroy();
	// Still east: a name that is not recognised leaves the earlier alignment in place.
	EXPECT_EQ(panel.GetContentAlignment(), 5);

	// The nine alignments end at 8, so 12 matches none. The picture then sits at the top left,
	// although the saved name is center.
	panel.SetContentAlignment(12);
	int x = -1, y = -1, w = -1, h = -1;
	panel.ComputeImagePosition(x, y, w, h);
	// The 50 by 50 size also shows that the second set of keys, which named neither picture nor
	// proportion, left both as they were.
	EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 50, 50}));
	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("imageAlignment", "-"), "center");
	pOut->Destroy();
}

TEST_F(CBitmapImagePanelTest, TintColourFromTheSchemeColoursThePicture)
{
	qgui::CBitmapImagePanel panel(nullptr, "tinted", nullptr);
	Place(panel, 40, 40, {{"imagecolor", "Orange"}});
	EXPECT_EQ(panel.GetTintColor(), Color(255, 155, 0, 255));
	const std::vector<qguitest::SurfaceCall_t> textures = CallsBy(panel, "Texture");
	ASSERT_EQ(textures.size(), 1u);
	EXPECT_EQ(textures[0].m_Color, Color(255, 155, 0, 255));
	KeyValues *pOut = new KeyValues("out");
	panel.GetSettings(pOut);
	// The colour is saved under its scheme name, not as the numbers it was resolved to.
	EXPECT_STREQ(pOut->GetString("imagecolor", "-"), "Orange");
	pOut->Destroy();
}

TEST_F(CBitmapImagePanelTest, BorderIsDrawnAroundThePictureNotThePanel)
{
	qgui::CBitmapImagePanel panel(nullptr, "bordered", nullptr);
	Place(panel, 100, 50, {{"imageAlignment", "east"}, {"preserveAspectRatio", "1"}});
	panel.SetBorder(qgui::scheme()->GetIScheme(panel.GetScheme())->GetBorder("ButtonBorder"));
	m_Surface.Forget();
	// The border arrives after the frame run by Place, so another painting is requested and only
	// its calls are kept.
	panel.Repaint();
	RunFrame();
	// The border's one-pixel sides around (50, 0) - (100, 50).
	const std::vector<qguitest::SurfaceCall_t> fills = CallsBy(panel, "FillRect");
	ASSERT_EQ(fills.size(), 4u);
	// The left side comes first, then the top. Around the whole panel the left side would be 0, 0,
	// 1, 50 instead.
	EXPECT_EQ(std::vector<int>(fills[0].m_n, fills[0].m_n + 4), std::vector<int>({50, 0, 51, 50}));
	EXPECT_EQ(std::vector<int>(fills[1].m_n, fills[1].m_n + 4), std::vector<int>({50, 0, 100, 1}));
}

TEST_F(CBitmapImagePanelTest, AnEmptyNameClearsThePicture)
{
	qgui::CBitmapImagePanel panel(nullptr, "cleared", BITMAP_TEST_PICTURE);
	ASSERT_NE(panel.GetImage(), nullptr);
	panel.SetImage("", false);
	EXPECT_EQ(panel.GetImage(), nullptr);
	// Place is not used here because it would set the picture again through the image key.
	panel.SetParentHandle(Root());
	m_Surface.Forget();
	RunFrame();
	EXPECT_TRUE(CallsBy(panel, "Texture").empty());
}
} // namespace bitmapimagepaneltest

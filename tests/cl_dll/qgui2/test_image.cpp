// Images: a new image sits at 0,0 with size 0x0 in opaque white; its drawing
// lands shifted by its position (the poly-line shifting the caller's arrays),
// except textured rectangles; colours reach the surface unchanged.
#include "qgui2/controls/image.h"

#include "controlsfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace imagetest
{
// The smallest image that can be made: it draws nothing of its own.
class CPlainImage final : public qgui::Image
{
public:
	// Empty, so each drawing call the surface records comes from a Draw method the test itself
	// invoked.
	void Paint() override {}
};

using CImageTest = qguitest::CControlsTest;

TEST_F(CImageTest, NewImageSitsAtOriginWithNoSizeInOpaqueWhite)
{
	CPlainImage image;
	// The outputs start at -1, so a getter that left them untouched would fail the zero checks.
	int x = -1;
	int y = -1;
	image.GetPos(x, y);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	int wide = -1;
	int tall = -1;
	image.GetSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	EXPECT_EQ(image.GetColor(), Color(255, 255, 255, 255));

	// Making the image set the surface text colour.
	image.DrawPrintChar(L'x');
	// The count is asserted first because indexing an empty vector below would be undefined.
	ASSERT_EQ(m_Surface.CallsNamed("Char").size(), 1u);
	EXPECT_EQ(m_Surface.CallsNamed("Char")[0].m_Color, Color(255, 255, 255, 255));
}

TEST_F(CImageTest, ContentSizeOfAPlainImageIsItsSize)
{
	CPlainImage image;
	image.SetSize(30, 12);
	int wide = 0;
	int tall = 0;
	image.GetContentSize(wide, tall);
	EXPECT_EQ(wide, 30);
	EXPECT_EQ(tall, 12);
}

// One row: m_Draw runs on an image placed at 10,20, then exactly one surface call named m_pszOp
// must carry the numbers in m_nExpected.
struct ImageDrawCase_t
{
	const char *m_pszName;
	std::function<void(qgui::Image &)> m_Draw;
	const char *m_pszOp;
	int m_nExpected[4];
};

TEST_F(CImageTest, DrawingIsShiftedByThePositionExceptTexturedRects)
{
	// Both corners move: 1,2,3,4 on an image at 10,20 becomes 1+10, 2+20, 3+10, 4+20, which is
	// 11,22,13,24. The textured row expects its numbers back as given.
	const std::vector<ImageDrawCase_t> cases = {
		{"filled", [](qgui::Image &i) { i.DrawFilledRect(1, 2, 3, 4); }, "FillRect", {11, 22, 13, 24}},
		{"outlined", [](qgui::Image &i) { i.DrawOutlinedRect(1, 2, 3, 4); }, "OutlinedRect", {11, 22, 13, 24}},
		{"line", [](qgui::Image &i) { i.DrawLine(1, 2, 3, 4); }, "Line", {11, 22, 13, 24}},
		{"char", [](qgui::Image &i) { i.DrawPrintChar(5, 6, L'q'); }, "Char", {15, 26, 0, 0}},
		{"text", [](qgui::Image &i) { i.DrawPrintText(5, 6, L"ab", 2); }, "PrintText", {15, 26, 0, 0}},
		{"text pos",
		 [](qgui::Image &i) {
			 // The shift is made when the text position is set, 7+10 and 8+20, and the character
			 // printed without coordinates lands there, at 17,28.
			 i.DrawSetTextPos(7, 8);
			 i.DrawPrintChar(L'q');
		 },
		 "Char",
		 {17, 28, 0, 0}},
		{"textured", [](qgui::Image &i) { i.DrawTexturedRect(1, 2, 3, 4); }, "Texture", {1, 2, 3, 4}},
	};
	for (const ImageDrawCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// Dropping earlier calls keeps the count at one; otherwise the "text pos" row would also
		// find the Char call left by the "char" row.
		m_Surface.Forget();
		CPlainImage image;
		image.SetPos(10, 20);
		c.m_Draw(image);
		const std::vector<qguitest::SurfaceCall_t> calls = m_Surface.CallsNamed(c.m_pszOp);
		ASSERT_EQ(calls.size(), 1u);
		// Text calls keep the font in the third number: only the position counts.
		const int nCompared = std::string(c.m_pszOp) == "Char" || std::string(c.m_pszOp) == "PrintText" ? 2 : 4;
		for (int n = 0; n < nCompared; ++n)
			EXPECT_EQ(calls[0].m_n[n], c.m_nExpected[n]) << "number " << n;
	}
}

TEST_F(CImageTest, PolyLineShiftsTheCallersArrays)
{
	CPlainImage image;
	image.SetPos(10, 20);
	int xs[3] = {0, 5, -3};
	int ys[3] = {1, 2, 3};
	// The shift is written into xs and ys themselves, so drawing the same arrays twice would move
	// them twice: xs[0] would go from 0 to 10 to 20.
	image.DrawPolyLine(xs, ys, 3);
	EXPECT_EQ(xs[0], 10);
	EXPECT_EQ(xs[1], 15);
	EXPECT_EQ(xs[2], 7);
	EXPECT_EQ(ys[0], 21);
	EXPECT_EQ(ys[1], 22);
	EXPECT_EQ(ys[2], 23);
	const std::vector<qguitest::SurfaceCall_t> calls = m_Surface.CallsNamed("PolyLine");
	ASSERT_EQ(calls.size(), 1u);
	// The record holds the first shifted point, 10,21, and then the point count.
	EXPECT_EQ(calls[0].m_n[0], 10);
	EXPECT_EQ(calls[0].m_n[1], 21);
	EXPECT_EQ(calls[0].m_n[2], 3);
}

TEST_F(CImageTest, ColoursReachTheSurfaceUnchanged)
{
	CPlainImage image;
	image.SetColor(Color(1, 2, 3, 4));
	EXPECT_EQ(image.GetColor(), Color(1, 2, 3, 4));
	// No text colour is set by hand here, so this character shows that SetColor alone decides the
	// colour of text.
	image.DrawPrintChar(L'x');
	image.ApplyDrawColor(Color(5, 6, 7, 8));
	image.DrawFilledRect(0, 0, 1, 1);
	image.DrawSetColor(9, 10, 11, 12);
	image.DrawLine(0, 0, 1, 1);
	image.DrawSetTextColor(13, 14, 15, 16);
	image.DrawPrintChar(L'y');
	// Char calls are kept in drawing order: index 0 is the x, index 1 the y printed after
	// DrawSetTextColor.
	ASSERT_EQ(m_Surface.CallsNamed("Char").size(), 2u);
	EXPECT_EQ(m_Surface.CallsNamed("Char")[0].m_Color, Color(1, 2, 3, 4));
	EXPECT_EQ(m_Surface.CallsNamed("FillRect")[0].m_Color, Color(5, 6, 7, 8));
	EXPECT_EQ(m_Surface.CallsNamed("Line")[0].m_Color, Color(9, 10, 11, 12));
	EXPECT_EQ(m_Surface.CallsNamed("Char")[1].m_Color, Color(13, 14, 15, 16));
}
} // namespace imagetest

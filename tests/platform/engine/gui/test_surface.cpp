// The UI surface: one object under both names; a panel's drawing is placed in
// its pixels (inside its insets when asked) and cut to its clip rectangle;
// the alpha multiplier scales everything drawn; a textured rectangle samples
// its PNG's texels; texture ids by file; text and the symbol font's shapes;
// popups, the cursor, sounds and the HTML window stand-in.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/hostpanel.h"
#include "engine/gui/surface.h"
#include "engine/gui/surfacesymbols.h"
#include "engine/gui/uisystem.h"
#include "engine/render/drawlistpainter.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/render/pngwriter.h"
#include "engine/render/rendercontext.h"
#include "engine/services/enginesoundserver.h"
#include "engine/services/standincalls.h"
#include "interfaces/iqguipanel.h"
#include "ostrum1/interface/interface.h"
#include "platform/engine/services/modelsfx/recordedview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using modelsfxtest::Recorded;
using modelsfxtest::VertexBounds;
using testsupport::CSpewCapture;

namespace surfacetest
{
// A host panel the test owns (deleting it is the test's business) that counts
// its scheme applications and thinks.
class COwnedPanel final : public CHostPanel
{
public:
	COwnedPanel(const char *pszName, HPanel parent, int x, int y, int nWide, int nTall)
		: CHostPanel(pszName, "SurfaceTestPanel")
	{
		// The parent comes first, as the position is counted from it. A parent of 0 leaves the
		// panel on its own.
		GuiPanels().SetParent(GetPanelHandle(), parent);
		GuiPanels().SetPos(GetPanelHandle(), x, y);
		GuiPanels().SetSize(GetPanelHandle(), nWide, nTall);
	}
	// The panels are members and locals of the tests, so a deletion through the panel interface
	// must not free them.
	void DeletePanel() override {}
	// Replaces the host panel's own work, so a test sees how often the surface called and nothing
	// else happens.
	void Think() override { ++m_nThinks; }
	void ApplySchemeSettingsIfNeeded() override { ++m_nSchemeApplications; }

	int m_nThinks = 0;
	int m_nSchemeApplications = 0;
};

void ExpectBox(const modelsfxtest::Bounds_t &bounds, float x0, float y0, float x1, float y1, const char *pszWhat)
{
	EXPECT_NEAR(bounds.m_flMins[0], x0, 1e-3f) << pszWhat;
	EXPECT_NEAR(bounds.m_flMins[1], y0, 1e-3f) << pszWhat;
	EXPECT_NEAR(bounds.m_flMaxs[0], x1, 1e-3f) << pszWhat;
	EXPECT_NEAR(bounds.m_flMaxs[1], y1, 1e-3f) << pszWhat;
}

// The picture of one 2-D frame of nWide x nTall pixels, cleared black, with what draw drew.
bool PaintedPicture(int nWide, int nTall, const std::function<void()> &draw, CRenderPicture &picture,
					std::string &error)
{
	// The recorder is shared by the whole process, so each begin here needs its end before the
	// picture is painted.
	CDrawListRecorder &recorder = CDrawListRecorder::Get();
	recorder.BeginFrame(0, nWide, nTall);
	DrawView_t view;
	view.m_b2D = true;
	view.m_nWidth = nWide;
	view.m_nHeight = nTall;
	view.m_nClearFlags = DRAW_CLEAR_COLOUR;
	recorder.BeginView(view);
	// Must run inside the open view, because that is the view its items are recorded into.
	draw();
	recorder.EndView();
	recorder.EndFrame();
	// The newest frame is the one just ended. On failure the result is false and the reason is in
	// error.
	return CDrawListPainter::Get().Paint(*recorder.Newest(), "", picture, error);
}

class SurfaceTest : public ::testing::Test
{
protected:
	static bool HasFaces()
	{
		// The directory constant is joined to the name as it is, so it has to end in a separator.
		// Tests that measure real glyphs skip themselves when the file is not there.
		return std::filesystem::exists(std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans.ttf");
	}
	HFont Font(const char *pszFace, int nTall)
	{
		const HFont font = m_Surface.CreateFont();
		// An EXPECT and not an ASSERT, because an ASSERT returns without a value and cannot stand
		// in a function that returns one.
		EXPECT_TRUE(m_Surface.SetFontGlyphSet(font, pszFace, nTall, 400, 0, 0, 0));
		return font;
	}

	// Each test has a surface of its own, so pen, colour, cursor and popups start fresh. The
	// panels, however, live in the registry shared by all.
	CGuiSurface m_Surface;
	// A parent at 100, 50 of 60 x 40 and its child at 40, 30 of 50 x 50: the
	// child's rectangle on the screen is 140, 80 .. 190, 130, its clip 140, 80 .. 160, 90.
	COwnedPanel m_Parent{"parent", 0, 100, 50, 60, 40};
	// Built after the parent whose handle it takes and destroyed before it. The clip ends at 160,
	// 90 because the parent does: 100 + 60 and 50 + 40.
	COwnedPanel m_Child{"child", m_Parent.GetPanelHandle(), 40, 30, 50, 50};
};

TEST_F(SurfaceTest, BothNamesAnswerTheOneSurface)
{
	auto *pGui = static_cast<IQGuiSurface *>(CreateInterface(QGUI_SURFACE_INTERFACE_VERSION, nullptr));
	auto *pMat = static_cast<IMatSystemSurface *>(CreateInterface(MATSYSTEMSURFACE_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pGui, nullptr);
	ASSERT_NE(pMat, nullptr);
	EXPECT_EQ(pGui, &GuiSurface());
	EXPECT_EQ(pMat, &GuiMatSystemSurface());
	// The second interface converts to the first, and both names have to lead to the same object,
	// so state set through one is seen through the other.
	EXPECT_EQ(static_cast<IQGuiSurface *>(pMat), pGui);
	EXPECT_EQ(pGui->GetRootPanel(), GuiRootPanel());
	// The starting values are ones no right answer can have, so an output that was left unwritten
	// fails the comparison.
	int x = -1, y = -1, wide = -1, tall = -1, screenWide = 0, screenTall = 0;
	pGui->GetWorkspaceBounds(x, y, wide, tall);
	pGui->GetScreenSize(screenWide, screenTall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, screenWide);
	EXPECT_EQ(tall, screenTall);
}

TEST_F(SurfaceTest, DrawingIsCutToThePanelsClipRect)
{
	const HPanel child = m_Child.GetPanelHandle();
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			// Each shape painted on its own, so that it is an item of its own.
			const auto paint = [&](const std::function<void()> &shape) {
				// The begin and end around each shape keep alike shapes from being joined into one
				// item, which would upset the indices used below.
				m_Surface.BeginPanelPaint(child, false);
				shape();
				m_Surface.EndPanelPaint(child);
			};
			m_Surface.DrawSetColor(255, 0, 0, 255);
			paint([&] { m_Surface.DrawFilledRect(0, 0, 50, 50); });
			paint([&] { m_Surface.DrawFilledRect(5, 2, 8, 6); });
			// Runs past both sides of the child. The y of 5 becomes 80 + 5, plus half a pixel so
			// that the line goes through the middle of its row.
			paint([&] { m_Surface.DrawLine(-10, 5, 100, 5); });
			// Lies at 170 to 180 on the screen, inside the child but past its parent's edge at
			// 160.
			paint([&] { m_Surface.DrawFilledRect(30, 0, 40, 10); });
			paint([&] { m_Surface.DrawOutlinedRect(0, 0, 50, 50); });
			m_Surface.DrawFilledRect(0, 0, 10, 10);
		},
		true);
	ASSERT_EQ(items.size(), 6u);
	ExpectBox(VertexBounds(items[0], 0, 6), 140, 80, 160, 90, "the whole child, cut by its parent");
	ExpectBox(VertexBounds(items[1], 0, 6), 145, 82, 148, 86, "in the child's pixels");
	ASSERT_EQ(items[2].m_Vertices.size(), 2u);
	ExpectBox(VertexBounds(items[2], 0, 2), 140, 85.5f, 160, 85.5f, "the line's inside part");
	// A shape cut away entirely still leaves an item, only without vertices, so the indices of the
	// later items hold.
	EXPECT_TRUE(items[3].m_Vertices.empty()) << "beyond the parent's right edge";
	// An outline is four bars of six vertices each. The bottom bar would be at y 129 and the right
	// one at x 189, both outside the clip, which leaves two bars.
	ASSERT_EQ(items[4].m_Vertices.size(), 12u) << "the outline's bottom and right bars are cut away";
	ExpectBox(VertexBounds(items[4], 0, 6), 140, 80, 160, 81, "the outline's top bar");
	// The left bar starts at 81, below the top bar, so the corner pixel is not drawn twice. That
	// matters once the colour is blended.
	ExpectBox(VertexBounds(items[4], 6, 6), 140, 81, 141, 90, "the outline's left bar");
	ExpectBox(VertexBounds(items[5], 0, 6), 0, 0, 10, 10, "outside a panel's painting: screen pixels");
}

TEST_F(SurfaceTest, AlikeShapesOfOnePanelsPaintingAreOneItem)
{
	const HPanel parent = m_Parent.GetPanelHandle();
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.BeginPanelPaint(parent, false);
			m_Surface.DrawSetColor(255, 0, 0, 255);
			m_Surface.DrawFilledRect(0, 0, 4, 4);
			// A change of colour does not part the rectangles, since each vertex carries its own
			// colour.
			m_Surface.DrawSetColor(0, 255, 0, 255);
			m_Surface.DrawFilledRect(4, 0, 8, 4);
			m_Surface.DrawLine(0, 0, 4, 4);
			// Comes after the line and so begins a new item. Joining it to the first two would
			// draw it before the line and change what lies on top.
			m_Surface.DrawFilledRect(8, 0, 12, 4);
			m_Surface.EndPanelPaint(parent);
			m_Surface.DrawFilledRect(0, 0, 1, 1);
			m_Surface.DrawFilledRect(0, 0, 1, 1);
		},
		true);
	ASSERT_EQ(items.size(), 5u) << "two rectangles, the line, a rectangle; outside a panel each on its own";
	// Two rectangles of six vertices in one item: the first is red from vertex 0, the second green
	// from vertex 6.
	ASSERT_EQ(items[0].m_Vertices.size(), 12u);
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[0], 1.0f) << "each keeps its colour";
	EXPECT_EQ(items[0].m_Vertices[6].m_flColour[1], 1.0f);
	EXPECT_EQ(items[1].m_eKind, DRAW_ITEM_LINE_2D);
	EXPECT_EQ(items[2].m_Vertices.size(), 6u);
	EXPECT_EQ(items[3].m_Vertices.size(), 6u);
	EXPECT_EQ(items[4].m_Vertices.size(), 6u);
}

TEST_F(SurfaceTest, InsetsMoveThePixelsNotTheClip)
{
	const HPanel parent = m_Parent.GetPanelHandle();
	GuiPanels().SetInset(parent, 3, 4, 0, 0);
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			// With the insets the origin is 103, 54. The corner at -10, -10 would fall on 93, 44
			// and is cut to the panel's 100, 50, while 2, 2 lands on 105, 56.
			m_Surface.BeginPanelPaint(parent, true);
			m_Surface.DrawFilledRect(-10, -10, 2, 2);
			m_Surface.EndPanelPaint(parent);
			m_Surface.BeginPanelPaint(parent, false);
			m_Surface.DrawFilledRect(0, 0, 2, 2);
			m_Surface.EndPanelPaint(parent);
		},
		true);
	ASSERT_EQ(items.size(), 2u);
	ExpectBox(VertexBounds(items[0], 0, 6), 100, 50, 105, 56, "inside the insets, cut at the panel's edge");
	ExpectBox(VertexBounds(items[1], 0, 6), 100, 50, 102, 52, "without insets");
}

TEST_F(SurfaceTest, TheAlphaMultiplierScalesEverythingDrawn)
{
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.DrawSetColor(255, 0, 0, 255);
			m_Surface.DrawFilledRect(0, 0, 4, 4);
			m_Surface.SetAlphaMultiplier(0.5f);
			m_Surface.DrawFilledRect(0, 0, 4, 4);
			// 102 of 255 is 0.4, and the multiplier halves it to the 0.2 expected below.
			m_Surface.DrawSetColor(0, 0, 255, 102);
			m_Surface.DrawLine(0, 0, 4, 4);
			m_Surface.DrawSetTextColor(255, 255, 255, 255);
			// No font has been chosen here, and the print still counts as the fourth item.
			m_Surface.DrawPrintText(L"a", 1);
			m_Surface.SetAlphaMultiplier(1.0f);
		},
		true);
	ASSERT_EQ(items.size(), 4u);
	EXPECT_EQ(items[0].m_Shading.m_eBlend, RENDER_BLEND_OPAQUE);
	EXPECT_FLOAT_EQ(items[0].m_Vertices[0].m_flColour[3], 1.0f);
	// The blend mode follows the alpha after multiplying. A colour set as opaque has to change
	// over, or the half would have no effect.
	EXPECT_EQ(items[1].m_Shading.m_eBlend, RENDER_BLEND_ALPHA) << "half of opaque is blended";
	EXPECT_FLOAT_EQ(items[1].m_Vertices[0].m_flColour[3], 0.5f);
	EXPECT_FLOAT_EQ(items[1].m_Vertices[0].m_flColour[0], 1.0f) << "the colour itself is kept";
	EXPECT_FLOAT_EQ(items[2].m_Vertices[0].m_flColour[3], 0.2f);
	EXPECT_EQ(m_Surface.GetAlphaMultiplier(), 1.0f);
	// Out of range on purpose: 3 is brought back to 1, so the multiplier cannot make anything more
	// opaque than its own colour.
	m_Surface.SetAlphaMultiplier(3.0f);
	EXPECT_EQ(m_Surface.GetAlphaMultiplier(), 1.0f) << "kept within 0 .. 1";
}

class SurfaceTextureTest : public SurfaceTest
{
protected:
	void SetUp() override { SetGuiFileSystem(m_FileSystem.Get()); }
	// The temporary file system is a member of this class and goes before the surface in the base
	// class does, so the global pointer is cleared while both still exist.
	void TearDown() override { SetGuiFileSystem(nullptr); }

	// A picture of 4 x 2 texels, each its own colour.
	static CRenderPicture Texels()
	{
		CRenderPicture picture;
		picture.m_nWidth = 4;
		picture.m_nHeight = 2;
		// Red tells the column (10, 70, 130, 190) and green the row (20, 220), so a swapped,
		// mirrored or shifted texel shows up in the comparison. The values all fit into a byte.
		for (int y = 0; y < 2; ++y)
			for (int x = 0; x < 4; ++x)
				picture.m_Pixels.insert(picture.m_Pixels.end(),
										{static_cast<uint8_t>(60 * x + 10), static_cast<uint8_t>(200 * y + 20),
										 static_cast<uint8_t>(250 - 40 * x), 255});
		return picture;
	}
	void WritePicture(const std::string &name) const
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / name;
		std::filesystem::create_directories(path.parent_path());
		std::string error;
		// A failed ASSERT leaves only this helper. The calling test goes on and fails at its own
		// checks.
		ASSERT_TRUE(WritePng(path.string(), Texels(), error)) << error;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};

TEST_F(SurfaceTextureTest, ATexturedRectangleSamplesItsPicturesTexels)
{
	// Painting needs a real context, which a machine without a display may not have. The other
	// tests look at recorded items alone.
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	WritePicture("materials/qgui/texels.png");
	const HTextureId id = m_Surface.NewTextureId(false);
	// Given without its ending: the surface adds ".png" to find the file just written.
	m_Surface.SetTextureFile(id, "materials/qgui/texels", true, false);
	int wide = 0, tall = 0;
	m_Surface.GetTextureSize(id, wide, tall);
	ASSERT_EQ(wide, 4);
	ASSERT_EQ(tall, 2);
	CRenderPicture picture;
	std::string error;
	ASSERT_TRUE(PaintedPicture(
		32, 16,
		[&] {
			m_Surface.DrawSetColor(255, 255, 255, 255);
			m_Surface.DrawSetTexture(id);
			// As large as the picture, 4 x 2, so each pixel shows one texel and no two are mixed.
			m_Surface.DrawTexturedRect(10, 5, 14, 7);
			// The same texels at half alpha, over black.
			m_Surface.SetAlphaMultiplier(0.5f);
			m_Surface.DrawTexturedRect(20, 5, 24, 7);
			m_Surface.SetAlphaMultiplier(1.0f);
		},
		picture, error))
		<< error;
	const CRenderPicture texels = Texels();
	for (int y = 0; y < 2; ++y)
	{
		for (int x = 0; x < 4; ++x)
		{
			// Four bytes a texel, row after row: the texel at 3, 1 begins at (1 * 4 + 3) * 4 = 28.
			const uint8_t *pWant = &texels.m_Pixels[(y * 4 + x) * 4];
			const uint8_t *pGot = picture.Pixel(10 + x, 5 + y);
			const uint8_t *pHalf = picture.Pixel(20 + x, 5 + y);
			for (int c = 0; c < 3; ++c)
			{
				// A tolerance of 2 allows for rounding on the way through the graphics driver, far
				// less than the steps between neighbouring texels.
				EXPECT_NEAR(pGot[c], pWant[c], 2) << "texel " << x << ", " << y << " channel " << c;
				// Over black, half alpha leaves half of the value, so a channel of 250 is expected
				// near 125.
				EXPECT_NEAR(pHalf[c], pWant[c] / 2, 3) << "half alpha, texel " << x << ", " << y << " channel " << c;
			}
		}
	}
	EXPECT_EQ(picture.Pixel(9, 5)[0], 0) << "nothing beside the rectangle";
	// The right edge is exclusive: the rectangle ends at 14, so 13 is its last column.
	EXPECT_EQ(picture.Pixel(14, 6)[1], 0);
}

TEST_F(SurfaceTextureTest, TextureIdsByFile)
{
	WritePicture("materials/qgui/texels.png");
	const HTextureId id = m_Surface.NewTextureId(false);
	const HTextureId other = m_Surface.NewTextureId(false);
	EXPECT_NE(id, other);
	// An id that was only handed out has no file yet and is not found by one.
	EXPECT_EQ(m_Surface.GetTextureIdByFile("materials/qgui/texels"), NO_TEXTURE_ID);
	m_Surface.SetTextureFile(id, "materials/qgui/texels", true, false);
	EXPECT_EQ(m_Surface.GetTextureIdByFile("materials/qgui/texels"), id);
	// The case and the ending do not matter, so both spellings lead to the one texture.
	EXPECT_EQ(m_Surface.GetTextureIdByFile("materials/qgui/TEXELS.png"), id);
	char buffer[64];
	ASSERT_TRUE(m_Surface.GetTextureFile(id, buffer, sizeof(buffer)));
	EXPECT_STREQ(buffer, "materials/qgui/texels.png");
	// Room for four characters and the terminator. The call still succeeds, so its result does not
	// tell that the name was cut.
	char small[5];
	ASSERT_TRUE(m_Surface.GetTextureFile(id, small, sizeof(small)));
	EXPECT_STREQ(small, "mate") << "cut to the buffer, terminated";
	EXPECT_FALSE(m_Surface.GetTextureFile(999, buffer, sizeof(buffer)));

	CSpewCapture spew;
	m_Surface.SetTextureFile(other, "materials/qgui/missing", true, false);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "materials/qgui/missing.png"), 1) << spew.Text();
	int wide = 0, tall = 0;
	// The id stays usable after the file was not found, and drawing with it shows the plain colour
	// set.
	m_Surface.GetTextureSize(other, wide, tall);
	EXPECT_EQ(wide, 1) << "a missing file is one white texel";
	EXPECT_EQ(tall, 1);
	m_Surface.SetTextureFile(other, "../outside", true, false);
	EXPECT_NE(spew.Text().find("outside.png"), std::string::npos) << "a name leaving the game directory is refused";

	const unsigned char texel[4] = {1, 2, 3, 4};
	m_Surface.SetTextureRGBA(other, texel, 1, 1);
	// A width of zero is refused and the 1 x 1 texels given just before are kept, as the size read
	// below shows.
	m_Surface.SetTextureRGBA(other, texel, 0, 5);
	EXPECT_NE(spew.Text().find("0 x 5 texels refused"), std::string::npos) << spew.Text();
	m_Surface.GetTextureSize(other, wide, tall);
	EXPECT_EQ(wide, 1) << "the refused texels left it as it was";
	// For an id that was never made the outputs are set to 0, not left as they were.
	m_Surface.GetTextureSize(12345, wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.DrawSetTexture(12345);
			m_Surface.DrawTexturedRect(0, 0, 4, 4);
		},
		true);
	EXPECT_TRUE(items.empty()) << "an unknown id draws nothing";
}

TEST_F(SurfaceTest, PolygonsAndPolyLinesAreCutToTheClip)
{
	const unsigned char texel[4] = {255, 255, 255, 255};
	// This texture gets its texels from memory, so the test needs no file system.
	const HTextureId id = m_Surface.NewTextureId(true);
	m_Surface.SetTextureRGBA(id, texel, 1, 1);
	const HPanel child = m_Child.GetPanelHandle();
	// A right triangle over the child's clip (140, 80 .. 160, 90): its corner
	// at 40, 0 in the child's pixels lies beyond the clip's right edge.
	QGuiVertex_t corners[3];
	// Each row is x, y and the two texture coordinates. The clip is 20 wide and the slanted side
	// has y 4 at x 20, so the cut shape has the corners 0, 0; 20, 0; 20, 4 and 0, 8.
	const float flCorners[3][4] = {{0, 0, 0, 0}, {40, 0, 1, 0}, {0, 8, 0, 1}};
	for (int i = 0; i < 3; ++i)
	{
		corners[i].m_flPosition[0] = flCorners[i][0];
		corners[i].m_flPosition[1] = flCorners[i][1];
		corners[i].m_flTexCoord[0] = flCorners[i][2];
		corners[i].m_flTexCoord[1] = flCorners[i][3];
	}
	// Two segments: along the top from 0 to 30, then down at x 30. That is 170 on the screen,
	// where the clip has ended, so the second one vanishes.
	const int px[3] = {0, 30, 30};
	const int py[3] = {0, 0, 5};
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.BeginPanelPaint(child, false);
			m_Surface.DrawSetTexture(id);
			m_Surface.DrawTexturedPolygon(3, corners);
			m_Surface.EndPanelPaint(child);
			m_Surface.BeginPanelPaint(child, false);
			m_Surface.DrawPolyLine(px, py, 3);
			m_Surface.EndPanelPaint(child);
		},
		true);
	ASSERT_EQ(items.size(), 2u);
	const DrawItem_t &polygon = items[0];
	ASSERT_EQ(polygon.m_Vertices.size(), 6u) << "cut to four corners: two triangles";
	ExpectBox(VertexBounds(polygon, 0, 6), 140, 80, 160, 88, "the triangle's inside part");
	ASSERT_NE(polygon.m_Shading.m_Textures[0].m_pImage, nullptr);
	// The first coordinate runs from 0 to 1 over 40 pixels. At the cut edge, 20 pixels in, it has
	// to be 0.5. Leaving it at 1 would squeeze the picture into the visible part.
	for (const DrawVertex_t &vertex : polygon.m_Vertices)
		EXPECT_NEAR(vertex.m_flTexCoord[0], (vertex.m_flPosition[0] - 140.0f) / 40.0f, 1e-4f)
			<< "texture coordinates follow the cut";
	const DrawItem_t &lines = items[1];
	EXPECT_EQ(lines.m_ePrimitive, RENDER_PRIMITIVE_LINES);
	ASSERT_EQ(lines.m_Vertices.size(), 2u) << "the second segment lies beyond the clip";
	// Line ends lie on pixel centres, hence the halves. The right end is the clip's edge itself.
	ExpectBox(VertexBounds(lines, 0, 2), 140.5f, 80.5f, 160, 80.5f, "the first segment's inside part");
}

TEST_F(SurfaceTest, TextIsGlyphQuadsCutToTheClip)
{
	if (!HasFaces())
		GTEST_SKIP() << "no DejaVu faces";
	const HFont font = Font("DejaVu Sans", 16);
	const HPanel child = m_Child.GetPanelHandle();
	int nPenX = 0, nPenY = 0;
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.BeginPanelPaint(child, false);
			m_Surface.DrawSetTextFont(font);
			m_Surface.DrawSetTextPos(2, 0);
			// The clip leaves 18 pixels to the right of the pen and 10 in height, too little for
			// four letters of a font 16 high.
			m_Surface.DrawPrintText(L"WWWW", 4);
			m_Surface.DrawGetTextPos(nPenX, nPenY);
			m_Surface.EndPanelPaint(child);
		},
		true);
	ASSERT_EQ(items.size(), 1u);
	const DrawItem_t &text = items[0];
	EXPECT_EQ(text.m_eKind, DRAW_ITEM_TEXT_2D);
	EXPECT_EQ(text.m_strText, "WWWW");
	ASSERT_NE(text.m_Shading.m_Textures[0].m_pImage, nullptr);
	// The pen advances by every character, dropped ones included. Otherwise the place of later
	// text would depend on the clipping.
	EXPECT_EQ(nPenX, 2 + 4 * m_Surface.GetCharacterWidth(font, 'W')) << "the pen moves on";
	EXPECT_EQ(nPenY, 0);
	ASSERT_FALSE(text.m_Vertices.empty());
	// Four whole letters would be 4 * 6 = 24 vertices.
	EXPECT_LT(text.m_Vertices.size(), 24u) << "W's past the clip's right edge are dropped";
	const modelsfxtest::Bounds_t bounds = VertexBounds(text, 0, text.m_Vertices.size());
	EXPECT_GE(bounds.m_flMins[0], 140.0f);
	EXPECT_LE(bounds.m_flMaxs[0], 160.0f);
	EXPECT_GE(bounds.m_flMins[1], 80.0f);
	EXPECT_LE(bounds.m_flMaxs[1], 90.0f) << "cut at the clip's bottom";
}

TEST(SurfaceSymbolsTest, EverySymbolIsShapesInItsCell)
{
	for (wchar_t ch : std::wstring(L"tuw34gabefhjknop01r"))
	{
		const std::vector<SurfaceSymbolPolygon_t> *pShapes = SurfaceSymbolShapes(ch);
		ASSERT_NE(pShapes, nullptr) << static_cast<char>(ch);
		ASSERT_FALSE(pShapes->empty()) << static_cast<char>(ch);
		for (const SurfaceSymbolPolygon_t &polygon : *pShapes)
		{
			// The corners are pairs of x and y, so six numbers are a triangle, the smallest shape
			// that has an area.
			ASSERT_GE(polygon.m_flCorners.size(), 6u) << static_cast<char>(ch);
			for (float flCorner : polygon.m_flCorners)
			{
				// Shapes are given as fractions of the cell and scaled to the font's height. A
				// corner outside 0 to 1 would reach into the neighbouring character.
				EXPECT_GE(flCorner, 0.0f) << static_cast<char>(ch);
				EXPECT_LE(flCorner, 1.0f) << static_cast<char>(ch);
			}
		}
	}
	// A character without a symbol gives null, not an empty list, so callers have to test the
	// pointer.
	EXPECT_EQ(SurfaceSymbolShapes(L'Z'), nullptr);
	EXPECT_NE(SurfaceSymbolShapes(L't')->front().m_flCorners, SurfaceSymbolShapes(L'u')->front().m_flCorners)
		<< "up and down arrows differ";
}

TEST_F(SurfaceTest, TheSymbolFontDrawsShapesInTheTextColour)
{
	// Needs no check for installed faces, as the symbols come from shapes in the program.
	const HFont font = Font("Marlett", 20);
	int nPenX = 0, nPenY = 0;
	const std::vector<DrawItem_t> items = Recorded(
		[&] {
			m_Surface.DrawSetTextFont(font);
			m_Surface.DrawSetTextColor(0, 255, 0, 255);
			m_Surface.DrawSetTextPos(100, 40);
			// The second character has no shape but still takes up its cell: 100 + 2 * 20 = 140.
			m_Surface.DrawPrintText(L"uZ", 2);
			m_Surface.DrawGetTextPos(nPenX, nPenY);
		},
		true);
	ASSERT_EQ(items.size(), 1u);
	EXPECT_EQ(items[0].m_strText, "uZ");
	EXPECT_EQ(nPenX, 140) << "each symbol a square cell";
	ASSERT_EQ(items[0].m_Vertices.size(), 3u) << "the down arrow's triangle; Z has no shape";
	// The cell is 100, 40 to 120, 60. The arrow covers 0.2 to 0.8 of its width and 0.35 to 0.7 of
	// its height, which gives 104 to 116 and 47 to 54.
	ExpectBox(VertexBounds(items[0], 0, 3), 104, 47, 116, 54, "the arrow in the first cell");
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[1], 1.0f);
	EXPECT_EQ(items[0].m_Vertices[0].m_flColour[0], 0.0f);
}

TEST_F(SurfaceTest, ACharactersQuadIsWhereTextDrawsItAndDrawsAgainWithMovedCorners)
{
	if (!HasFaces())
		GTEST_SKIP() << "no DejaVu faces";
	const HFont font = Font("DejaVu Sans", 16);
	CharacterQuad_t quad;
	int nPenX = 0, nPenY = 0;
	const std::vector<DrawItem_t> printed = Recorded(
		[&] {
			m_Surface.DrawSetTextFont(font);
			m_Surface.DrawSetTextPos(10, 20);
			m_Surface.DrawPrintText(L"W", 1);
			// Printing has moved the pen, so it is set back to let the quad describe the same
			// place as the printed letter.
			m_Surface.DrawSetTextPos(10, 20);
			// Asked inside the recording, so that an item drawn by mistake would show in the count
			// below.
			EXPECT_TRUE(m_Surface.GetCharacterQuad(L'W', quad));
			m_Surface.DrawGetTextPos(nPenX, nPenY);
		},
		true);
	ASSERT_EQ(printed.size(), 1u) << "asking for the quad draws nothing";
	EXPECT_EQ(nPenX, 10 + m_Surface.GetCharacterWidth(font, 'W')) << "the pen moves past the character";
	EXPECT_EQ(quad.m_wch, L'W');
	EXPECT_EQ(quad.m_hFont, font);
	// Corner 0 of the quad is its top left and corner 1 its bottom right, so they are compared
	// with the lowest and highest values of the printed vertices.
	const modelsfxtest::Bounds_t glyph = VertexBounds(printed[0], 0, printed[0].m_Vertices.size());
	// The printed glyph's box.
	EXPECT_NEAR(quad.m_Corners[0].m_flPosition[0], glyph.m_flMins[0], 1e-3f);
	EXPECT_NEAR(quad.m_Corners[0].m_flPosition[1], glyph.m_flMins[1], 1e-3f);
	EXPECT_NEAR(quad.m_Corners[1].m_flPosition[0], glyph.m_flMaxs[0], 1e-3f);
	EXPECT_NEAR(quad.m_Corners[1].m_flPosition[1], glyph.m_flMaxs[1], 1e-3f);

	// The top half cut away: the top corner moves down, on the screen and in the font's picture alike.
	CharacterQuad_t cut = quad;
	const float flHalf = 0.5f * (quad.m_Corners[1].m_flPosition[1] - quad.m_Corners[0].m_flPosition[1]);
	cut.m_Corners[0].m_flPosition[1] += flHalf;
	// The texture coordinate moves by the same share as the position. Moving only one of them
	// would stretch the letter instead of cutting it.
	cut.m_Corners[0].m_flTexCoord[1] += 0.5f * (quad.m_Corners[1].m_flTexCoord[1] - quad.m_Corners[0].m_flTexCoord[1]);
	const std::vector<DrawItem_t> drawn = Recorded([&] { m_Surface.DrawCharacterQuad(cut); }, true);
	ASSERT_EQ(drawn.size(), 1u);
	EXPECT_EQ(drawn[0].m_eKind, DRAW_ITEM_TEXT_2D);
	EXPECT_EQ(drawn[0].m_strText, "W");
	// The same picture in memory, so a quad drawn later does not need the glyph to be made again.
	EXPECT_EQ(drawn[0].m_Shading.m_Textures[0].m_pImage, printed[0].m_Shading.m_Textures[0].m_pImage)
		<< "the font's picture";
	const modelsfxtest::Bounds_t half = VertexBounds(drawn[0], 0, drawn[0].m_Vertices.size());
	ExpectBox(half, glyph.m_flMins[0], glyph.m_flMins[1] + flHalf, glyph.m_flMaxs[0], glyph.m_flMaxs[1],
			  "the bottom half");
	// Starts at 1, the far edge of the picture, so the first vertex can only lower it.
	float flLowestT = 1.0f;
	for (const DrawVertex_t &vertex : drawn[0].m_Vertices)
		flLowestT = std::min(flLowestT, vertex.m_flTexCoord[1]);
	EXPECT_FLOAT_EQ(flLowestT, cut.m_Corners[0].m_flTexCoord[1]);

	// A symbol font has shapes, not pictures: no quad, and the pen stays.
	const HFont symbols = Font("Marlett", 20);
	m_Surface.DrawSetTextFont(symbols);
	m_Surface.DrawSetTextPos(3, 4);
	// A caller that gets false has to draw the character some other way. As the pen has not moved,
	// it can print it at once from the same place.
	EXPECT_FALSE(m_Surface.GetCharacterQuad(L'u', quad));
	m_Surface.DrawGetTextPos(nPenX, nPenY);
	EXPECT_EQ(nPenX, 3);
}

TEST_F(SurfaceTest, PreparingATreeAppliesSchemesAndLayoutOfEveryPanelInIt)
{
	// Has no parent, so a walk from m_Parent cannot reach it. It catches a version that goes
	// through all panels instead of the tree.
	COwnedPanel aside("aside", 0, 0, 0, 10, 10);
	m_Surface.PrepareTree(m_Parent.GetPanelHandle(), true);
	EXPECT_EQ(m_Parent.m_nSchemeApplications, 1);
	EXPECT_EQ(m_Parent.m_nThinks, 1);
	EXPECT_EQ(m_Child.m_nSchemeApplications, 1);
	// Exactly one each: a panel must not be visited again through its parent.
	EXPECT_EQ(m_Child.m_nThinks, 1);
	EXPECT_EQ(aside.m_nThinks, 0) << "outside the tree";
}

TEST_F(SurfaceTest, PopupsAreWindowsOverTheRoot)
{
	COwnedPanel first("first", 0, 10, 10, 50, 50);
	COwnedPanel second("second", 0, 20, 20, 50, 50);
	const HPanel a = first.GetPanelHandle();
	const HPanel b = second.GetPanelHandle();
	m_Surface.MakePopup(a, false, true, false, true, true);
	m_Surface.MakePopup(b, false, false, false, false, false);
	EXPECT_TRUE(GuiPanels().IsPopup(a));
	// It was made without a parent, so it is the popup call that hangs it under the root.
	EXPECT_EQ(GuiPanels().GetParent(a), GuiRootPanel()) << "over the root panel";
	// Made without mouse input, which the popup call passes on to the panel itself.
	EXPECT_FALSE(GuiPanels().IsMouseInputEnabled(b));
	ASSERT_EQ(m_Surface.Popups().Popups().size(), 2u);
	// The list runs from back to front, so its last entry is the popup on top.
	EXPECT_EQ(m_Surface.Popups().Popups().back().m_hPanel, b) << "the newest in front";
	m_Surface.BringToFront(a);
	EXPECT_EQ(m_Surface.Popups().Popups().back().m_hPanel, a);
	m_Surface.MovePopupToBack(a);
	EXPECT_EQ(m_Surface.Popups().Popups().front().m_hPanel, a);

	// The call log is shared with other tests, so the counts are taken beforehand and only the
	// difference is checked.
	const int nTitles = StandInCalls().Count(QGUI_SURFACE_INTERFACE_VERSION, "SetTitle");
	const int nFlashes = StandInCalls().Count(QGUI_SURFACE_INTERFACE_VERSION, "FlashWindow");
	m_Surface.SetTitle(a, L"Options");
	m_Surface.FlashWindow(a, true);
	EXPECT_EQ(StandInCalls().Count(QGUI_SURFACE_INTERFACE_VERSION, "SetTitle"), nTitles + 1);
	EXPECT_EQ(StandInCalls().Count(QGUI_SURFACE_INTERFACE_VERSION, "FlashWindow"), nFlashes + 1);
	// The title is kept with the popup although no real window shows it.
	EXPECT_EQ(m_Surface.Popups().Find(a)->m_Title, L"Options");
	EXPECT_TRUE(m_Surface.ShouldPaintChild(a));
	m_Surface.SetMinimized(a, true);
	EXPECT_TRUE(m_Surface.IsMinimized(a));
	EXPECT_FALSE(m_Surface.ShouldPaintChild(a)) << "a minimised popup is not painted";
	// A panel that is no popup is not held back by the state of popups.
	EXPECT_TRUE(m_Surface.ShouldPaintChild(m_Child.GetPanelHandle()));
}

TEST_F(SurfaceTest, TheCursorShowsForTheClientOrAPopupTakingTheMouse)
{
	EXPECT_FALSE(m_Surface.IsCursorVisible()) << "hidden for the view at first";
	EXPECT_TRUE(m_Surface.IsCursorLocked());
	m_Surface.SetCursorVisible(true);
	EXPECT_TRUE(m_Surface.IsCursorVisible());
	EXPECT_FALSE(m_Surface.IsCursorLocked());
	// Only the picture of the cursor goes. Visibility and lock answer who has the mouse, and that
	// does not change.
	m_Surface.SetCursor(CURSOR_NONE);
	EXPECT_TRUE(m_Surface.IsCursorVisible()) << "the cursor code none hides its picture alone";
	EXPECT_FALSE(m_Surface.IsCursorLocked());
	m_Surface.SetCursor(CURSOR_HAND);
	EXPECT_EQ(m_Surface.Cursor(), CURSOR_HAND);
	// Takes the client's wish away, so that from here on only the popup can make the cursor
	// visible.
	m_Surface.SetCursorVisible(false);

	COwnedPanel menu("menu", 0, 0, 0, 10, 10);
	m_Surface.MakePopup(menu.GetPanelHandle(), false, false, false, true, true);
	EXPECT_FALSE(m_Surface.IsCursorVisible()) << "until the visibility is worked out again";
	// The popup's state is read only at this call, so it has to follow every change to popups or
	// their visibility.
	m_Surface.UpdateMouseVisibility();
	EXPECT_TRUE(m_Surface.IsCursorVisible()) << "a visible popup takes the mouse";
	// A hidden popup no longer counts, though it is still in the list.
	GuiPanels().SetVisible(menu.GetPanelHandle(), false);
	m_Surface.UpdateMouseVisibility();
	EXPECT_FALSE(m_Surface.IsCursorVisible());
}

// Who has the mouse, and whether the cursor is drawn, for the client's wish, a
// popup taking the mouse and the cursor code.
struct SurfaceMouseCase_t
{
	const char *m_pszWhat;
	bool m_bClientShows;
	bool m_bPopupTakesMouse;
	CursorCode_t m_eCursor;
	bool m_bVisible;
	bool m_bLocked;
};

TEST_F(SurfaceTest, TheMouseStaysWithTheUiWhileTheCursorIsDrawnAsNone)
{
	// Visible and locked are opposites in each row, and each pair of rows that differ in the
	// cursor code alone expects the same answer.
	const SurfaceMouseCase_t cases[] = {
		{"nothing wants the mouse", false, false, CURSOR_ARROW, false, true},
		{"nothing wants the mouse, drawn as none", false, false, CURSOR_NONE, false, true},
		{"the client shows it", true, false, CURSOR_ARROW, true, false},
		{"the client shows it, drawn as none", true, false, CURSOR_NONE, true, false},
		{"a popup takes the mouse", false, true, CURSOR_ARROW, true, false},
		{"a popup takes the mouse, drawn as none", false, true, CURSOR_NONE, true, false},
	};
	for (const SurfaceMouseCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// A new surface for each row, so that no popup or cursor state carries over from the row
		// before.
		CGuiSurface surface;
		COwnedPanel popup("popup", 0, 0, 0, 10, 10);
		if (c.m_bPopupTakesMouse)
			surface.MakePopup(popup.GetPanelHandle(), false, false, false, true, true);
		// Comes before the client's wish is set, so the popup rows also show that a later false
		// from the client does not take the mouse away from a popup.
		surface.UpdateMouseVisibility();
		surface.SetCursorVisible(c.m_bClientShows);
		surface.SetCursor(c.m_eCursor);
		EXPECT_EQ(surface.IsCursorVisible(), c.m_bVisible);
		EXPECT_EQ(surface.IsCursorLocked(), c.m_bLocked);
	}
}

TEST_F(SurfaceTest, SoundsGoIntoTheSoundLog)
{
	// The sound server is shared by the process, so entries of earlier tests have to go before the
	// count.
	EngineSoundServer().ClearLog();
	m_Surface.PlaySound("ui/buttonclick.wav");
	// A null name is passed over: the log holds one entry, not two.
	m_Surface.PlaySound(nullptr);
	ASSERT_EQ(EngineSoundServer().Log().size(), 1u);
	EXPECT_EQ(EngineSoundServer().Log().front().m_Sample, "ui/buttonclick.wav");
	EXPECT_TRUE(EngineSoundServer().Log().front().m_bClient);
	EXPECT_FALSE(EngineSoundServer().Log().front().m_bStop);
	// Leaves the shared log empty for whatever runs next.
	EngineSoundServer().ClearLog();
}

// An HTML panel's side of the window, as far as the window tells it.
class CHeardHtmlEvents final : public IQGuiHtmlEvents
{
public:
	// The answer decides whether the page is opened. The call is noted before that, so a refused
	// address still appears in the text.
	bool OnStartURL(const char *pszURL, const char *, bool) override
	{
		m_Heard += std::string("start ") + pszURL + ";";
		return m_bAllow;
	}
	void OnFinishURL(const char *pszURL) override { m_Heard += std::string("finish ") + pszURL + ";"; }
	void OnIgnoredNoticeA(int, int) override {}
	void OnIgnoredNoticeB(const char *) override {}
	void OnUpdate() override {}
	void OnLinkEnter() override {}
	void OnLinkLeave() override {}

	bool m_bAllow = true;
	// All calls in one text, each closed by a semicolon, so a single comparison checks their order
	// as well.
	std::string m_Heard;
};

TEST_F(SurfaceTest, TheHtmlWindowIsAStandInWithoutABitmap)
{
	CHeardHtmlEvents events;
	m_Surface.SetHtmlWindowCreationFlag(true);
	IQGuiHtmlWindow *pWindow = m_Surface.CreateHtmlWindow(&events, m_Child.GetPanelHandle());
	// The window took the flag when it was created, so clearing it now must not alter the one
	// already made.
	m_Surface.SetHtmlWindowCreationFlag(false);
	ASSERT_NE(pWindow, nullptr);
	EXPECT_TRUE(static_cast<CSurfaceHtmlWindow *>(pWindow)->CreationFlag());
	pWindow->OpenURL("http://example.invalid/page");
	// Both events have arrived when OpenURL returns, so a panel has to expect them during its own
	// call.
	EXPECT_EQ(events.m_Heard, "start http://example.invalid/page;finish http://example.invalid/page;");
	events.m_bAllow = false;
	events.m_Heard.clear();
	pWindow->OpenURL("http://example.invalid/other");
	EXPECT_EQ(events.m_Heard, "start http://example.invalid/other;") << "a refused URL is not opened";
	// After a refusal the window stays at the page it had before.
	EXPECT_EQ(static_cast<CSurfaceHtmlWindow *>(pWindow)->URL(), "http://example.invalid/page");
	pWindow->SetView(0, 0, 300, 200);
	int wide = 0, tall = 0;
	pWindow->GetDocumentSize(wide, tall);
	EXPECT_EQ(wide, 300) << "the document fits the view";
	EXPECT_EQ(tall, 200);
	EXPECT_EQ(pWindow->GetBitmap(), nullptr);
	// Has to cope with a window that has no bitmap to draw.
	m_Surface.PaintHtmlWindow(pWindow);
	// Deleted by hand, because the surface outlives the local listener to which the window
	// reports.
	m_Surface.DeleteHtmlWindow(pWindow);
}
TEST_F(SurfaceTest, TheHtmlWindowsOfPanelsThatWentMakeRoomForNewOnes)
{
	CHeardHtmlEvents events;
	{
		// In a block of its own, so the panel is destroyed before the next window is asked for.
		COwnedPanel gone("gone", m_Parent.GetPanelHandle(), 0, 0, 10, 10);
		// Fills every place up to the limit, all of them for the panel that is about to go.
		for (size_t i = 0; i < CGuiSurface::MAX_HTML_WINDOWS; ++i)
			ASSERT_NE(m_Surface.CreateHtmlWindow(&events, gone.GetPanelHandle()), nullptr) << i;
		testsupport::CSpewCapture spew;
		// At the limit the answer is null, and the windows of a living panel are not taken away to
		// make room.
		EXPECT_EQ(m_Surface.CreateHtmlWindow(&events, gone.GetPanelHandle()), nullptr) << "all are made";
	}
	// No window was deleted by hand, so a place can be free only because the surface dropped those
	// whose panel no longer exists.
	IQGuiHtmlWindow *pWindow = m_Surface.CreateHtmlWindow(&events, m_Child.GetPanelHandle());
	EXPECT_NE(pWindow, nullptr) << "the gone panel's windows were dropped";
	m_Surface.DeleteHtmlWindow(pWindow);
}
} // namespace surfacetest

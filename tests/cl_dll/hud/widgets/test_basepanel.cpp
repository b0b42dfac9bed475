// CBasePanel: a background texture stretched over the panel or laid in tiles
// of the texture's size row by row, and mouse events passed on to the parent
// when asked (cursor positions on the screen).
#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/hud/widgets/basepanel.h"
#include "qgui2/controls/panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace basepaneltest
{
// A parent keeping the mouse events that reach it.
class CMouseRecordingPanel final : public qgui::Panel
{
public:
	CMouseRecordingPanel() : qgui::Panel(nullptr, "parent") {}
	// The position is recorded as it arrives, in this panel's own coordinates, so the text shows
	// whether the child converted it.
	void OnCursorMoved(int x, int y) override
	{
		m_Events.push_back("moved " + std::to_string(x) + " " + std::to_string(y));
	}
	void OnMousePressed(MouseCode_t code) override { m_Events.push_back("pressed " + std::to_string(code)); }
	void OnMouseDoublePressed(MouseCode_t code) override
	{
		m_Events.push_back("double " + std::to_string(code));
	}
	void OnMouseReleased(MouseCode_t code) override { m_Events.push_back("released " + std::to_string(code)); }
	void OnMouseWheeled(int delta) override { m_Events.push_back("wheeled " + std::to_string(delta)); }

	std::vector<std::string> m_Events;
};

// Places a 20 x 12 panel inside a recording parent away from the screen's corner, so panel, parent
// and screen coordinates all differ and a missed conversion shows.
class BasePanelTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		m_pParent = std::make_unique<CMouseRecordingPanel>();
		// The parent was constructed without a parent panel, so it is attached to the root by
		// handle; this is what brings both panels into the frames that RunFrame paints.
		m_pParent->SetParentHandle(Root());
		m_pParent->SetBounds(100, 50, 200, 200);
		m_pPanel = std::make_unique<CBasePanel>(m_pParent.get(), "base");
		m_pPanel->SetBounds(10, 20, 20, 12);
		// After the scheme's colours.
		RunFrame();
		// Set after that frame because applying the scheme would replace it. PaintedTextures
		// expects this colour on every texture the panel draws.
		m_pPanel->SetBgColor(Color(1, 2, 3, 4));
	}
	void TearDown() override
	{
		// The child goes first, while the parent it was constructed with still exists.
		m_pPanel.reset();
		m_pParent.reset();
		qguitest::CControlsTest::TearDown();
	}
	std::vector<std::vector<int>> PaintedTextures()
	{
		// Earlier calls are dropped first, so the result holds the paints of exactly one frame,
		// and of this panel alone.
		m_Surface.Forget();
		RunFrame();
		std::vector<std::vector<int>> rects;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
		{
			if (call.m_hPanel == m_pPanel->GetPanelHandle())
			{
				// The four numbers are left, top, right and bottom, in the panel's own
				// coordinates.
				rects.push_back(std::vector<int>(call.m_n, call.m_n + 4));
				EXPECT_EQ(call.m_Color, Color(1, 2, 3, 4));
			}
		}
		return rects;
	}

	std::unique_ptr<CMouseRecordingPanel> m_pParent;
	std::unique_ptr<CBasePanel> m_pPanel;
};

TEST_F(BasePanelTest, ATextureIsStretchedOverThePanelOrLaidInTilesOfItsSize)
{
	EXPECT_TRUE(PaintedTextures().empty()) << "no texture yet";
	m_pPanel->SetTexture("hud/back", false);
	EXPECT_EQ(PaintedTextures(), (std::vector<std::vector<int>>{{0, 0, 20, 12}}));
	// The fixture's textures are 8 x 8: three tiles a row, two rows.
	m_pPanel->SetTexture("hud/tile", true);
	// The panel's 20 x 12 is no multiple of 8: 20 / 8 rounds up to three columns and 12 / 8 to two
	// rows. The last tiles keep their full size and run past the panel, to 24 across and 16 down.
	EXPECT_EQ(PaintedTextures(), (std::vector<std::vector<int>>{
									 {0, 0, 8, 8}, {8, 0, 16, 8}, {16, 0, 24, 8}, {0, 8, 8, 16}, {8, 8, 16, 16},
									 {16, 8, 24, 16}}));
	EXPECT_EQ(m_Surface.m_TextureFiles.back(), "hud/tile");
}

TEST_F(BasePanelTest, TexturesSetOverAndOverTakeOneTextureIdPerFile)
{
	// Even turns set "hud/tile" and odd ones "hud/back", 25 times each. The last turn is 49, so
	// "hud/back" must be the one left showing.
	for (int i = 0; i < 50; ++i)
		m_pPanel->SetTexture(i % 2 ? "hud/back" : "hud/tile", false);
	const std::vector<std::string> &files = m_Surface.m_TextureFiles;
	EXPECT_EQ(std::count(files.begin(), files.end(), "hud/tile"), 1);
	ASSERT_EQ(std::count(files.begin(), files.end(), "hud/back"), 1);
	// The surface's ids count from 1 in the order of this list, so a file at index 1 has id 2.
	const size_t nBackId = static_cast<size_t>(std::find(files.begin(), files.end(), "hud/back") - files.begin()) + 1;
	m_Surface.Forget();
	RunFrame();
	std::vector<std::wstring> ids;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Texture"))
	{
		// The recorded call carries the texture's id as text, which is why the ids are compared as
		// strings.
		if (call.m_hPanel == m_pPanel->GetPanelHandle())
			ids.push_back(call.m_Text);
	}
	EXPECT_EQ(ids, (std::vector<std::wstring>{std::to_wstring(nBackId)})) << "the last texture set";
}

TEST_F(BasePanelTest, MouseEventsReachTheParentOnlyWhenPassedOn)
{
	// Passing on is off until asked for, so this press must stop at the panel.
	m_pPanel->OnMousePressed(MOUSE_LEFT);
	EXPECT_TRUE(m_pParent->m_Events.empty());

	m_pPanel->SetReflectMouse(true);
	m_pPanel->OnCursorMoved(3, 4);
	m_pPanel->OnMousePressed(MOUSE_LEFT);
	m_pPanel->OnMouseDoublePressed(MOUSE_RIGHT);
	m_pPanel->OnMouseReleased(MOUSE_LEFT);
	m_pPanel->OnMouseWheeled(-2);
	// The cursor at 3, 4 of the panel is at 113, 74 on the screen, 13, 24 in the parent.
	EXPECT_EQ(m_pParent->m_Events,
			  (std::vector<std::string>{"moved 13 24", "pressed " + std::to_string(MOUSE_LEFT),
										"double " + std::to_string(MOUSE_RIGHT),
										"released " + std::to_string(MOUSE_LEFT), "wheeled -2"}));
}
} // namespace basepaneltest

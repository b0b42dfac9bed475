// The debug overlay panel: a full-screen tools panel in the client scheme's
// "DebugOverlay" font that prints each of the engine debug overlay's texts at
// the place the service gives it (13 pixels lower per line of offset), in the
// text's colour and the service's order, skips the texts the service has no
// place for, asks the service to drop the expired ones after each paint, and
// shows by its tick while the service holds any text.
#include "diagnosticpanelsfixture.h"

#include "cl_dll/hud/panels/debugdrawline.h"
#include "cl_dll/hud/panels/debugoverlaypanel.h"
#include "interfaces/iqdebugoverlay.h"
#include "support/nulldebugoverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diagnosticpanelstest
{
namespace
{
// A debug overlay service holding texts with the screen places a test gives
// them (none for a text without one), and the lines it is handed.
class CTextOverlayService final : public testsupport::CNullDebugOverlay
{
public:
	struct HeldText_t
	{
		std::string m_Text;
		bool m_bPlaced;
		int m_nX, m_nY;
		int m_nLineOffset;
		int m_Color[4];
		bool m_bExpired;
	};
	struct HeldLine_t
	{
		Vector m_vecStart, m_vecEnd;
		int m_Color[3];
		bool m_bNoDepthTest;
		float m_flDuration;
	};

	void AddLineOverlay(const Vector &start, const Vector &end, int r, int g, int b, bool bNoDepthTest,
						float flDuration) override
	{
		m_Lines.push_back({start, end, {r, g, b}, bNoDepthTest, flDuration});
	}
	void ClearAllOverlays() override { m_Texts.clear(); }
	int TextOverlayCount() override { return static_cast<int>(m_Texts.size()); }
	const DebugOverlayText_t *TextOverlay(int nIndex) override
	{
		if (nIndex < 0 || nIndex >= TextOverlayCount())
			return nullptr;
		const HeldText_t &held = m_Texts[static_cast<size_t>(nIndex)];
		m_View = DebugOverlayText_t{};
		m_View.m_pszText = held.m_Text.c_str();
		m_View.m_nEntityIndex = nIndex;
		m_View.m_nLineOffset = held.m_nLineOffset;
		for (int i = 0; i < 4; ++i)
			m_View.m_Color[i] = held.m_Color[i];
		return &m_View;
	}
	bool TextOverlayScreenPosition(const DebugOverlayText_t &text, int &x, int &y) override
	{
		const HeldText_t &held = m_Texts[static_cast<size_t>(text.m_nEntityIndex)];
		x = held.m_nX;
		y = held.m_nY;
		return held.m_bPlaced;
	}
	void RemoveExpiredTextOverlays() override
	{
		++m_nRemovals;
		std::erase_if(m_Texts, [](const HeldText_t &held) { return held.m_bExpired; });
	}

	std::vector<HeldText_t> m_Texts;
	std::vector<HeldLine_t> m_Lines;
	int m_nRemovals = 0;

private:
	DebugOverlayText_t m_View{};
};

class DebugOverlayPanelTest : public CDiagnosticPanelsTest
{
protected:
	void SetUp() override
	{
		CDiagnosticPanelsTest::SetUp();
		g_pDebugOverlay = &m_Service;
		g_pDebugOverlayPanel->Create(Root());
		ASSERT_NE(Panel(), nullptr);
	}
	void TearDown() override
	{
		g_pDebugOverlay = m_pSavedOverlay;
		CDiagnosticPanelsTest::TearDown();
	}
	CDebugOverlay *Panel() const { return static_cast<CDebugOverlayPanel *>(g_pDebugOverlayPanel)->GetPanel(); }
	// One UI frame long enough for the panel's tick; the texts it drew.
	std::vector<qguitest::SurfaceCall_t> Frame()
	{
		m_Surface.Forget();
		StepFrame(0.3f);
		return TextsBy(Panel()->GetPanelHandle());
	}

	CTextOverlayService m_Service;

private:
	IQDebugOverlay *m_pSavedOverlay = g_pDebugOverlay;
};

TEST_F(DebugOverlayPanelTest, AFullScreenPanelShownOnlyWhileTheServiceHoldsTexts)
{
	int x = 0, y = 0, wide = 0, tall = 0;
	Panel()->GetBounds(x, y, wide, tall);
	EXPECT_EQ(x, 0);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, 640);
	EXPECT_EQ(tall, 480);
	EXPECT_FALSE(Panel()->IsMouseInputEnabled());
	Frame();
	EXPECT_FALSE(Panel()->IsVisible());
	m_Service.m_Texts.push_back({"crate", true, 10, 20, 0, {255, 255, 255, 255}, false});
	Frame();
	EXPECT_TRUE(Panel()->IsVisible());
	m_Service.m_Texts.clear();
	Frame();
	EXPECT_FALSE(Panel()->IsVisible());
}

TEST_F(DebugOverlayPanelTest, EachTextIsDrawnAtItsScreenPlaceOnItsLineInItsColour)
{
	m_Service.m_Texts = {
		{"crate (12)", true, 300, 200, 0, {255, 128, 0, 255}, false},
		{"health 50", true, 300, 200, 2, {0, 255, 0, 200}, false},
		{"behind the view", false, 5, 5, 0, {255, 255, 255, 255}, false},
		{"top left", true, 0, 0, 1, {10, 20, 30, 40}, false},
	};
	Frame();
	const std::vector<qguitest::SurfaceCall_t> texts = Frame();
	struct Expected
	{
		const wchar_t *m_pszText;
		int x, y;
		Color m_Colour;
	};
	const Expected expected[] = {
		{L"crate (12)", 300, 200, Color(255, 128, 0, 255)},
		{L"health 50", 300, 226, Color(0, 255, 0, 200)},
		{L"top left", 0, 13, Color(10, 20, 30, 40)},
	};
	ASSERT_EQ(texts.size(), std::size(expected));
	for (size_t i = 0; i < texts.size(); ++i)
	{
		EXPECT_EQ(texts[i].m_Text, expected[i].m_pszText) << i;
		EXPECT_EQ(texts[i].m_n[0], expected[i].x) << i;
		EXPECT_EQ(texts[i].m_n[1], expected[i].y) << i;
		EXPECT_EQ(texts[i].m_Color, expected[i].m_Colour) << i;
		EXPECT_NE(texts[i].m_n[2], 0) << "in the scheme's DebugOverlay font";
	}
}

TEST_F(DebugOverlayPanelTest, ExpiredTextsAreDroppedAfterThePaintThatDrewThem)
{
	m_Service.m_Texts = {
		{"one frame", true, 40, 40, 0, {255, 255, 255, 255}, true},
		{"lasting", true, 40, 80, 0, {255, 255, 255, 255}, false},
	};
	Frame();
	EXPECT_EQ(m_Service.m_nRemovals, 1) << "one paint, one request";
	ASSERT_EQ(m_Service.m_Texts.size(), 1u);
	std::vector<qguitest::SurfaceCall_t> texts = Frame();
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"lasting");
}

TEST(DebugDrawLineTest, TheLineGoesToTheOverlayRaisedByATenthOfAUnit)
{
	CTextOverlayService service;
	IQDebugOverlay *pSaved = g_pDebugOverlay;
	g_pDebugOverlay = nullptr;
	DebugDrawLine(Vector(0, 0, 0), Vector(1, 1, 1), 1, 2, 3, true, 1.0f);
	g_pDebugOverlay = &service;
	DebugDrawLine(Vector(10, 20, 30), Vector(-4, 5, -6), 255, 128, 0, true, 2.5f);
	DebugDrawLine(Vector(0, 0, 0), Vector(0, 0, 0), 0, 0, 255, false, 0.0f);
	g_pDebugOverlay = pSaved;
	ASSERT_EQ(service.m_Lines.size(), 2u) << "nothing without the service";
	const CTextOverlayService::HeldLine_t &line = service.m_Lines[0];
	EXPECT_EQ(line.m_vecStart, Vector(10.0f, 20.0f, 30.1f));
	EXPECT_EQ(line.m_vecEnd, Vector(-4.0f, 5.0f, -5.9f));
	EXPECT_EQ(line.m_Color[0], 255);
	EXPECT_EQ(line.m_Color[1], 128);
	EXPECT_EQ(line.m_Color[2], 0);
	EXPECT_TRUE(line.m_bNoDepthTest);
	EXPECT_EQ(line.m_flDuration, 2.5f);
	EXPECT_FALSE(service.m_Lines[1].m_bNoDepthTest);
	EXPECT_EQ(service.m_Lines[1].m_vecStart.z, 0.1f);
}
} // namespace
} // namespace diagnosticpanelstest

// The UI's cursor as the input code sees it: shown and locked as the UI
// surface says, the cursor code passed to the surface, and the mouse looking
// only while the surface holds the cursor for the game's view.
#include "inputfixture.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisurface.h"
#include "support/nullguiinput.h"
#include "support/nullguisurface.h"

#include <string>
#include <vector>

namespace uicursortest
{
using inputtest::InputTest;

// The UI's cursor position, kept as set.
class CPlacedGuiInput final : public testsupport::CNullGuiInput
{
public:
	void SetCursorPos(int x, int y) override
	{
		m_nX = x;
		m_nY = y;
	}
	void GetCursorPos(int &x, int &y) override
	{
		x = m_nX;
		y = m_nY;
	}

	int m_nX = 0;
	int m_nY = 0;
};

// A surface that shows and holds the cursor as the test says and lists the cursor codes it is given.
class CCursorSurface final : public testsupport::CNullGuiSurface
{
public:
	void SetCursor(CursorCode_t cursor) override { m_Codes.push_back(cursor); }
	bool IsCursorVisible() override { return m_bVisible; }
	bool IsCursorLocked() override { return m_bLocked; }

	bool m_bVisible = false;
	bool m_bLocked = false;
	std::vector<int> m_Codes;
};

CPlacedGuiInput g_PlacedGuiInput;
CCursorSurface g_CursorSurface;
// Which of the two services the factory answers.
bool g_bOffersInput = true;
bool g_bOffersSurface = true;

void *CursorServicesFactory(const char *pszName, int *)
{
	const std::string name = pszName;
	if (g_bOffersInput && name == QGUI_INPUT_INTERFACE_VERSION)
		return static_cast<IQGuiInput *>(&g_PlacedGuiInput);
	if (g_bOffersSurface && name == QGUI_SURFACE_INTERFACE_VERSION)
		return static_cast<IQGuiSurface *>(&g_CursorSurface);
	return nullptr;
}

class UICursorTest : public InputTest
{
protected:
	void SetUp() override
	{
		InputTest::SetUp();
		g_bOffersInput = true;
		g_bOffersSurface = true;
		g_CursorSurface.m_bVisible = false;
		g_CursorSurface.m_bLocked = false;
		g_CursorSurface.m_Codes.clear();
		g_PlacedGuiInput.m_nX = 0;
		g_PlacedGuiInput.m_nY = 0;
	}

	CUICursor m_UICursor;
};

TEST_F(UICursorTest, ShownAndLockedAreTheSurfacesAnswersWhenBothServicesAreThere)
{
	struct Case
	{
		bool m_bOffersInput, m_bOffersSurface, m_bSurfaceShows, m_bSurfaceLocks;
		bool m_bShown, m_bLocked;
	};
	const Case cases[] = {
		{true, true, false, true, false, true},
		{true, true, true, false, true, false},
		{true, true, false, false, false, false},
		{true, true, true, true, true, true},
		// Without either service the mouse stays still: shown and not locked.
		{false, true, false, true, true, false},
		{true, false, false, true, true, false},
	};
	for (const Case &c : cases)
	{
		g_bOffersInput = c.m_bOffersInput;
		g_bOffersSurface = c.m_bOffersSurface;
		g_CursorSurface.m_bVisible = c.m_bSurfaceShows;
		g_CursorSurface.m_bLocked = c.m_bSurfaceLocks;
		CUICursor cursor;
		cursor.Connect(CursorServicesFactory, false);
		const std::string label = "input " + std::to_string(c.m_bOffersInput) + " surface " +
								  std::to_string(c.m_bOffersSurface) + " shows " + std::to_string(c.m_bSurfaceShows) +
								  " locks " + std::to_string(c.m_bSurfaceLocks);
		EXPECT_EQ(cursor.IsCursorVisible(), c.m_bShown) << label;
		EXPECT_EQ(cursor.IsCursorLocked(), c.m_bLocked) << label;
	}
}

TEST_F(UICursorTest, TheSurfaceGetsTheCursorCodesItKnowsAndNoOthers)
{
	m_UICursor.Connect(CursorServicesFactory, false);
	const int codes[] = {CURSOR_ARROW, CURSOR_HAND, CURSOR_USER, CURSOR_COUNT - 1, -1, CURSOR_COUNT, 1000};
	for (int nCode : codes)
		m_UICursor.SetCursor(nCode);
	EXPECT_EQ(g_CursorSurface.m_Codes, (std::vector<int>{CURSOR_ARROW, CURSOR_HAND, CURSOR_USER, CURSOR_COUNT - 1}));

	g_bOffersSurface = false;
	CUICursor withoutSurface;
	withoutSurface.Connect(CursorServicesFactory, false);
	withoutSurface.SetCursor(CURSOR_ARROW);
	EXPECT_EQ(g_CursorSurface.m_Codes.size(), 4u);
}

TEST_F(UICursorTest, TheMouseLooksOnlyWhileTheSurfaceHoldsTheCursorAndLettingGoShowsTheArrow)
{
	m_UICursor.Connect(CursorServicesFactory, false);
	m_Input.SetCursor(&m_UICursor);
	m_Input.ActivateMouse();
	struct Case
	{
		bool m_bSurfaceLocks;
		short m_sExpectedDx;
	};
	// Hidden either way: only the surface's hold lets the motion through (30 = 10 pixels times sensitivity 3).
	for (const Case &c : {Case{true, 30}, Case{false, 0}})
	{
		g_CursorSurface.m_bLocked = c.m_bSurfaceLocks;
		g_PlacedGuiInput.m_nX = 330;
		g_PlacedGuiInput.m_nY = 240;
		EXPECT_EQ(Next().m_sMouseDx, c.m_sExpectedDx) << c.m_bSurfaceLocks;
	}
	m_Input.DeactivateMouse();
	EXPECT_EQ(g_CursorSurface.m_Codes, std::vector<int>{CURSOR_ARROW});
}
} // namespace uicursortest

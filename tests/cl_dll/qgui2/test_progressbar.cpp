// The progress bar: the clamped fraction and its repaints, the segments it
// draws, the dialog variable in percent, its resource keys and the localized
// text of the time left.
#include "qgui2/controls/progressbar.h"

#include "controlsfixture.h"

#include "interfaces/iqguipanel.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace progressbartest
{
// Counts the repaints the bar asks for.
class CRepaintCountingBar : public qgui::ProgressBar
{
public:
	using qgui::ProgressBar::ProgressBar;
	// The count goes up before the base does the real repaint, so the bar still behaves as usual.
	// Because the method is virtual, repaints that ProgressBar starts itself, such as those from
	// SetProgress, are counted too.
	void Repaint() override
	{
		++m_nRepaints;
		qgui::ProgressBar::Repaint();
	}
	int m_nRepaints = 0;
};

// Place has to run before FillsBy. FillsBy recognises the bar's own fills only by the two colours
// that Place sets, so changing a colour in one means changing it in the other.
class CProgressBarTest : public qguitest::CControlsTest
{
protected:
	// The bar below the root, 100 by 20, with the scheme applied and distinct
	// foreground and background colours.
	void Place(qgui::ProgressBar &bar)
	{
		bar.SetParentHandle(Root());
		bar.SetBounds(0, 0, 100, 20);
		// The frame comes before the colours are set, because applying the scheme afterwards could
		// replace them.
		RunFrame();
		bar.SetBgColor(Color(1, 2, 3, 255));
		bar.SetFgColor(Color(200, 100, 50, 255));
	}
	// The bar's own fills in its two colours, leaving out its border's lines.
	std::vector<qguitest::SurfaceCall_t> FillsBy(qgui::Panel &panel) const
	{
		std::vector<qguitest::SurfaceCall_t> calls;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			const bool bBarColour = call.m_Color == Color(1, 2, 3, 255) || call.m_Color == Color(200, 100, 50, 255);
			// Both tests are needed: the surface records the fills of every panel, and the bar's
			// border also draws with FillRect.
			if (call.m_hPanel == panel.GetPanelHandle() && bBarColour)
				calls.push_back(call);
		}
		return calls;
	}
	void SendVariable(qgui::Panel &panel, const char *pszName, int nValue)
	{
		// The caller keeps ownership of the message and destroys it once SendMessage returns. A
		// single "DialogVariables" message can carry several variables; here it holds one.
		KeyValues *pVariables = new KeyValues("DialogVariables");
		pVariables->SetInt(pszName, nValue);
		qgui::ipanel()->SendMessage(panel.GetPanelHandle(), pVariables, 0);
		pVariables->Destroy();
	}
};

TEST_F(CProgressBarTest, StartsEmptyWithDefaultSegments)
{
	qgui::ProgressBar bar(nullptr, "bar");
	EXPECT_STREQ(bar.GetClassName(), "ProgressBar");
	EXPECT_EQ(bar.GetProgress(), 0.0f);
	EXPECT_EQ(bar.GetBarInset(), 4);
	// The expected text is built from a plain panel's description, so the test pins only what the
	// bar appends and survives new keys in Panel.
	EXPECT_STREQ(bar.GetDescription(), (std::string(qgui::Panel(nullptr, "plain").GetDescription()) +
										", string progress, string variable")
										   .c_str());
}

TEST_F(CProgressBarTest, ProgressIsClampedAndTheSameValueRepaintsOnce)
{
	struct ClampCase_t
	{
		float m_flIn;
		float m_flStored;
	};
	const ClampCase_t cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}};
	for (const ClampCase_t &c : cases)
	{
		CRepaintCountingBar bar(nullptr, "clamped");
		// Starting from 0.5 makes the clamp to 0 visible. From the initial 0, the case of -0.2
		// would pass even if the call were ignored.
		bar.SetProgress(0.5f);
		bar.SetProgress(c.m_flIn);
		EXPECT_EQ(bar.GetProgress(), c.m_flStored) << c.m_flIn;
	}

	CRepaintCountingBar bar(nullptr, "repaints");
	bar.m_nRepaints = 0;
	bar.SetProgress(0.3f);
	bar.SetProgress(0.3f);
	// Going from 0 to 0.3 repaints once; the second call finds the same value stored and asks for
	// nothing.
	EXPECT_EQ(bar.m_nRepaints, 1);

	// The same setter is reached by message, with the fraction under "progress". Since 0.75
	// differs from the stored 0.3, the count rises to 2.
	KeyValues *pMessage = new KeyValues("SetProgress");
	pMessage->SetFloat("progress", 0.75f);
	qgui::ipanel()->SendMessage(bar.GetPanelHandle(), pMessage, 0);
	pMessage->Destroy();
	EXPECT_EQ(bar.GetProgress(), 0.75f);
	EXPECT_EQ(bar.m_nRepaints, 2);
}

TEST_F(CProgressBarTest, HundredPixelBarDrawsWholeSegmentsOnly)
{
	struct SegmentCase_t
	{
		float m_flProgress;
		int m_nSegments;
	};
	// 100 / (4 + 8) = 8 whole segments fit, of which the progress fills its share.
	const SegmentCase_t cases[] = {{1.0f, 8}, {0.5f, 4}, {0.97f, 7}, {0.1f, 0}, {0.0f, 0}};
	// The share is cut off, not rounded: 0.97 of 8 is 7.76 and gives 7 segments, and 0.1 of 8 is
	// 0.8 and gives none.
	for (const SegmentCase_t &c : cases)
	{
		qgui::ProgressBar bar(nullptr, "segments");
		Place(bar);
		bar.SetProgress(c.m_flProgress);
		EXPECT_EQ(static_cast<int>(bar.GetFilledSegmentCount()), c.m_nSegments) << c.m_flProgress;
		// Dropping the calls recorded so far leaves only the fills of the one repaint below.
		m_Surface.Forget();
		bar.Repaint();
		RunFrame();
		const std::vector<qguitest::SurfaceCall_t> fills = FillsBy(bar);
		// The extra fill is the background, which is drawn first and is there even with no segment
		// filled.
		ASSERT_EQ(fills.size(), static_cast<size_t>(c.m_nSegments) + 1) << c.m_flProgress;
		EXPECT_EQ(std::vector<int>(fills[0].m_n, fills[0].m_n + 4), (std::vector<int>{0, 0, 100, 20}));
		EXPECT_EQ(fills[0].m_Color, Color(1, 2, 3, 255));
		for (int i = 0; i < c.m_nSegments; ++i)
		{
			// The four numbers are left, top, right and bottom. Segments are 8 wide and 12 apart,
			// starting at the inset of 4: segment 0 spans 4 to 12 and segment 7 spans 88 to 96,
			// inside the 100 pixels. Vertically the inset leaves 4 to 16 of the 20.
			const qguitest::SurfaceCall_t &segment = fills[i + 1];
			EXPECT_EQ(std::vector<int>(segment.m_n, segment.m_n + 4),
					  (std::vector<int>{i * 12 + 4, 4, i * 12 + 12, 16}))
				<< c.m_flProgress << " segment " << i;
			EXPECT_EQ(segment.m_Color, Color(200, 100, 50, 255));
		}
	}
}

TEST_F(CProgressBarTest, DialogVariableSetsPercentAndAMissingOneChangesNothing)
{
	qgui::ProgressBar bar(nullptr, "download");
	SendVariable(bar, "percent", 45);
	EXPECT_EQ(bar.GetProgress(), 0.0f) << "no variable named yet";

	KeyValues *pIn = new KeyValues("download");
	pIn->SetString("variable", "percent");
	bar.ApplySettings(pIn);
	pIn->Destroy();

	SendVariable(bar, "percent", 45);
	EXPECT_FLOAT_EQ(bar.GetProgress(), 0.45f);
	// A value of -1 counts as no value. Clamping it would have emptied the bar, but 0.45 stays.
	SendVariable(bar, "percent", -1);
	EXPECT_FLOAT_EQ(bar.GetProgress(), 0.45f);
	SendVariable(bar, "other", 90);
	EXPECT_FLOAT_EQ(bar.GetProgress(), 0.45f);
}

TEST_F(CProgressBarTest, ResourceKeysAreReadAndWritten)
{
	qgui::ProgressBar bar(nullptr, "loaded");
	KeyValues *pIn = new KeyValues("loaded");
	pIn->SetFloat("progress", 0.6f);
	pIn->SetString("variable", "done");
	// "wide" is a key of the base panel; it shows that the bar's own keys are read in addition to
	// the inherited ones.
	pIn->SetInt("wide", 64);
	bar.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_FLOAT_EQ(bar.GetProgress(), 0.6f);
	EXPECT_EQ(bar.GetWide(), 64);

	KeyValues *pOut = new KeyValues("out");
	bar.GetSettings(pOut);
	// The defaults of -1 and "-" differ from the expected values, so a key that was never written
	// fails here.
	EXPECT_FLOAT_EQ(pOut->GetFloat("progress", -1.0f), 0.6f);
	EXPECT_STREQ(pOut->GetString("variable", "-"), "done");
	EXPECT_EQ(pOut->GetInt("wide", -1), 64);
	pOut->Destroy();

	qgui::ProgressBar plain(nullptr, "plain");
	KeyValues *pPlainOut = new KeyValues("out");
	plain.GetSettings(pPlainOut);
	EXPECT_FLOAT_EQ(pPlainOut->GetFloat("progress", -1.0f), 0.0f);
	// A bar without a variable leaves the key out altogether instead of writing an empty one.
	EXPECT_EQ(pPlainOut->FindKey("variable"), nullptr);
	pPlainOut->Destroy();
}

TEST_F(CProgressBarTest, TimeRemainingPicksTheTokenForTheEstimate)
{
	// Each token gets its own recognisable text, so the result shows which token was picked as
	// well as the numbers filled in for %s1 and %s2.
	const char *const pszTokens[][2] = {
		{"qgui_TimeLeftSecond", "S1 %s1"},
		{"qgui_TimeLeftSeconds", "S %s1"},
		{"qgui_TimeLeftMinuteSecond", "M1S1 %s1 %s2"},
		{"qgui_TimeLeftMinuteSeconds", "M1S %s1 %s2"},
		{"qgui_TimeLeftMinutesSecond", "MS1 %s1 %s2"},
		{"qgui_TimeLeftMinutesSeconds", "MS %s1 %s2"},
		{"qgui_TimeLeftSecondsRemaining", "S %s1 left"},
		{"qgui_TimeLeftMinutesSecondsRemaining", "MS %s1 %s2 left"},
	};
	for (const auto &token : pszTokens)
	{
		const std::string text(token[1]);
		GuiLocalize().AddString(token[0], std::wstring(text.begin(), text.end()).c_str(), "progressbartest");
	}

	struct TimeCase_t
	{
		float m_flElapsed;	// seconds up to the last update, from a start at 10
		float m_flProgress;
		bool m_bRemaining;
		bool m_bResult;
		const wchar_t *m_pwszText;
	};
	// The estimate is elapsed / progress - elapsed.
	const TimeCase_t cases[] = {
		{59.5f, 0.5f, false, true, L"S 59"},
		{125.0f, 0.5f, false, true, L"MS 2 5"},
		{125.0f, 0.5f, true, true, L"MS 2 5 left"},
		{0.3f, 0.5f, false, true, L"S1 1"},
		{61.0f, 0.5f, false, true, L"M1S1 1 1"},
		{90.0f, 0.5f, false, true, L"M1S 1 30"},
		{30.0f, 0.5f, true, true, L"S 30 left"},
		{0.0f, 0.5f, false, false, L"untouched"},
		{50.0f, 1.0f, false, false, L"untouched"},
		{50.0f, 0.0f, false, false, L"untouched"},
		{50.0f, -0.25f, false, false, L"untouched"},
	};
	for (const TimeCase_t &c : cases)
	{
		wchar_t wszText[64] = L"untouched";
		// The current time is 5 seconds past the last update and must not count. With 59.5 seconds
		// elapsed it would give 64.5 and so 1 minute 4, not "S 59". The buffer size is in bytes.
		const bool bResult = qgui::ProgressBar::ConstructTimeRemainingString(
			wszText, sizeof(wszText), 10.0f, 10.0f + c.m_flElapsed + 5.0f, c.m_flProgress, 10.0f + c.m_flElapsed,
			c.m_bRemaining);
		EXPECT_EQ(bResult, c.m_bResult) << c.m_flElapsed << " at " << c.m_flProgress;
		// For the refused cases this also checks that the buffer still holds its earlier text.
		EXPECT_STREQ(wszText, c.m_pwszText) << c.m_flElapsed << " at " << c.m_flProgress;
	}
}
} // namespace progressbartest

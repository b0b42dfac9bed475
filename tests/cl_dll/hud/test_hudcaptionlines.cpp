// "cc_showlines": the lines of each laid-out caption item with their runs
// joined, in UTF-8; items not yet laid out and a HUD without the caption
// element are said so.
#include "closecaption/closecaptionfixture.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace hudcaptionlinestest
{
using closecaptiontest::CloseCaptionTest;

TEST_F(CloseCaptionTest, ShowLinesPrintsEachLineOfTheLaidOutItemsWithItsRunsJoined)
{
	AddToken("HudLines.Break", L"Hold still.<cr>Now <B>r\u00e9n<B>! <clr:255,0,0>Go<clr>");
	AddToken("HudLines.Later", L"One<delay:5>Two");
	CHudCloseCaption &caption = MakeCaption();
	caption.EmitCaption("HudLines.Break", 4.0f, false);
	PastPreDisplay();
	PaintCaption();
	caption.EmitCaption("HudLines.Later", 4.0f, false);
	{
		testsupport::CSpewCapture spew;
		RunCommand({"cc_showlines"});
		EXPECT_EQ(spew.Text(), "cc_showlines: 3 item(s)\n"
							   "cc_showlines: item 0 line 0: Hold still.\n"
							   "cc_showlines: item 0 line 1: Now r\xc3\xa9n! Go\n"
							   "cc_showlines: item 1 not laid out yet\n"
							   "cc_showlines: item 2 not laid out yet\n");
	}
	gHUD.RemoveHudElement(&caption);
	testsupport::CSpewCapture spew;
	RunCommand({"cc_showlines"});
	EXPECT_EQ(spew.Text(), "cc_showlines: no close-caption element\n");
}
} // namespace hudcaptionlinestest

// The label: hotkeys from "&" markers, the alignment of its row of images,
// the text image's place in the row, the embossed disabled look, scheme
// re-application, dialog variables, the "GetText" request, long texts kept
// whole in saved settings and where the label's own focus requests go.
#include "controlsfixture.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/image.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/textimage.h"

#include <cwchar>
#include <string>
#include <vector>

namespace labeltest
{
// An image of a fixed size that draws nothing.
class CFixedSizeImage final : public qgui::Image
{
public:
	CFixedSizeImage(int wide, int tall) { SetSize(wide, tall); }
	void Paint() override {}
};

class CLabelTest : public qguitest::CControlsTest
{
protected:
	// A label below the root at (x, y), sized, with its scheme applied.
	void Place(qgui::Label &label, int x, int y, int wide, int tall)
	{
		label.SetParentHandle(Root());
		label.SetBounds(x, y, wide, tall);
		// The frame lets the pending scheme and layout work run, so the sizes a test reads
		// afterwards are settled ones.
		RunFrame();
	}
	// Calls the scheme hook directly instead of waiting for a frame, so a test can look at the row
	// of images right after a second application.
	void ApplyScheme(qgui::Label &label)
	{
		label.ApplySchemeSettings(qgui::scheme()->GetIScheme(label.GetScheme()));
	}
};

// A panel that keeps the focus requests its children send up.
class CFocusRecordingPanel final : public qgui::Panel
{
public:
	CFocusRecordingPanel() : qgui::Panel(nullptr, "parent") {}
	// The base class is not called, so a request ends here instead of climbing on to the root. The
	// handle kept is the one the sender named; the second is ignored.
	void OnRequestFocus(HPanel subFocus, HPanel) override { m_FocusRequests.push_back(subFocus); }

	std::vector<HPanel> m_FocusRequests;
};

struct HotkeyCase_t
{
	const char *m_pszText;
	// Lower case, or 0 for a text that gives no hotkey.
	wchar_t m_wchHotkey;
};

// The scan takes "&&" as one pair and moves past both characters: in "&&a&2" the second "&" does
// not mark the "a", and the hotkey is 2. A marker before a character that is neither letter nor
// digit is passed over, so "&.then &X" goes on to X and answers x. A trailing "&" marks nothing.
TEST_F(CLabelTest, TheFirstAmpersandBeforeALetterOrDigitGivesTheLoweredHotkey)
{
	const HotkeyCase_t cases[] = {
		{"C&opy", L'o'},
		{"&&", 0},
		{"&.then &X", L'x'},
		{"Trail&", 0},
		{"&&a&2", L'2'},
		{"None", 0},
	};
	for (const HotkeyCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		qgui::Label label(nullptr, "hotkey", c.m_pszText);
		const std::string narrow = c.m_pszText;
		const std::wstring wide(narrow.begin(), narrow.end());
		EXPECT_EQ(label.CalculateHotkey(c.m_pszText), c.m_wchHotkey);
		EXPECT_EQ(label.CalculateHotkey(wide.c_str()), c.m_wchHotkey);
		if (c.m_wchHotkey != 0)
		{
			EXPECT_EQ(label.HasHotkey(c.m_wchHotkey), &label);
		}
		EXPECT_EQ(label.HasHotkey(L'q'), nullptr);
		qgui::Label wideLabel(nullptr, "hotkey", wide.c_str());
		// The key asked for may be 0 here. A label without a hotkey has to answer null to that and
		// not match the 0 that stands for having none.
		EXPECT_EQ(wideLabel.HasHotkey(c.m_wchHotkey), c.m_wchHotkey != 0 ? &wideLabel : nullptr);
	}
}

TEST_F(CLabelTest, HasHotkeyWithACapitalAnswersForALowerCaseMarker)
{
	qgui::Label label(nullptr, "save", "&save");
	EXPECT_EQ(label.HasHotkey(L'S'), &label);
	EXPECT_EQ(label.HasHotkey(L's'), &label);
	EXPECT_EQ(label.HasHotkey(L'a'), nullptr);
}

TEST_F(CLabelTest, AKnownTokenTakesItsHotkeyFromTheLocalizedText)
{
	GuiLocalize().AddString("LabelTest_Open", L"&Open file", "labeltest");
	qgui::Label known(nullptr, "known", "#LabelTest_Open");
	EXPECT_EQ(known.HasHotkey(L'o'), &known);
	// The "&" stands inside the token's name. As the lookup finds nothing, the name is not
	// searched for markers, and m is no hotkey.
	qgui::Label unknown(nullptr, "unknown", "#LabelTest_&Missing");
	EXPECT_EQ(unknown.HasHotkey(L'm'), nullptr) << "an unknown token gives no hotkey";
}

struct AlignmentCase_t
{
	int m_nAlignment;
	int m_nX0;
	int m_nY0;
};

// Along each axis the row sits at 0, at half the free space or at the whole of it. Across, 200 -
// 16 leaves 184, half of which is 92; down, 40 - 16 leaves 24, half of which is 12. The bare value
// 9 gives the same corner as north-west.
TEST_F(CLabelTest, TheRowSitsWhereTheAlignmentPutsIt)
{
	// "Hi" measures 16 by 16 in a panel of 200 by 40.
	const AlignmentCase_t cases[] = {
		{qgui::CONTENT_NORTH_WEST, 0, 0},	{qgui::CONTENT_NORTH, 92, 0},	{qgui::CONTENT_EAST, 184, 12},
		{qgui::CONTENT_CENTER, 92, 12},		{qgui::CONTENT_SOUTH_WEST, 0, 24}, {qgui::CONTENT_SOUTH_EAST, 184, 24},
		{9, 0, 0},
	};
	qgui::Label label(nullptr, "aligned", "Hi");
	// The label stands at (10, 10) while the expected corners count from 0, so the answer must not
	// include the label's own position.
	Place(label, 10, 10, 200, 40);
	for (const AlignmentCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_nAlignment);
		label.SetContentAlignment(c.m_nAlignment);
		int x0, y0, x1, y1;
		label.ComputeAlignment(x0, y0, x1, y1);
		EXPECT_EQ(x0, c.m_nX0);
		EXPECT_EQ(y0, c.m_nY0);
		EXPECT_EQ(x1, c.m_nX0 + 16);
		EXPECT_EQ(y1, c.m_nY0 + 16);
	}
	label.SetContentAlignment(qgui::CONTENT_SOUTH_EAST);
	int x0, y0, x1, y1;
	label.ComputeAlignment(x0, y0, x1, y1);
	EXPECT_EQ(x1, 200) << "south-east touches the right edge";
	EXPECT_EQ(y1, 40) << "and the bottom edge";
}

// The row is 16 + 300 + 4 = 320 wide in a panel of 200. Plain right alignment would start it at
// 200 - 320 = -120, so the left edge is held at 0 and the overflow goes to the right. Vertically
// the text's 16 exceeds the image's 10, and the row still fits.
TEST_F(CLabelTest, AnImageWiderThanThePanelMovesTheRowToTheLeftEdge)
{
	qgui::Label label(nullptr, "wide", "Hi");
	Place(label, 0, 0, 200, 40);
	CFixedSizeImage image(300, 10);
	label.SetContentAlignment(qgui::CONTENT_SOUTH_EAST);
	EXPECT_EQ(label.AddImage(&image, 4), 1);
	int x0, y0, x1, y1;
	label.ComputeAlignment(x0, y0, x1, y1);
	EXPECT_EQ(x0, 0);
	EXPECT_EQ(x1, 16 + 300 + 4);
	EXPECT_EQ(y1, 40) << "the vertical rule still follows the alignment";
	EXPECT_EQ(y0, 40 - 16);
}

TEST_F(CLabelTest, TextImageIndexMinusOneTakesTheTextOutOfTheRow)
{
	qgui::Label label(nullptr, "notext", "Text");
	Place(label, 0, 0, 100, 20);
	ASSERT_EQ(label.GetImageAtIndex(0), label.GetTextImage());
	// The call answers the previous index: 0 now, and -1 when the text is put back further down.
	EXPECT_EQ(label.SetTextImageIndex(-1), 0);
	EXPECT_EQ(label.GetImageAtIndex(0), nullptr);

	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(label.GetPanelHandle()), L"");
	// Out of the row the text image keeps its content; with its current width
	// at 10 the content size still counts the 32 pixels of "Text" less those.
	int textWide, textTall;
	label.GetTextImage()->GetSize(textWide, textTall);
	label.GetTextImage()->SetSize(10, textTall);
	int wide, tall;
	label.GetContentSize(wide, tall);
	EXPECT_EQ(wide, 4 * qguitest::CControlsSurface::CHAR_WIDE - 10) << "the text image's content width still counts";
	EXPECT_EQ(tall, qguitest::CControlsSurface::FONT_TALL);
	// Puts the measured size back, so the last paint does not run with a text image cut to 10
	// pixels.
	label.GetTextImage()->SetSize(textWide, textTall);

	// An index past the end makes the row grow to reach it: with 2 the row has three slots, the
	// text in the last.
	EXPECT_EQ(label.SetTextImageIndex(2), -1);
	EXPECT_EQ(label.GetImageCount(), 3);
	EXPECT_EQ(label.GetImageAtIndex(2), label.GetTextImage());
	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(label.GetPanelHandle()), L"Text");
}

TEST_F(CLabelTest, ANegativeImageIndexIsIgnored)
{
	qgui::Label label(nullptr, "negative", "Text");
	CFixedSizeImage image(8, 8);
	// For these calls a negative index is no request to remove something, unlike -1 in
	// SetTextImageIndex. They must neither grow the row nor change slot 0.
	label.SetImageAtIndex(-1, &image, 3);
	label.SetImageBounds(-2, 5, 5);
	EXPECT_EQ(label.GetImageCount(), 1);
	EXPECT_EQ(label.GetImageAtIndex(0), label.GetTextImage());
	EXPECT_EQ(label.GetImageAtIndex(-1), nullptr);
}

TEST_F(CLabelTest, ADisabledLabelDrawsItsTextTwiceOnePixelApartInTheTwoColours)
{
	qgui::Label label(nullptr, "disabled", "Ab");
	Place(label, 0, 0, 100, 20);
	label.SetEnabled(false);
	m_Surface.Forget();
	label.Repaint();
	RunFrame();

	std::vector<qguitest::SurfaceCall_t> chars;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
	{
		if (call.m_hPanel == label.GetPanelHandle())
			chars.push_back(call);
	}
	// Two letters in two passes: entries 0 and 1 are the first pass, 2 and 3 the second. The first
	// pass lies one pixel right and down, and the second is drawn over it.
	ASSERT_EQ(chars.size(), 4u);
	EXPECT_EQ(chars[0].m_Text, L"A");
	EXPECT_EQ(chars[2].m_Text, L"A");
	EXPECT_EQ(chars[0].m_n[0], chars[2].m_n[0] + 1);
	EXPECT_EQ(chars[0].m_n[1], chars[2].m_n[1] + 1);
	EXPECT_EQ(chars[0].m_Color, Color(120, 120, 120, 255)) << "Label.DisabledFgColor1 first";
	EXPECT_EQ(chars[1].m_Color, Color(120, 120, 120, 255));
	EXPECT_EQ(chars[2].m_Color, Color(80, 80, 80, 255)) << "Label.DisabledFgColor2 over it";
	EXPECT_EQ(chars[3].m_Color, Color(80, 80, 80, 255));

	label.SetEnabled(true);
	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(label.GetPanelHandle()), L"Ab");
}

TEST_F(CLabelTest, ReapplyingTheSchemeDropsAddedImagesButKeepsTheText)
{
	qgui::Label label(nullptr, "images", "Keep");
	Place(label, 0, 0, 100, 20);
	// The image lives on the test's stack, so the label must let go of its pointer without
	// deleting the image.
	CFixedSizeImage image(8, 8);
	ASSERT_EQ(label.AddImage(&image, 0), 1);
	EXPECT_EQ(label.GetImageAtIndex(1), &image);

	ApplyScheme(label);
	// The scheme call takes the image out at once, without a frame. An owner that wants its images
	// to last has to add them again afterwards.
	EXPECT_EQ(label.GetImageAtIndex(1), nullptr);
	EXPECT_EQ(label.GetImageAtIndex(0), label.GetTextImage());
	m_Surface.Forget();
	label.Repaint();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(label.GetPanelHandle()), L"Keep");
}

// Both labels get the same text and the same message; the difference is where the text came from.
// The placeholder is filled in localized text and stays as typed in a plain one.
TEST_F(CLabelTest, DialogVariablesFillATokenLabelAndAPlainLabelIgnoresThem)
{
	GuiLocalize().AddString("LabelTest_Score", L"Score: %points%", "labeltest");
	qgui::Label token(nullptr, "token", "#LabelTest_Score");
	qgui::Label plain(nullptr, "plain", "Score: %points%");
	for (qgui::Label *pLabel : {&token, &plain})
	{
		KeyValues *pVariables = new KeyValues("DialogVariables");
		pVariables->SetString("points", "42");
		qgui::ipanel()->SendMessage(pLabel->GetPanelHandle(), pVariables, 0);
		pVariables->Destroy();
	}
	wchar_t wszText[64];
	token.GetText(wszText, static_cast<int>(sizeof(wszText)));
	EXPECT_STREQ(wszText, L"Score: 42");
	plain.GetText(wszText, static_cast<int>(sizeof(wszText)));
	EXPECT_STREQ(wszText, L"Score: %points%");
}

TEST_F(CLabelTest, GetTextRequestAnswersAtMost255Characters)
{
	const std::string longText(300, 'w');
	qgui::Label label(nullptr, "long", longText.c_str());
	KeyValues *pRequest = new KeyValues("gettext");
	EXPECT_TRUE(label.RequestInfo(pRequest));
	EXPECT_EQ(std::wstring(pRequest->GetWideString("text")), std::wstring(255, L'w'));
	pRequest->Destroy();
}

// Texts whose unlocalized form is longer than the 255 characters "GetText" answers.
struct LongLabelCase_t
{
	const char *m_pszWhat;
	std::wstring m_Text;
};

std::vector<LongLabelCase_t> LongLabelCases()
{
	// The characters alternate between three and two bytes in UTF-8, so 300 of them take 750
	// bytes. A limit counted in bytes, or a cut inside a character, shows up as a different text.
	std::wstring mixed;
	for (int i = 0; i < 300; ++i)
		mixed += i % 2 ? L'\u00e9' : L'\u20ac';
	return {
		{"plain", std::wstring(299, L'w') + L'!'},
		{"two- and three-byte characters", mixed},
		{"a token with a name of the longest size", L"#LabelTest_" + std::wstring(244, L'n') + L'!'},
	};
}

TEST_F(CLabelTest, ALongTextRoundTripsWholeThroughTheLabelsSettings)
{
	const std::wstring tokenText = std::wstring(299, L't') + L'!';
	// 255 bytes, the longest name a token has; with its "#" the saved text is 256 characters.
	const std::string tokenName = "LabelTest_" + std::string(244, 'n') + '!';
	GuiLocalize().AddString(tokenName.c_str(), tokenText.c_str(), "labeltest");
	for (const LongLabelCase_t &c : LongLabelCases())
	{
		SCOPED_TRACE(c.m_pszWhat);
		const bool bToken = c.m_Text[0] == L'#';
		qgui::Label original(nullptr, "original", L"");
		// The token goes in through the narrow overload, where the copy by characters is exact
		// because the name is ASCII. The mixed text would not survive such a copy and goes in
		// wide.
		if (bToken)
			original.SetText(std::string(c.m_Text.begin(), c.m_Text.end()).c_str());
		else
			original.SetText(c.m_Text.c_str());
		KeyValues *pSaved = new KeyValues("original");
		original.GetSettings(pSaved);
		// A token is saved by name, not as the 300 characters it stands for, so a reloaded label
		// can look it up again.
		if (bToken)
		{
			EXPECT_EQ(std::string(pSaved->GetString("labelText")), "#" + tokenName);
		}

		qgui::Label reloaded(nullptr, "reloaded", "");
		reloaded.SetParentHandle(Root());
		reloaded.ApplySettings(pSaved);
		// Destroyed before the text is read, so the label must have kept its own copy.
		pSaved->Destroy();
		wchar_t wszText[1024] = {};
		reloaded.GetText(wszText, static_cast<int>(sizeof(wszText)));
		EXPECT_EQ(std::wstring(wszText), bToken ? tokenText : c.m_Text);
		EXPECT_EQ(reloaded.GetTextImage()->GetUnlocalizedTextSymbol() != INVALID_LOCALIZED_STRING, bToken);
	}
}

TEST_F(CLabelTest, ASavedResourceFileKeepsTheWholeLongLabelText)
{
	WriteGameFile("resource/longlabel.res", R"("resource/longlabel.res"
{
	"Long"
	{
		"ControlName"	"Label"
		"fieldName"	"Long"
		"labelText"	"short"
	}
}
)");
	qgui::EditablePanel dialog(nullptr, "Dialog");
	dialog.SetParentHandle(Root());
	qgui::Label label(&dialog, "Long", "");
	dialog.LoadControlSettings("resource/longlabel.res");
	// The loaded settings must have gone to the label made above. Were this a second control of
	// that name, the text set below would not be the one saved.
	ASSERT_EQ(dialog.GetBuildGroup()->FindControlByName("Long"), &label);
	std::string strLong;
	// Cycling letters show a shifted or repeated piece as well as a missing one; the 300
	// characters end at 'n', as 299 % 26 is 13.
	for (int i = 0; i < 300; ++i)
		strLong += static_cast<char>('a' + i % 26);
	label.SetText(strLong.c_str());

	ASSERT_TRUE(dialog.GetBuildGroup()->SaveControlSettings());

	KeyValues *pWritten = new KeyValues("written");
	ASSERT_TRUE(pWritten->LoadFromFile(m_Files.Get(), "resource/longlabel.res"));
	EXPECT_EQ(std::string(pWritten->FindKey("Long", true)->GetString("labelText")), strLong);
	pWritten->Destroy();
}

// The size is in bytes, and the terminator takes one whole character of it. Room for four gives
// "Lon", one byte more adds nothing because a partial character does not count, and room for one
// leaves just the terminator.
TEST_F(CLabelTest, WideGetTextIsAlwaysTerminated)
{
	qgui::Label label(nullptr, "cut", "Longer text");
	const struct
	{
		int m_nBytes;
		const wchar_t *m_pwszExpected;
	} cases[] = {
		{static_cast<int>(sizeof(wchar_t)), L""},
		{static_cast<int>(4 * sizeof(wchar_t)), L"Lon"},
		{static_cast<int>(4 * sizeof(wchar_t)) + 1, L"Lon"},
		{static_cast<int>(64 * sizeof(wchar_t)), L"Longer text"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nBytes);
		wchar_t wszBuffer[64];
		// Filled with '#', so that a missing terminator is not hidden by zeros already there.
		std::wmemset(wszBuffer, L'#', 64);
		label.GetText(wszBuffer, c.m_nBytes);
		EXPECT_STREQ(wszBuffer, c.m_pwszExpected);
	}
}

TEST_F(CLabelTest, SettingsRoundTripTheLabelKeys)
{
	qgui::Label label(nullptr, "keys", "");
	label.SetParentHandle(Root());
	KeyValues *pIn = new KeyValues("keys");
	pIn->SetString("labelText", "Hello");
	pIn->SetString("textAlignment", "South-East");
	pIn->SetInt("brighttext", 1);
	pIn->SetString("font", "Title");
	pIn->SetInt("wrap", 1);
	label.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(label.GetContentAlignment(), qgui::CONTENT_SOUTH_EAST);
	// A "brighttext" of 1 is kept as colour state 2 and saved again under the key it came from.
	EXPECT_EQ(label.GetTextColorState(), 2);

	KeyValues *pOut = new KeyValues("keys");
	label.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("labelText"), "Hello");
	EXPECT_STREQ(pOut->GetString("textAlignment"), "south-east");
	EXPECT_EQ(pOut->GetInt("brighttext"), 1);
	EXPECT_EQ(pOut->GetInt("dulltext"), 0);
	EXPECT_STREQ(pOut->GetString("font"), "Title");
	EXPECT_EQ(pOut->GetInt("wrap"), 1);
	EXPECT_EQ(pOut->FindKey("associate"), nullptr);
	pOut->Destroy();
}

TEST_F(CLabelTest, AnAssociateNamedInTheResourceIsFoundAtTheNextPaint)
{
	qgui::Panel parent(nullptr, "parent");
	parent.SetParentHandle(Root());
	parent.SetBounds(0, 0, 300, 100);
	qgui::Label label(&parent, "caption", "&Name");
	qgui::Panel field(&parent, "field");
	KeyValues *pIn = new KeyValues("caption");
	pIn->SetString("associate", "field");
	label.ApplySettings(pIn);
	pIn->Destroy();
	EXPECT_EQ(label.GetAssociatedControl(), nullptr) << "the name waits for the next paint";
	// Paint looks the stored name up, so the named control has to exist by then, not already when
	// the settings are applied.
	label.Paint();
	EXPECT_EQ(label.GetAssociatedControl(), &field);

	KeyValues *pOut = new KeyValues("caption");
	label.GetSettings(pOut);
	EXPECT_STREQ(pOut->GetString("associate"), "field");
	pOut->Destroy();

	label.SetAssociatedControl(&label);
	EXPECT_EQ(label.GetAssociatedControl(), nullptr) << "the label itself clears the association";
}

TEST_F(CLabelTest, ALabelsOwnFocusRequestGoesToItsAssociateOrElseUpToTheParent)
{
	CFocusRecordingPanel parent;
	parent.SetParentHandle(Root());
	qgui::Label label(&parent, "caption", "&Name");
	qgui::Panel field(&parent, "field");
	label.RequestFocus(0);
	EXPECT_EQ(parent.m_FocusRequests, std::vector<HPanel>{label.GetPanelHandle()}) << "no associate: as any panel";
	parent.m_FocusRequests.clear();
	label.SetAssociatedControl(&field);
	label.RequestFocus(0);
	EXPECT_EQ(parent.m_FocusRequests, std::vector<HPanel>{field.GetPanelHandle()});
}

// How the controls of one association test name each other.
enum AssociationShape_t
{
	ASSOCIATE_SELF_BY_NAME,
	ASSOCIATE_SELF_DIRECTLY,
	ASSOCIATE_BUTTON_SELF_BY_NAME,
	ASSOCIATE_RING_BY_NAME,
	ASSOCIATE_RING_DIRECTLY,
};

// Sets the association the way a resource does. The paint at the end is needed because until then
// the label holds just the name, so the named control must exist before this call.
void NameAssociate(qgui::Label &label, const char *pszAssociate)
{
	KeyValues *pIn = new KeyValues(label.GetName());
	pIn->SetString("associate", pszAssociate);
	label.ApplySettings(pIn);
	pIn->Destroy();
	label.Paint();
}

TEST_F(CLabelTest, ALabelNamingItselfOrARingOfLabelsSendsTheFocusRequestUpOnce)
{
	const struct
	{
		AssociationShape_t m_Shape;
		const char *m_pszName;
	} cases[] = {
		{ASSOCIATE_SELF_BY_NAME, "self by name"},	{ASSOCIATE_SELF_DIRECTLY, "self directly"},
		{ASSOCIATE_BUTTON_SELF_BY_NAME, "button"},	{ASSOCIATE_RING_BY_NAME, "ring by name"},
		{ASSOCIATE_RING_DIRECTLY, "ring directly"},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		CFocusRecordingPanel parent;
		parent.SetParentHandle(Root());
		qgui::Label first(&parent, "first", "&First");
		qgui::Label second(&parent, "second", "&Second");
		qgui::Button button(&parent, "button", "&Button");
		qgui::Label *pAsked = &first;
		switch (c.m_Shape)
		{
		case ASSOCIATE_SELF_BY_NAME:
			NameAssociate(first, "first");
			break;
		case ASSOCIATE_SELF_DIRECTLY:
			first.SetAssociatedControl(&first);
			break;
		case ASSOCIATE_BUTTON_SELF_BY_NAME:
			NameAssociate(button, "button");
			pAsked = &button;
			break;
		case ASSOCIATE_RING_BY_NAME:
			NameAssociate(first, "second");
			NameAssociate(second, "first");
			break;
		case ASSOCIATE_RING_DIRECTLY:
			first.SetAssociatedControl(&second);
			second.SetAssociatedControl(&first);
			break;
		}
		const bool bRing = c.m_Shape == ASSOCIATE_RING_BY_NAME || c.m_Shape == ASSOCIATE_RING_DIRECTLY;
		EXPECT_EQ(pAsked->GetAssociatedControl(), bRing ? &second : nullptr);

		// The request goes round the ring once and climbs from where it began.
		pAsked->RequestFocus(0);
		EXPECT_EQ(parent.m_FocusRequests, std::vector<HPanel>{pAsked->GetPanelHandle()});
		parent.m_FocusRequests.clear();
		// In a ring the hotkey ends in the same single request as RequestFocus, made in the first
		// label's name.
		pAsked->OnHotkey();
		// Without an associate a hotkey does nothing.
		const std::vector<HPanel> expected =
			bRing ? std::vector<HPanel>{first.GetPanelHandle()} : std::vector<HPanel>{};
		EXPECT_EQ(parent.m_FocusRequests, expected);
	}
}
} // namespace labeltest

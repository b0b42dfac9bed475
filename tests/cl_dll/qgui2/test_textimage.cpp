// Text images: "&" hotkey markers skipped ("&&" draws one "&") but measured;
// "..." where the rest of a one-line text no longer fits, the first character
// always kept; "\n" lines never cut and measured as the widest line by one
// height per line; wrapping splits a word wider than a line and moves a later
// word whole; "#token" texts localized or shown literally; wide copies always
// terminated; nothing measured or drawn without a font; long texts kept whole.
#include "qgui2/controls/textimage.h"

#include "controlsfixture.h"
#include "engine/gui/guiservices.h"
#include "interfaces/iqguilocalize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace textimagetest
{
constexpr int CHAR_WIDE = qguitest::CControlsSurface::CHAR_WIDE;
// The expected widths below are often plain pixel numbers, such as 64 for eight characters, so
// they hold only while CHAR_WIDE is 8.
constexpr int FONT_TALL = qguitest::CControlsSurface::FONT_TALL;

class CTextImageTest : public qguitest::CControlsTest
{
protected:
	HFont MakeFont() { return m_Surface.CreateFont(); }

	// The characters drawn, in order.
	std::wstring Drawn() const
	{
		// Each "Char" call adds its own text, so calls left over from an earlier Paint() would
		// show up here too. Tests that paint more than once call Forget() first.
		std::wstring text;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
			text += call.m_Text;
		return text;
	}
	// The lines drawn (by height), top to bottom, with a space wherever the pen
	// skipped one character width.
	std::vector<std::wstring> DrawnLines() const
	{
		// Keyed by the pen's y, so the map itself sorts the lines from top to bottom. A line on
		// which nothing was drawn has no entry.
		std::map<int, std::wstring> lines;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			std::wstring &line = lines[call.m_n[1]];
			// Pads the line up to the pen's column. In "one two" the "t" is drawn at x 32, column
			// 4, while the line holds three characters, so one space is added. This needs an image
			// at x 0 and characters of CHAR_WIDE. A pen that went backwards would cut characters
			// off the line and fail the comparison.
			line.resize(static_cast<size_t>(call.m_n[0] / CHAR_WIDE), L' ');
			line += call.m_Text;
		}
		std::vector<std::wstring> result;
		for (const auto &[y, line] : lines)
			result.push_back(line);
		return result;
	}
	std::vector<int> DrawnXs() const
	{
		std::vector<int> xs;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
			xs.push_back(call.m_n[0]);
		return xs;
	}
};

TEST_F(CTextImageTest, HotkeyMarkersAreSkippedWhenDrawnButMeasured)
{
	struct HotkeyCase_t
	{
		const char *m_pszText;
		const wchar_t *m_pwszDrawn;
		int m_nMeasuredChars;
	};
	// The measured count takes in each "&": "A&&B" draws three characters but measures four, 32
	// pixels.
	const HotkeyCase_t cases[] = {
		{"A&&B", L"A&B", 4},
		{"&word", L"word", 5},
		{"Ex&it", L"Exit", 5},
	};
	for (const HotkeyCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		m_Surface.Forget();
		qgui::TextImage image(c.m_pszText);
		image.SetFont(MakeFont());
		image.SetPos(5, 7);
		// 200 pixels is far more than any case needs, so no ellipsis can disturb the drawn text.
		image.SetSize(200, FONT_TALL);
		image.Paint();
		EXPECT_EQ(Drawn(), c.m_pwszDrawn);
		// The pen starts at the image position and moves one character at a time.
		const std::vector<int> xs = DrawnXs();
		// A skipped marker must not move the pen: the three characters drawn for "A&&B" stand at
		// 5, 13 and 21 without a gap.
		for (size_t i = 0; i < xs.size(); ++i)
			EXPECT_EQ(xs[i], 5 + CHAR_WIDE * static_cast<int>(i)) << i;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
			EXPECT_EQ(call.m_n[1], 7);
		int wide = 0;
		int tall = 0;
		// The content size comes from the text alone, not from the 200 pixels set above.
		image.GetContentSize(wide, tall);
		EXPECT_EQ(wide, c.m_nMeasuredChars * CHAR_WIDE);
		EXPECT_EQ(tall, FONT_TALL);
	}
}

TEST_F(CTextImageTest, EllipsisReplacesWhatNoLongerFits)
{
	struct EllipsisCase_t
	{
		const char *m_pszText;
		int m_nDrawWidth;
		const wchar_t *m_pwszDrawn;
	};
	// The three dots take 24 pixels. At 64 all eight letters fit exactly; at 63 "abcde..." would
	// need 64, so "d" is the last letter kept. Markers do not count towards the fit, unlike in the
	// measured size: "abcd&ef" fits in 48, the width of its six drawn letters. "a&&bcd" draws five
	// characters and fits in 40, but at 39 even "a&..." is one pixel too wide. At 0 the first
	// character and the dots are drawn although they do not fit.
	const EllipsisCase_t cases[] = {
		{"abcdefgh", 64, L"abcdefgh"},
		{"abcdefgh", 63, L"abcd..."},
		{"abcdefgh", 40, L"ab..."},
		{"abcdefgh", 0, L"a..."},
		{"&&bcdefgh", 40, L"&b..."},
		{"&abcdefgh", 0, L"a..."},
		{"abcd&ef", 48, L"abcdef"},
		{"a&&bcd", 40, L"a&bcd"},
		{"a&&bcd", 39, L"a..."},
	};
	for (const EllipsisCase_t &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszText) + " in " + std::to_string(c.m_nDrawWidth));
		m_Surface.Forget();
		qgui::TextImage image(c.m_pszText);
		image.SetFont(MakeFont());
		// The width given here also serves as the draw width that decides where the text is cut.
		image.SetSize(c.m_nDrawWidth, FONT_TALL);
		image.Paint();
		EXPECT_EQ(Drawn(), c.m_pwszDrawn);
		// Each character, dots included, one width after the one before.
		const std::vector<int> xs = DrawnXs();
		for (size_t i = 0; i < xs.size(); ++i)
			EXPECT_EQ(xs[i], CHAR_WIDE * static_cast<int>(i)) << i;
	}
}

TEST_F(CTextImageTest, EllipsisOverALongRunOfZeroWidthCharacters)
{
	// Long enough that measuring the rest again at every character would not
	// end within the test's time.
	constexpr size_t ZERO_WIDE_RUN = 100000;
	const std::wstring run(ZERO_WIDE_RUN, L'~');
	struct ZeroWidthCase_t
	{
		std::wstring m_Text;
		std::wstring m_Drawn;
	};
	// The draw width is five characters, 40 pixels, and the run adds nothing to it. The first text
	// is 32 wide and the second exactly 40, so both are drawn whole. The third is 64 wide: "a",
	// "b" and the dots fill the 40 pixels, and the whole run between them is kept.
	const ZeroWidthCase_t cases[] = {
		{L"abcd" + run, L"abcd" + run},
		{L"abcd" + run + L"e", L"abcd" + run + L"e"},
		{L"a" + run + L"bcdefgh", L"a" + run + L"b..."},
	};
	m_Surface.m_ZeroWidthChars = L"~";
	for (const ZeroWidthCase_t &c : cases)
	{
		// The length labels the case, as the text itself would put 100,000 characters into a
		// failure message.
		SCOPED_TRACE(c.m_Drawn.size());
		m_Surface.Forget();
		qgui::TextImage image(c.m_Text.c_str());
		image.SetFont(MakeFont());
		image.SetSize(5 * CHAR_WIDE, FONT_TALL);
		image.Paint();
		EXPECT_EQ(Drawn(), c.m_Drawn);
	}
}

TEST_F(CTextImageTest, TurningWrapOffForgetsTheWrappedLines)
{
	qgui::TextImage image("abcdefghij");
	image.SetFont(MakeFont());
	image.SetWrap(true);
	image.SetSize(4 * CHAR_WIDE, FONT_TALL);
	int wide = 0;
	int tall = 0;
	// Measuring makes the image work out its line breaks, "abcd", "efgh" and "ij", before wrapping
	// is turned off. Without this step there would be no old breaks to forget.
	image.GetTextSize(wide, tall);
	ASSERT_EQ(tall, 3 * FONT_TALL);

	image.SetWrap(false);
	// Twice the width of the text, so the single line expected below is not shortened either.
	image.SetSize(20 * CHAR_WIDE, FONT_TALL);
	image.Paint();
	EXPECT_EQ(DrawnLines(), std::vector<std::wstring>{L"abcdefghij"});
}

TEST_F(CTextImageTest, EllipsisFollowsDrawWidthChanges)
{
	qgui::TextImage image("abcdefgh");
	image.SetFont(MakeFont());
	image.SetSize(40, FONT_TALL);
	image.Paint();
	EXPECT_EQ(Drawn(), L"ab...");
	m_Surface.Forget();
	// The image has already been painted at 40, so a cut position kept from that Paint() would
	// still give "ab...".
	image.SetDrawWidth(64);
	image.Paint();
	EXPECT_EQ(Drawn(), L"abcdefgh");
	int nWidth = 0;
	image.GetDrawWidth(nWidth);
	EXPECT_EQ(nWidth, 64);
}

TEST_F(CTextImageTest, LineBreaksAreNeverCutAndMeasureTheWidestLine)
{
	qgui::TextImage image("ab\ncdefgh\nij");
	image.SetFont(MakeFont());
	// Two characters wide: as a one-line text, "cdefgh" would be cut here.
	image.SetSize(2 * CHAR_WIDE, FONT_TALL);
	image.Paint();
	const std::vector<std::wstring> lines = DrawnLines();
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0], L"ab");
	EXPECT_EQ(lines[1], L"cdefgh");
	EXPECT_EQ(lines[2], L"ij");
	const std::vector<qguitest::SurfaceCall_t> chars = m_Surface.CallsNamed("Char");
	// The ten calls are 2 + 6 + 2 letters; the line breaks draw nothing. Index 2 is therefore the
	// "c" that starts the second line and index 8 the "i" that starts the third.
	ASSERT_EQ(chars.size(), 10u);
	EXPECT_EQ(chars[2].m_n[0], 0);
	EXPECT_EQ(chars[2].m_n[1], FONT_TALL);
	EXPECT_EQ(chars[8].m_n[1], 2 * FONT_TALL);

	int wide = 0;
	int tall = 0;
	image.GetTextSize(wide, tall);
	// The middle line with its "\n" is the widest.
	EXPECT_EQ(wide, 7 * CHAR_WIDE);
	EXPECT_EQ(tall, 3 * FONT_TALL);
}

TEST_F(CTextImageTest, WrapSplitsLongWordsAndMovesLaterWordsWhole)
{
	struct WrapCase_t
	{
		const char *m_pszText;
		int m_nDrawWidth;
		std::vector<std::wstring> m_Lines;
		int m_nWide;
	};
	// In "ab cdefg" the later word does not fit in the 48 pixels after "ab ", but fits on a line
	// of its own. In "ab cdefghijkl" the later word is wider than any line, so it first moves to a
	// new line and is then split every four characters. "one two" draws only 56 pixels but
	// measures 64, because the space before the break counts.
	const WrapCase_t cases[] = {
		{"abcdefghij", 32, {L"abcd", L"efgh", L"ij"}, 32},
		{"ab cdefg", 48, {L"ab", L"cdefg"}, 40},
		{"ab cdefghijkl", 32, {L"ab", L"cdef", L"ghij", L"kl"}, 32},
		{"one two three", 64, {L"one two", L"three"}, 64},
	};
	for (const WrapCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		m_Surface.Forget();
		qgui::TextImage image(c.m_pszText);
		image.SetFont(MakeFont());
		image.SetWrap(true);
		image.SetSize(c.m_nDrawWidth, FONT_TALL);
		int wide = 0;
		int tall = 0;
		// Measured before the first Paint(), so the image has to find its line breaks without
		// having drawn.
		image.GetTextSize(wide, tall);
		EXPECT_EQ(wide, c.m_nWide);
		EXPECT_EQ(tall, static_cast<int>(c.m_Lines.size()) * FONT_TALL);
		image.Paint();
		EXPECT_EQ(DrawnLines(), c.m_Lines);
		// No ellipsis when wrapping, and every line within the draw width.
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
			EXPECT_LE(call.m_n[0] + CHAR_WIDE, c.m_nDrawWidth);
	}
}

TEST_F(CTextImageTest, UnknownTokenIsShownLiterally)
{
	GuiLocalize().AddString("TextImageTest_Known", L"Known text", "resource/textimagetest.txt");
	qgui::TextImage image("#TextImageTest_Known");
	// Proves that the symbol was set at first, so the invalid one below comes from the new text.
	ASSERT_NE(image.GetUnlocalizedTextSymbol(), INVALID_LOCALIZED_STRING);

	image.SetText("#TextImageTest_NoSuchToken");
	EXPECT_EQ(image.GetUnlocalizedTextSymbol(), INVALID_LOCALIZED_STRING);
	wchar_t wide[64];
	// Both copies take the buffer's size in bytes, not in characters.
	image.GetText(wide, sizeof(wide));
	EXPECT_STREQ(wide, L"#TextImageTest_NoSuchToken");
	char narrow[64];
	image.GetUnlocalizedText(narrow, sizeof(narrow));
	EXPECT_STREQ(narrow, "#TextImageTest_NoSuchToken");

	image.SetFont(MakeFont());
	image.SetSize(400, FONT_TALL);
	image.Paint();
	EXPECT_EQ(Drawn(), L"#TextImageTest_NoSuchToken");
}

TEST_F(CTextImageTest, KnownTokenShowsItsTextAndRemembersTheToken)
{
	// The token is registered without "#". The name looked up by index also lacks it, while
	// GetUnlocalizedText() puts it in front again.
	GuiLocalize().AddString("TextImageTest_Greeting", L"Hello there", "resource/textimagetest.txt");
	qgui::TextImage image("#TextImageTest_Greeting");
	wchar_t wide[64];
	image.GetText(wide, sizeof(wide));
	EXPECT_STREQ(wide, L"Hello there");
	char narrow[64];
	image.GetText(narrow, sizeof(narrow));
	EXPECT_STREQ(narrow, "Hello there");

	ASSERT_NE(image.GetUnlocalizedTextSymbol(), INVALID_LOCALIZED_STRING);
	EXPECT_STREQ(GuiLocalize().GetNameByIndex(image.GetUnlocalizedTextSymbol()), "TextImageTest_Greeting");
	image.GetUnlocalizedText(narrow, sizeof(narrow));
	EXPECT_STREQ(narrow, "#TextImageTest_Greeting");
	// Cut to the buffer and terminated.
	image.GetUnlocalizedText(narrow, 6);
	EXPECT_STREQ(narrow, "#Text");

	// A wide text replaces the shown text only.
	image.SetText(L"Other");
	image.GetText(wide, sizeof(wide));
	EXPECT_STREQ(wide, L"Other");
	EXPECT_NE(image.GetUnlocalizedTextSymbol(), INVALID_LOCALIZED_STRING);
}

TEST_F(CTextImageTest, WideCopyIsAlwaysTerminatedWithinTheBuffer)
{
	const std::wstring text = L"abcdef";
	qgui::TextImage image(text.c_str());
	constexpr int WCHAR_BYTES = static_cast<int>(sizeof(wchar_t));
	// Six letters need seven characters with the terminator, so 7 is the exact fit and 64 leaves
	// room. A single character holds only the terminator. 8 bytes are four characters or two,
	// depending on the size of wchar_t.
	const int sizes[] = {8, 4 * WCHAR_BYTES, WCHAR_BYTES, 7 * WCHAR_BYTES, 64 * WCHAR_BYTES};
	for (const int nBytes : sizes)
	{
		SCOPED_TRACE(nBytes);
		// Longer than the largest size passed, 64 characters, so that the "#" just past the stated
		// end can be checked in each case.
		std::vector<wchar_t> buffer(70, L'#');
		image.GetText(buffer.data(), nBytes);
		// One character is kept for the terminator: a size of four characters gives min(6, 3),
		// "abc".
		const size_t nChars = std::min(text.size(), static_cast<size_t>(nBytes / WCHAR_BYTES) - 1);
		EXPECT_EQ(std::wstring(buffer.data()), text.substr(0, nChars));
		// Nothing written past the buffer.
		EXPECT_EQ(buffer[static_cast<size_t>(nBytes / WCHAR_BYTES)], L'#');
	}
	// A buffer too small for even the terminator is left alone.
	wchar_t tiny[2] = {L'#', L'#'};
	image.GetText(tiny, WCHAR_BYTES - 1);
	EXPECT_EQ(tiny[0], L'#');
}

TEST_F(CTextImageTest, WithoutAFontNothingIsMeasuredOrDrawn)
{
	qgui::TextImage image("Some text");
	image.SetSize(200, FONT_TALL);
	// Starts at -1 so that a 0 below shows that the call wrote it.
	int wide = -1;
	int tall = -1;
	image.GetTextSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	// Replaces the 200 pixels set above with the empty content size.
	image.ResizeImageToContent();
	image.GetSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	m_Surface.Forget();
	image.Paint();
	EXPECT_TRUE(m_Surface.m_Calls.empty());
}

TEST_F(CTextImageTest, ResizesToItsContentAndDrawsInItsColour)
{
	qgui::TextImage image(L"abc");
	const HFont font = MakeFont();
	image.SetFont(font);
	EXPECT_EQ(image.GetFont(), font);
	// Sets the draw width along with the size; the text then fits exactly and is drawn without
	// dots.
	image.ResizeImageToContent();
	int wide = 0;
	int tall = 0;
	image.GetSize(wide, tall);
	EXPECT_EQ(wide, 3 * CHAR_WIDE);
	EXPECT_EQ(tall, FONT_TALL);
	int nDrawWidth = 0;
	image.GetDrawWidth(nDrawWidth);
	EXPECT_EQ(nDrawWidth, 3 * CHAR_WIDE);

	image.SetColor(Color(10, 20, 30, 40));
	m_Surface.Forget();
	image.Paint();
	EXPECT_EQ(Drawn(), L"abc");
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
	{
		EXPECT_EQ(call.m_Color, Color(10, 20, 30, 40));
		// A "Char" call records the pen's x and y first, then the font.
		EXPECT_EQ(call.m_n[2], static_cast<int>(font));
	}
}

TEST_F(CTextImageTest, LongTextsAreKeptWhole)
{
	constexpr size_t LONG_LENGTH = 40000;
	qgui::TextImage image("short text");
	image.SetFont(MakeFont());
	image.SetSize(10 * CHAR_WIDE, FONT_TALL);
	// Painting the short text first gives the image results that the long text must make invalid.
	image.Paint();

	// The buffer grows; nothing computed for the old text is used.
	const std::wstring longText = std::wstring(LONG_LENGTH, L'x') + L"yz";
	image.SetText(longText.c_str());
	std::vector<wchar_t> buffer(longText.size() + 1);
	image.GetText(buffer.data(), static_cast<int>(buffer.size() * sizeof(wchar_t)));
	EXPECT_EQ(std::wstring(buffer.data()), longText);
	int wide = 0;
	int tall = 0;
	image.GetTextSize(wide, tall);
	// The full width, 40,002 characters, although the draw width is only ten.
	EXPECT_EQ(wide, static_cast<int>(longText.size()) * CHAR_WIDE);
	EXPECT_EQ(tall, FONT_TALL);
	m_Surface.Forget();
	image.Paint();
	// Seven letters and three dots fill the ten characters.
	EXPECT_EQ(Drawn(), L"xxxxxxx...");

	const std::string narrow(LONG_LENGTH, 'n');
	image.SetText(narrow.c_str());
	image.GetText(buffer.data(), static_cast<int>(buffer.size() * sizeof(wchar_t)));
	// The buffer still held the longer text, so this length also shows that the new copy was
	// terminated.
	EXPECT_EQ(std::wcslen(buffer.data()), LONG_LENGTH);

	image.SetWrap(true);
	image.GetTextSize(wide, tall);
	EXPECT_EQ(wide, 10 * CHAR_WIDE);
	// One word without spaces, split every ten characters: 4,000 lines.
	EXPECT_EQ(tall, static_cast<int>(LONG_LENGTH / 10) * FONT_TALL);
}
} // namespace textimagetest

// Text widths on the UI surface: the host's surface as the client's UI
// start-up installs it, characters summed in a font.
#include "cl_dll/clientframework/util/stringwidth.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "support/boundguiservices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// Checks UTIL_ComputeStringWidth against the surface's own GetCharacterWidth, so no pixel count is
// written down here. SetUp takes the surface from CreateInterface and binds it through
// CBoundGuiServices, which the measuring calls rely on; TearDown drops the binding. One test drops
// it early to measure with no surface at all.
class StringWidthTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSurface = static_cast<IQGuiSurface *>(CreateInterface(QGUI_SURFACE_INTERFACE_VERSION, nullptr));
		// A fatal failure here skips the test body but not TearDown, where resetting the still
		// empty pointer does nothing.
		ASSERT_NE(m_pSurface, nullptr);
		m_pBound = std::make_unique<testsupport::CBoundGuiServices>(
			std::map<std::string, void *>{{QGUI_SURFACE_INTERFACE_VERSION, m_pSurface}});
	}
	void TearDown() override { m_pBound.reset(); }

	HFont SmallFont()
	{
		const HFont font = m_pSurface->CreateFont();
		m_pSurface->SetFontGlyphSet(font, "DejaVu Sans", 12, 400, 0, 0, 0);
		return font;
	}

	IQGuiSurface *m_pSurface = nullptr;
	std::unique_ptr<testsupport::CBoundGuiServices> m_pBound;
};

TEST_F(StringWidthTest, WidthIsTheSumOfTheFontsCharacterWidths)
{
	const HFont font = SmallFont();
	ASSERT_NE(font, 0u);
	const auto width = [&](int ch) { return m_pSurface->GetCharacterWidth(font, ch); };
	// Without a positive width, the sums below could agree as 0 == 0 and prove nothing.
	ASSERT_GT(width('a'), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "abc"), width('a') + width('b') + width('c'));
	EXPECT_EQ(UTIL_ComputeStringWidth(font, L"abcd"), width('a') + width('b') + width('c') + width('d'));
	// The two last bytes count one by one, not as one decoded character. Where char is signed they
	// are negative, so they must be widened as unsigned to reach 0xC3 and 0xA9.
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "caf\xc3\xa9"),
			  width('c') + width('a') + width('f') + width(0xC3) + width(0xA9))
		<< "bytes above 127 are characters too";
	int wide = 0, tall = 0;
	m_pSurface->GetTextSize(font, L"abc", wide, tall);
	EXPECT_EQ(wide, UTIL_ComputeStringWidth(font, "abc"));
}

TEST_F(StringWidthTest, NothingToMeasureIsZeroWide)
{
	const HFont font = SmallFont();
	EXPECT_EQ(UTIL_ComputeStringWidth(font, ""), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, static_cast<const char *>(nullptr)), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, static_cast<const wchar_t *>(nullptr)), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(0, "abc"), 0) << "no font";
	EXPECT_EQ(UTIL_ComputeStringWidth(m_pSurface->CreateFont(), "abc"), 0) << "a font without a face";
	// This comes last, because the checks above are meant to run with the surface bound.
	m_pBound.reset();
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "abc"), 0) << "no surface";
}
} // namespace

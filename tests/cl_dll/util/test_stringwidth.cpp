// Text widths on the UI surface: the host's surface as the client's UI
// start-up installs it, characters summed in a font.
#include "cl_dll/clientframework/util/stringwidth.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

namespace
{
class StringWidthTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSurface = static_cast<qgui::ISurface *>(CreateInterface(QGUI_SURFACE_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pSurface, nullptr);
		qgui::SetSurface(m_pSurface);
	}
	void TearDown() override { qgui::SetSurface(nullptr); }

	qgui::ISurface *m_pSurface = nullptr;
};

TEST_F(StringWidthTest, WidthIsTheSumOfTheFontsCharacterWidths)
{
	const qgui::HFont font = m_pSurface->GetFontByName("DefaultSmall");
	ASSERT_NE(font, 0u);
	const auto width = [&](int ch) { return m_pSurface->GetCharacterWidth(font, ch); };
	ASSERT_GT(width('a'), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "abc"), width('a') + width('b') + width('c'));
	EXPECT_EQ(UTIL_ComputeStringWidth(font, L"abcd"), width('a') + width('b') + width('c') + width('d'));
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "caf\xc3\xa9"),
			  width('c') + width('a') + width('f') + width(0xC3) + width(0xA9))
		<< "bytes above 127 are characters too";
	int wide = 0, tall = 0;
	m_pSurface->GetTextSize(font, L"abc", wide, tall);
	EXPECT_EQ(wide, UTIL_ComputeStringWidth(font, "abc"));
	EXPECT_EQ(m_pSurface->GetFontByName("DefaultSmall"), font) << "a name keeps its font";
}

TEST_F(StringWidthTest, NothingToMeasureIsZeroWide)
{
	const qgui::HFont font = m_pSurface->GetFontByName("DefaultSmall");
	EXPECT_EQ(UTIL_ComputeStringWidth(font, ""), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, static_cast<const char *>(nullptr)), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, static_cast<const wchar_t *>(nullptr)), 0);
	EXPECT_EQ(UTIL_ComputeStringWidth(0, "abc"), 0) << "no font";
	EXPECT_EQ(UTIL_ComputeStringWidth(m_pSurface->GetFontByName(""), "abc"), 0);
	qgui::SetSurface(nullptr);
	EXPECT_EQ(UTIL_ComputeStringWidth(font, "abc"), 0) << "no surface";
}
} // namespace

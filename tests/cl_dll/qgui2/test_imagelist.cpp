// Image lists and the blank image: index 0 holds a blank image measuring 0x0
// from the start; setting an index past the end fills the gap with empty
// entries; the list frees its images only when asked to, never the blank one.
#include "qgui2/controls/blankimage.h"
#include "qgui2/controls/imagelist.h"

#include <gtest/gtest.h>

namespace imagelisttest
{
// An image that counts its destructions.
class CCountedImage final : public qgui::BlankImage
{
public:
	explicit CCountedImage(int &nDestroyed) : m_pnDestroyed(&nDestroyed) {}
	~CCountedImage() override { ++*m_pnDestroyed; }

private:
	int *m_pnDestroyed;
};

TEST(ImageListTest, FreshListHoldsOneBlankImage)
{
	qgui::ImageList list(false);
	EXPECT_EQ(list.GetImageCount(), 1);
	EXPECT_TRUE(list.IsValidIndex(0));
	EXPECT_FALSE(list.IsValidIndex(1));
	EXPECT_FALSE(list.IsValidIndex(-1));
	ASSERT_NE(list.GetImage(0), nullptr);
	int wide = -1;
	int tall = -1;
	list.GetImage(0)->GetSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);

	int nDestroyed = 0;
	CCountedImage image(nDestroyed);
	EXPECT_EQ(list.AddImage(&image), 1);
	EXPECT_EQ(list.GetImage(1), &image);
	EXPECT_EQ(list.GetImageCount(), 2);
}

TEST(ImageListTest, BlankImageIgnoresSizeAndPosition)
{
	qgui::BlankImage blank;
	blank.SetSize(30, 40);
	blank.SetPos(5, 6);
	blank.SetColor(Color(1, 2, 3, 4));
	blank.Paint();
	int wide = -1;
	int tall = -1;
	blank.GetSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
	blank.GetContentSize(wide, tall);
	EXPECT_EQ(wide, 0);
	EXPECT_EQ(tall, 0);
}

TEST(ImageListTest, SettingPastTheEndFillsWithEmptyEntries)
{
	int nDestroyed = 0;
	CCountedImage image(nDestroyed);
	qgui::ImageList list(false);
	list.SetImageAtIndex(5, &image);
	EXPECT_EQ(list.GetImageCount(), 6);
	for (int i = 1; i <= 4; ++i)
		EXPECT_EQ(list.GetImage(i), nullptr) << i;
	EXPECT_EQ(list.GetImage(5), &image);

	// Replacing frees nothing.
	CCountedImage other(nDestroyed);
	list.SetImageAtIndex(5, &other);
	EXPECT_EQ(list.GetImage(5), &other);
	EXPECT_EQ(list.GetImageCount(), 6);
	EXPECT_EQ(nDestroyed, 0);
}

TEST(ImageListTest, FreesItsImagesOnlyWhenAsked)
{
	int nDestroyed = 0;
	CCountedImage kept1(nDestroyed);
	CCountedImage kept2(nDestroyed);
	{
		qgui::ImageList list(false);
		list.AddImage(&kept1);
		list.SetImageAtIndex(4, &kept2);
	}
	EXPECT_EQ(nDestroyed, 0);

	{
		qgui::ImageList list(true);
		list.AddImage(new CCountedImage(nDestroyed));
		list.SetImageAtIndex(4, new CCountedImage(nDestroyed));
	}
	// Each owned image exactly once; the empty entries and the blank image are skipped.
	EXPECT_EQ(nDestroyed, 2);
}
} // namespace imagelisttest

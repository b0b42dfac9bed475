/*
 * Keeps image pointers in a growing array whose slot 0 points to the list's own blank member, so
 * the first image added gets index 1.
 */
#include "qgui2/controls/imagelist.h"

namespace qgui
{
ImageList::ImageList(bool bDeleteImagesWhenDone) : m_bDeleteImagesWhenDone(bDeleteImagesWhenDone)
{
	m_Images.AddToTail(&m_BlankImage);
}

ImageList::~ImageList()
{
	if (m_bDeleteImagesWhenDone)
	{
		// Index 0 is the list's own blank image.
		for (int i = 1; i < m_Images.Count(); ++i)
			delete m_Images[i];
	}
}

int ImageList::AddImage(IImage *pImage)
{
	return m_Images.AddToTail(pImage);
}

void ImageList::SetImageAtIndex(int index, IImage *pImage)
{
	if (index < 0)
		return;
	// With only the blank image stored, index 3 appends nulls at 1, 2 and 3, and the last is then
	// overwritten.
	while (index >= m_Images.Count())
		m_Images.AddToTail(nullptr);
	m_Images[index] = pImage;
}

int ImageList::GetImageCount()
{
	return m_Images.Count();
}

IImage *ImageList::GetImage(int index)
{
	return m_Images[index];
}

bool ImageList::IsValidIndex(int index)
{
	return index >= 0 && index < m_Images.Count();
}
} // namespace qgui

// qgui::ImageList: images addressed by index. Index 0 always holds a blank
// image, so that 0 can mean no image; the list frees the others when it is
// destroyed only if it was asked to.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/blankimage.h"

namespace qgui
{
class IImage;

class ImageList
{
public:
	explicit ImageList(bool bDeleteImagesWhenDone);
	~ImageList();

	ImageList(const ImageList &) = delete;
	ImageList &operator=(const ImageList &) = delete;

	// The new image's index.
	int AddImage(IImage *pImage);
	// Grows the list with empty entries up to the index, then stores the image
	// there; whatever was there before is not freed. A negative index is
	// ignored.
	void SetImageAtIndex(int index, IImage *pImage);
	// Including the blank image at index 0.
	int GetImageCount();
	// No bounds check: test with IsValidIndex first.
	IImage *GetImage(int index);
	bool IsValidIndex(int index);

private:
	BlankImage m_BlankImage;
	CUtlVector<IImage *> m_Images;
	bool m_bDeleteImagesWhenDone;
};
} // namespace qgui

/*
 * Answers both size queries with 0 by 0.
 */
#include "qgui2/controls/blankimage.h"

namespace qgui
{
void BlankImage::GetContentSize(int &wide, int &tall)
{
	wide = 0;
	tall = 0;
}

void BlankImage::GetSize(int &wide, int &tall)
{
	wide = 0;
	tall = 0;
}
} // namespace qgui

// Pixels of a render target read back in the middle of a frame: the frame in
// progress is drawn as recorded so far (CDrawListPainter::PaintFrameInProgress)
// and the rectangle asked for copied out of that picture in an image format:
// RGBA8888 0, ABGR8888 1, RGB888 2, BGR888 3, ARGB8888 11, BGRA8888 12. Each
// read draws a whole picture of the frame so far: a read-back and debugging
// path, not one to take every frame.
#pragma once

#include "engine/render/renderpicture.h"

#include <cstdint>
#include <string>

// The bytes a pixel takes in the image format; 0 for a format pixels are not
// read back in.
int ReadBackPixelBytes(int nImageFormat);

// Copies the rectangle of the picture (x, y from its top-left corner) into
// pDest row after row from the top, in the image format (one pixels are read
// back in); pixels outside the picture are zeros.
void CopyPicturePixels(const CRenderPicture &picture, int x, int y, int nWidth, int nHeight, int nImageFormat,
					   uint8_t *pDest);

// Reads the rectangle of the target ("" the screen) as the frame in progress
// has drawn it so far into pDest. False, writing nothing, for a format pixels
// are not read back in or a rectangle off the target's pixels (a corner
// before 0, a side below 1 or over the largest target's). With no picture to
// read (no GL context, which says so itself in one line; nothing drawn into
// the target yet) the rectangle reads as zeros, the reason said once while
// bWarned is false (a developer warning, setting it).
bool ReadBackFramePixels(const std::string &target, int x, int y, int nWidth, int nHeight, int nImageFormat,
						 uint8_t *pDest, bool &bWarned);

// The screen the client draws on, from the command line's -width W and
// -height H (each 1 to CRenderTarget::MAX_SIDE pixels, default 1024 x 768);
// a value that is not such a number is refused with one line and its default
// holds.
#pragma once

void ScreenSizeOfCommandLine(int &nWidth, int &nHeight);

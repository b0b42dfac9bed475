// Images on a scratch pad: one filled polygon per pixel between four corners.
#include "ostrum1/scratchpad/scratchpad3d.h"

#include <vector>

namespace
{
// The single-precision value of 1 / 255.1 that turns a colour byte into 0..1.
constexpr float BYTE_TO_COLOUR = 0.0039200312f;

// A square of 200 by 200 units in the z = 0 plane, centred on the origin. The order matters to
// PixelCell: corner 1 is the image's top left and corner 2 its top right.
const Vector s_DefaultCorners[4] = {
	Vector(-100.0f, -100.0f, 0.0f),
	Vector(-100.0f, 100.0f, 0.0f),
	Vector(100.0f, 100.0f, 0.0f),
	Vector(100.0f, -100.0f, 0.0f),
};

Vector Lerp(const Vector &a, const Vector &b, float t)
{
	return a + (b - a) * t;
}

// The pixel cell (iColumn, iRow) as top-left, top-right, bottom-right, bottom-left.
// Row 0 runs from corner 1 to corner 2; rows step towards corners 0 and 3.
void PixelCell(const Vector *pCorners, int nWidth, int nHeight, int iColumn, int iRow, Vector cell[4])
{
	// Cuts the left and right image edges at the row's top and bottom, then interpolates across.
	// For a 4 by 2 image on the default corners, column 1 of row 0 spans x -50..0 and y 100..0.
	// The casts matter, as integer division would give 0 for nearly all cells.
	float flTop = static_cast<float>(iRow) / nHeight;
	float flBottom = static_cast<float>(iRow + 1) / nHeight;
	Vector upperLeft = Lerp(pCorners[1], pCorners[0], flTop);
	Vector upperRight = Lerp(pCorners[2], pCorners[3], flTop);
	Vector lowerLeft = Lerp(pCorners[1], pCorners[0], flBottom);
	Vector lowerRight = Lerp(pCorners[2], pCorners[3], flBottom);
	float flLeft = static_cast<float>(iColumn) / nWidth;
	float flRight = static_cast<float>(iColumn + 1) / nWidth;
	cell[0] = Lerp(upperLeft, upperRight, flLeft);
	cell[1] = Lerp(upperLeft, upperRight, flRight);
	cell[2] = Lerp(lowerLeft, lowerRight, flRight);
	cell[3] = Lerp(lowerLeft, lowerRight, flLeft);
}
} // namespace

void CScratchPad3D::DrawGreyImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes,
								  bool bOutlinePixels, bool bOutlineImage, const Vector *pCorners)
{
	int nColourPitch = nWidth * 4;
	// The buffer starts zeroed and the fourth byte of each pixel stays 0, which is harmless
	// because DrawColourImage reads just the first three. A negative height is treated as zero.
	std::vector<uint8_t> colour(static_cast<size_t>(nColourPitch) * (nHeight > 0 ? nHeight : 0));
	for (int y = 0; y < nHeight; ++y)
	{
		for (int x = 0; x < nWidth; ++x)
		{
			uint8_t nGrey = pData[y * nPitchBytes + x];
			uint8_t *pPixel = &colour[y * nColourPitch + x * 4];
			pPixel[0] = pPixel[1] = pPixel[2] = nGrey;
		}
	}
	DrawColourImage(colour.data(), nWidth, nHeight, nColourPitch, bOutlinePixels, bOutlineImage, pCorners);
}

void CScratchPad3D::DrawColourImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes,
									bool bOutlinePixels, bool bOutlineImage, const Vector *pCorners)
{
	if (!pCorners)
		pCorners = s_DefaultCorners;
	// With auto-flush left on, each pixel's polygon would open and write the file separately. It
	// is held off for the whole image, and the caller's setting is restored at the end.
	bool bAutoFlush = m_bAutoFlush;
	m_bAutoFlush = false;

	const Vector white(1.0f, 1.0f, 1.0f);
	// Rounds the pitch down to whole four-byte pixels, so 14 becomes 12. The pitch passed by
	// DrawGreyImage is already a multiple of 4.
	int nRowStep = nPitchBytes & ~3;
	SetRenderState(SCRATCHPAD_RS_FILLED, 1);
	for (int y = 0; y < nHeight; ++y)
	{
		for (int x = 0; x < nWidth; ++x)
		{
			const uint8_t *pPixel = pData + y * nRowStep + x * 4;
			// A byte of 255 becomes about 0.9996, just under full intensity.
			Vector pixelColour(pPixel[0] * BYTE_TO_COLOUR, pPixel[1] * BYTE_TO_COLOUR, pPixel[2] * BYTE_TO_COLOUR);
			Vector cell[4];
			PixelCell(pCorners, nWidth, nHeight, x, y, cell);
			const ScratchPadVertex vertices[4] = {{cell[0], pixelColour}, {cell[1], pixelColour},
												  {cell[2], pixelColour}, {cell[3], pixelColour}};
			DrawPolygon(vertices);
		}
	}

	if (bOutlinePixels)
	{
		// The outlines come in a second pass after all the filled cells, so that no later fill
		// follows them in the file. The state is switched once for the pass rather than per pixel.
		SetRenderState(SCRATCHPAD_RS_FILLED, 0);
		for (int y = 0; y < nHeight; ++y)
		{
			for (int x = 0; x < nWidth; ++x)
			{
				Vector cell[4];
				PixelCell(pCorners, nWidth, nHeight, x, y, cell);
				const ScratchPadVertex vertices[4] = {{cell[0], white}, {cell[1], white}, {cell[2], white},
													  {cell[3], white}};
				DrawPolygon(vertices);
			}
		}
	}

	if (bOutlineImage)
	{
		// Set again here because the pixel outline pass, which also clears it, may have been
		// skipped.
		SetRenderState(SCRATCHPAD_RS_FILLED, 0);
		const ScratchPadVertex vertices[4] = {{pCorners[0], white}, {pCorners[1], white}, {pCorners[2], white},
											  {pCorners[3], white}};
		DrawPolygon(vertices);
	}

	// Restored before the check, so a caller that had auto-flush off keeps the image pending until
	// its own flush.
	m_bAutoFlush = bAutoFlush;
	if (m_bAutoFlush)
		Flush();
}

// A debugging pad that records 3-D drawing commands (points, lines, polygons,
// text, a coordinate mapping, render states) into a file for an outside viewer.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>
#include <span>

// Render-state keys the system uses; others pass through to the viewer.
enum
{
	SCRATCHPAD_RS_FILLED = 0, // 1 fills polygons, 0 draws outlines
	SCRATCHPAD_RS_SHADED = 1  // set to 1 by the arrow drawing
};

struct ScratchPadColour
{
	Vector m_vecColour = Vector(1.0f, 1.0f, 1.0f); // red, green, blue in 0..1
	float m_flAlpha = 1.0f;
};

struct ScratchPadVertex
{
	ScratchPadVertex() = default;
	ScratchPadVertex(const Vector &vecPos, const Vector &vecColour, float flAlpha = 1.0f)
		: m_vecPos(vecPos), m_vecColour(vecColour), m_flAlpha(flAlpha)
	{
	}

	Vector m_vecPos = Vector(0.0f, 0.0f, 0.0f);
	Vector m_vecColour = Vector(1.0f, 1.0f, 1.0f);
	float m_flAlpha = 1.0f;
};

// How a text is shown. The flags and the second vector mean what the viewer
// makes of them.
struct ScratchPadTextParams
{
	Vector m_vecColour = Vector(1.0f, 1.0f, 1.0f);
	float m_flAlpha = 1.0f;
	bool m_bFlagA = true;
	bool m_bFlagB = true;
	Vector m_vecPos = Vector(0.0f, 0.0f, 0.0f);
	bool m_bFlagC = true;
	Vector m_vecSecond = Vector(0.0f, 0.0f, 0.0f);
	bool m_bFlagD = true;
	float m_flLetterSize = 3.0f;
};

class IScratchPad3D
{
public:
	virtual ~IScratchPad3D() = default;

	// Flushes, then destroys the pad.
	virtual void Release() = 0;

	// Maps the input box onto the output box for everything drawn after it.
	virtual void SetCoordinateMapping(const Vector &vecInputMin, const Vector &vecInputMax,
									  const Vector &vecOutputMin, const Vector &vecOutputMax) = 0;
	// With auto-flush on every drawing call goes to the file at once; switching it on flushes.
	virtual void SetAutoFlush(bool bAutoFlush) = 0;

	virtual void DrawPoint(const ScratchPadVertex &vertex, float flPointSize) = 0;
	virtual void DrawLine(const ScratchPadVertex &start, const ScratchPadVertex &end) = 0;
	virtual void DrawPolygon(std::span<const ScratchPadVertex> vertices) = 0;
	// Filled rectangles in the planes of constant x, y and z.
	virtual void DrawRectangleYZ(float flX, const Vector2D &vecMin, const Vector2D &vecMax,
								 const ScratchPadColour &colour) = 0;
	virtual void DrawRectangleXZ(float flY, const Vector2D &vecMin, const Vector2D &vecMax,
								 const ScratchPadColour &colour) = 0;
	virtual void DrawRectangleXY(float flZ, const Vector2D &vecMin, const Vector2D &vecMax,
								 const ScratchPadColour &colour) = 0;
	// The 12 edges of an axis-aligned box as lines.
	virtual void DrawBoxEdges(const Vector &vecMin, const Vector &vecMax, const Vector &vecColour) = 0;
	virtual void DrawText(const char *pszText, const ScratchPadTextParams &params) = 0;
	// Recorded, but never flushes by itself.
	virtual void SetRenderState(uint32_t nKey, uint32_t nValue) = 0;

	// Empties the file and drops the pending commands.
	virtual void Clear() = 0;
	// Appends the pending commands to the file.
	virtual void Flush() = 0;

	// Images as one polygon per pixel between four corners (top-left is corner 1,
	// top-right 2, bottom-left 0, bottom-right 3; null for a square of side 200).
	// Grey images have one byte per pixel, colour images four (red, green, blue, unused).
	virtual void DrawGreyImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes, bool bOutlinePixels,
							   bool bOutlineImage, const Vector *pCorners) = 0;
	virtual void DrawColourImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes,
								 bool bOutlinePixels, bool bOutlineImage, const Vector *pCorners) = 0;
};

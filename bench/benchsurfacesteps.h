// The drawing calls of a UI frame kept as a list and made again: a surface
// that hands every call on to another one and, while it is given a list,
// appends each drawing call to it, and the replay of such a list, for
// benchmarks that set a frame of the UI beside its bare surface calls.
#pragma once

#include "benchforwardingsurface.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/mathlib/color.h"

#include <cstddef>
#include <string>
#include <vector>

namespace benchsurfacesteps
{
// One drawing call a frame made on the surface, kept to be made again.
enum ESurfaceStep
{
	// Setting the draw colour and setting the text colour have two entries each, one per overload,
	// so the replay goes through the same overload as the frame did. Each entry needs an override
	// that appends it and a case in ReplaySurfaceSteps.
	SURFACE_STEP_BEGIN_PANEL_PAINT,
	SURFACE_STEP_END_PANEL_PAINT,
	SURFACE_STEP_FINISH_PANEL_PAINT,
	SURFACE_STEP_SET_ALPHA_MULTIPLIER,
	SURFACE_STEP_SET_COLOR_RGBA,
	SURFACE_STEP_SET_COLOR,
	SURFACE_STEP_FILLED_RECT,
	SURFACE_STEP_OUTLINED_RECT,
	SURFACE_STEP_LINE,
	SURFACE_STEP_POLY_LINE,
	SURFACE_STEP_SET_TEXTURE,
	SURFACE_STEP_TEXTURED_RECT,
	SURFACE_STEP_TEXTURED_SUB_RECT,
	SURFACE_STEP_TEXTURED_POLYGON,
	SURFACE_STEP_SET_TEXT_FONT,
	SURFACE_STEP_SET_TEXT_COLOR_RGBA,
	SURFACE_STEP_SET_TEXT_COLOR,
	SURFACE_STEP_SET_TEXT_POS,
	SURFACE_STEP_PRINT_TEXT,
	SURFACE_STEP_UNICODE_CHAR,
	SURFACE_STEP_CHARACTER_QUAD,
};

// One layout serves every kind of step: a recording override fills just the fields its call needs
// and the rest keep their defaults. Text, points and vertices are copied into containers the step
// owns, because the caller's pointers need not outlive the call.
struct SurfaceStep_t
{
	// Step() overwrites this default as soon as it appends the step.
	ESurfaceStep m_eStep = SURFACE_STEP_END_PANEL_PAINT;
	HPanel m_hPanel = 0;
	HFont m_hFont = 0;
	// Read according to the step: x0, y0, x1, y1 for rectangles and lines, r, g, b, a for colours,
	// x, y for the text position, the texture id in the first slot, or the inset flag there as 0
	// or 1.
	int m_n[4] = {0, 0, 0, 0};
	// The alpha multiplier in the first slot, or s0, t0, s1, t1 for a textured sub-rectangle.
	float m_fl[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	Color m_Color;
	FontDrawType_t m_eDrawType = FONT_DRAW_DEFAULT;
	// The printed text, or a single character for a SURFACE_STEP_UNICODE_CHAR step.
	std::wstring m_Text;
	// Filled together with m_PointsY from one count, so the two have the same length and the
	// replay can take the count from this one.
	std::vector<int> m_PointsX;
	std::vector<int> m_PointsY;
	std::vector<QGuiVertex_t> m_Vertices;
	CharacterQuad_t m_CharacterQuad;
};

// A surface the library and the UI system are bound to: every call goes on
// to the target surface; while a list is given, each drawing call is also
// appended to it.
class CStepRecordingSurface final : public benchforwardingsurface::CBenchForwardingSurface
{
public:
	explicit CStepRecordingSurface(IQGuiSurface &target) : CBenchForwardingSurface(target) {}

	// The list is borrowed, so it must stay alive until another list or null is given. Steps
	// already in it are kept and new ones go after them; a caller who wants one frame alone hands
	// in an empty list.
	void RecordInto(std::vector<SurfaceStep_t> *pSteps) { m_pSteps = pSteps; }

	// As in the other overrides, the step is filled before the call goes on, so the list keeps the
	// order in which calls reached this surface, even if the target were to call back into it.
	void BeginPanelPaint(HPanel panel, bool bUseInsets) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_BEGIN_PANEL_PAINT))
		{
			pStep->m_hPanel = panel;
			pStep->m_n[0] = bUseInsets ? 1 : 0;
		}
		CBenchForwardingSurface::BeginPanelPaint(panel, bUseInsets);
	}
	void EndPanelPaint(HPanel panel) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_END_PANEL_PAINT))
			pStep->m_hPanel = panel;
		CBenchForwardingSurface::EndPanelPaint(panel);
	}
	void FinishPanelPaint(HPanel panel) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_FINISH_PANEL_PAINT))
			pStep->m_hPanel = panel;
		CBenchForwardingSurface::FinishPanelPaint(panel);
	}
	void SetAlphaMultiplier(float flAlpha) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_SET_ALPHA_MULTIPLIER))
			pStep->m_fl[0] = flAlpha;
		CBenchForwardingSurface::SetAlphaMultiplier(flAlpha);
	}

	void DrawSetColor(int r, int g, int b, int a) override
	{
		StepOfFour(SURFACE_STEP_SET_COLOR_RGBA, r, g, b, a);
		CBenchForwardingSurface::DrawSetColor(r, g, b, a);
	}
	void DrawSetColor(Color color) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_SET_COLOR))
			pStep->m_Color = color;
		CBenchForwardingSurface::DrawSetColor(color);
	}
	void DrawFilledRect(int x0, int y0, int x1, int y1) override
	{
		StepOfFour(SURFACE_STEP_FILLED_RECT, x0, y0, x1, y1);
		CBenchForwardingSurface::DrawFilledRect(x0, y0, x1, y1);
	}
	void DrawOutlinedRect(int x0, int y0, int x1, int y1) override
	{
		StepOfFour(SURFACE_STEP_OUTLINED_RECT, x0, y0, x1, y1);
		CBenchForwardingSurface::DrawOutlinedRect(x0, y0, x1, y1);
	}
	void DrawLine(int x0, int y0, int x1, int y1) override
	{
		StepOfFour(SURFACE_STEP_LINE, x0, y0, x1, y1);
		CBenchForwardingSurface::DrawLine(x0, y0, x1, y1);
	}
	void DrawPolyLine(const int *px, const int *py, int nPoints) override
	{
		// The step is appended even when the points are null or the count is not positive; its
		// vectors then stay empty and the replay makes the call with 0 points.
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_POLY_LINE); pStep && px && py && nPoints > 0)
		{
			pStep->m_PointsX.assign(px, px + nPoints);
			pStep->m_PointsY.assign(py, py + nPoints);
		}
		CBenchForwardingSurface::DrawPolyLine(px, py, nPoints);
	}

	void DrawSetTexture(HTextureId id) override
	{
		// The id travels in the first integer slot; the three zeros are padding that the replay
		// does not read.
		StepOfFour(SURFACE_STEP_SET_TEXTURE, id, 0, 0, 0);
		CBenchForwardingSurface::DrawSetTexture(id);
	}
	void DrawTexturedRect(int x0, int y0, int x1, int y1) override
	{
		StepOfFour(SURFACE_STEP_TEXTURED_RECT, x0, y0, x1, y1);
		CBenchForwardingSurface::DrawTexturedRect(x0, y0, x1, y1);
	}
	void DrawTexturedSubRect(int x0, int y0, int x1, int y1, float s0, float t0, float s1, float t1) override
	{
		// The corners go to m_n and the texture coordinates to m_fl: a call with (10, 20, 110, 70,
		// 0, 0, 0.5, 1) is kept as m_n {10, 20, 110, 70} and m_fl {0, 0, 0.5, 1}.
		if (SurfaceStep_t *pStep = StepOfFour(SURFACE_STEP_TEXTURED_SUB_RECT, x0, y0, x1, y1))
		{
			pStep->m_fl[0] = s0;
			pStep->m_fl[1] = t0;
			pStep->m_fl[2] = s1;
			pStep->m_fl[3] = t1;
		}
		CBenchForwardingSurface::DrawTexturedSubRect(x0, y0, x1, y1, s0, t0, s1, t1);
	}
	void DrawTexturedPolygon(int nVertices, const QGuiVertex_t *pVertices) override
	{
		// A null or empty polygon still leaves a step, with no vertices, so the number of calls
		// stays that of the frame.
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_TEXTURED_POLYGON); pStep && pVertices && nVertices > 0)
			pStep->m_Vertices.assign(pVertices, pVertices + nVertices);
		CBenchForwardingSurface::DrawTexturedPolygon(nVertices, pVertices);
	}

	void DrawSetTextFont(HFont font) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_SET_TEXT_FONT))
			pStep->m_hFont = font;
		CBenchForwardingSurface::DrawSetTextFont(font);
	}
	void DrawSetTextColor(int r, int g, int b, int a) override
	{
		StepOfFour(SURFACE_STEP_SET_TEXT_COLOR_RGBA, r, g, b, a);
		CBenchForwardingSurface::DrawSetTextColor(r, g, b, a);
	}
	void DrawSetTextColor(Color color) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_SET_TEXT_COLOR))
			pStep->m_Color = color;
		CBenchForwardingSurface::DrawSetTextColor(color);
	}
	void DrawSetTextPos(int x, int y) override
	{
		StepOfFour(SURFACE_STEP_SET_TEXT_POS, x, y, 0, 0);
		CBenchForwardingSurface::DrawSetTextPos(x, y);
	}
	void DrawPrintText(const wchar_t *pszText, int nLength, FontDrawType_t drawType) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_PRINT_TEXT))
		{
			// Exactly nLength characters are copied, so the text needs no terminator. Null text or
			// a length of 0 or less leaves m_Text empty, which replays as length 0.
			if (pszText && nLength > 0)
				pStep->m_Text.assign(pszText, static_cast<std::size_t>(nLength));
			pStep->m_eDrawType = drawType;
		}
		CBenchForwardingSurface::DrawPrintText(pszText, nLength, drawType);
	}
	void DrawUnicodeChar(wchar_t ch, FontDrawType_t drawType) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_UNICODE_CHAR))
		{
			pStep->m_Text.assign(1, ch);
			pStep->m_eDrawType = drawType;
		}
		CBenchForwardingSurface::DrawUnicodeChar(ch, drawType);
	}
	void DrawCharacterQuad(const CharacterQuad_t &quad) override
	{
		if (SurfaceStep_t *pStep = Step(SURFACE_STEP_CHARACTER_QUAD))
			pStep->m_CharacterQuad = quad;
		CBenchForwardingSurface::DrawCharacterQuad(quad);
	}

private:
	// A new step of the list; null while nothing records.
	SurfaceStep_t *Step(ESurfaceStep eStep)
	{
		if (!m_pSteps)
			return nullptr;
		// The pointer given back is good only until the next step is appended, as growth of the
		// vector may move its elements. The overrides therefore finish with it before they forward
		// the call.
		m_pSteps->emplace_back().m_eStep = eStep;
		return &m_pSteps->back();
	}
	// Appends a step and puts a to d into m_n in that order. The step is handed back, null while
	// nothing records, so that a caller with more to store, such as DrawTexturedSubRect, can go on
	// filling it.
	SurfaceStep_t *StepOfFour(ESurfaceStep eStep, int a, int b, int c, int d)
	{
		SurfaceStep_t *pStep = Step(eStep);
		if (pStep)
		{
			pStep->m_n[0] = a;
			pStep->m_n[1] = b;
			pStep->m_n[2] = c;
			pStep->m_n[3] = d;
		}
		return pStep;
	}

	// Not owned; null means calls are forwarded without being kept.
	std::vector<SurfaceStep_t> *m_pSteps = nullptr;
};

// Makes every step again on the surface, in order.
inline void ReplaySurfaceSteps(const std::vector<SurfaceStep_t> &steps, IQGuiSurface &surface)
{
	// The surface must not be one that is recording into this same list: appending while the loop
	// walks the vector would invalidate its iterators.
	for (const SurfaceStep_t &step : steps)
	{
		const int *n = step.m_n;
		switch (step.m_eStep)
		{
		case SURFACE_STEP_BEGIN_PANEL_PAINT:
			surface.BeginPanelPaint(step.m_hPanel, n[0] != 0);
			break;
		case SURFACE_STEP_END_PANEL_PAINT:
			surface.EndPanelPaint(step.m_hPanel);
			break;
		case SURFACE_STEP_FINISH_PANEL_PAINT:
			surface.FinishPanelPaint(step.m_hPanel);
			break;
		case SURFACE_STEP_SET_ALPHA_MULTIPLIER:
			surface.SetAlphaMultiplier(step.m_fl[0]);
			break;
		case SURFACE_STEP_SET_COLOR_RGBA:
			surface.DrawSetColor(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_SET_COLOR:
			surface.DrawSetColor(step.m_Color);
			break;
		case SURFACE_STEP_FILLED_RECT:
			surface.DrawFilledRect(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_OUTLINED_RECT:
			surface.DrawOutlinedRect(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_LINE:
			surface.DrawLine(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_POLY_LINE:
			// A step recorded without points has size 0 here, so neither array is read for it.
			surface.DrawPolyLine(step.m_PointsX.data(), step.m_PointsY.data(),
								 static_cast<int>(step.m_PointsX.size()));
			break;
		case SURFACE_STEP_SET_TEXTURE:
			surface.DrawSetTexture(n[0]);
			break;
		case SURFACE_STEP_TEXTURED_RECT:
			surface.DrawTexturedRect(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_TEXTURED_SUB_RECT:
			surface.DrawTexturedSubRect(n[0], n[1], n[2], n[3], step.m_fl[0], step.m_fl[1], step.m_fl[2],
										step.m_fl[3]);
			break;
		case SURFACE_STEP_TEXTURED_POLYGON:
			surface.DrawTexturedPolygon(static_cast<int>(step.m_Vertices.size()), step.m_Vertices.data());
			break;
		case SURFACE_STEP_SET_TEXT_FONT:
			surface.DrawSetTextFont(step.m_hFont);
			break;
		case SURFACE_STEP_SET_TEXT_COLOR_RGBA:
			surface.DrawSetTextColor(n[0], n[1], n[2], n[3]);
			break;
		case SURFACE_STEP_SET_TEXT_COLOR:
			surface.DrawSetTextColor(step.m_Color);
			break;
		case SURFACE_STEP_SET_TEXT_POS:
			surface.DrawSetTextPos(n[0], n[1]);
			break;
		case SURFACE_STEP_PRINT_TEXT:
			// The length comes from the stored string, so a null character inside the text does
			// not cut it short.
			surface.DrawPrintText(step.m_Text.c_str(), static_cast<int>(step.m_Text.size()), step.m_eDrawType);
			break;
		case SURFACE_STEP_UNICODE_CHAR:
			// The recorder stores exactly one character, so the space only serves a step built
			// some other way and keeps the index off an empty string.
			surface.DrawUnicodeChar(step.m_Text.empty() ? L' ' : step.m_Text[0], step.m_eDrawType);
			break;
		case SURFACE_STEP_CHARACTER_QUAD:
			surface.DrawCharacterQuad(step.m_CharacterQuad);
			break;
		}
	}
}
} // namespace benchsurfacesteps

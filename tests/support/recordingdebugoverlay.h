// A debug overlay that keeps the colours of the lines and boxes it is asked to draw.
#pragma once

#include "interfaces/iqdebugoverlay.h"

#include <array>
#include <vector>

// Stores the red, green and blue of each line and box in call order, one list per kind, and
// ignores the other drawing calls, so a test can tell what was drawn by colour alone.
class CRecordingDebugOverlay final : public IQDebugOverlay
{
public:
	void AddEntityTextOverlay(int, int, float, int, int, int, int, const char *) override {}
	void AddBoxOverlay(const Vector &, const Vector &, const Vector &, const QAngle &, int r, int g, int b, int,
					   float) override
	{
		// The position and size are not kept, so two boxes of one colour at different places give
		// equal entries.
		m_BoxColours.push_back({r, g, b});
	}
	void AddSweptBoxOverlay(const Vector &, const Vector &, const Vector &, const Vector &, const QAngle &, int, int,
							int, int, float) override
	{
	}
	void AddTriangleOverlay(const Vector &, const Vector &, const Vector &, int, int, int, int, bool, float) override {}
	void AddLineOverlay(const Vector &, const Vector &, int r, int g, int b, bool, float) override
	{
		m_LineColours.push_back({r, g, b});
	}
	void AddTextOverlay(const Vector &, float, const char *) override {}
	void AddScreenTextOverlay(float, float, float, int, int, int, int, const char *) override {}
	void AddGridOverlay(const Vector &) override {}
	// Leaves the recorded colours in place; a test that wants a fresh start has to clear the two
	// vectors itself.
	void ClearAllOverlays() override {}
	int TextOverlayCount() override { return 0; }
	const DebugOverlayText_t *TextOverlay(int) override { return nullptr; }
	bool TextOverlayScreenPosition(const DebugOverlayText_t &, int &, int &) override { return false; }
	void RemoveExpiredTextOverlays() override {}

	std::vector<std::array<int, 3>> m_LineColours;
	std::vector<std::array<int, 3>> m_BoxColours;
};

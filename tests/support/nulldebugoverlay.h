// CNullDebugOverlay: a debug overlay that draws nothing and holds no texts,
// for tests that replace only the calls they watch.
#pragma once

#include "interfaces/iqdebugoverlay.h"

namespace testsupport
{
// Accepts overlay requests and drops them, keeping no state between calls. The queries agree with
// that: the text count is 0 and a text looked up by index is null, so a caller that walks the
// texts by count makes no passes.
class CNullDebugOverlay : public IQDebugOverlay
{
public:
	void AddEntityTextOverlay(int, int, float, int, int, int, int, const char *) override {}
	void AddBoxOverlay(const Vector &, const Vector &, const Vector &, const QAngle &, int, int, int, int,
					   float) override
	{
	}
	void AddSweptBoxOverlay(const Vector &, const Vector &, const Vector &, const Vector &, const QAngle &, int, int,
							int, int, float) override
	{
	}
	void AddTriangleOverlay(const Vector &, const Vector &, const Vector &, int, int, int, int, bool, float) override {}
	void AddLineOverlay(const Vector &, const Vector &, int, int, int, bool, float) override {}
	void AddTextOverlay(const Vector &, float, const char *) override {}
	void AddScreenTextOverlay(float, float, float, int, int, int, int, const char *) override {}
	void AddGridOverlay(const Vector &) override {}
	void ClearAllOverlays() override {}
	int TextOverlayCount() override { return 0; }
	const DebugOverlayText_t *TextOverlay(int) override { return nullptr; }
	// The false result comes with both position references left as the caller had them, so they
	// may be read only after a true result.
	bool TextOverlayScreenPosition(const DebugOverlayText_t &, int &, int &) override { return false; }
	void RemoveExpiredTextOverlays() override {}
};
} // namespace testsupport

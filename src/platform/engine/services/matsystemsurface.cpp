// CMatSystemSurface: the host's "MatSystemSurface003". Nothing is drawn
// headlessly: the drawing calls are recorded, the cursor's visibility kept
// and every character is 8 pixels wide.
#include "engine/services/standincalls.h"
#include "interfaces/imatsystemsurface.h"
#include "ostrum1/interface/interface.h"

namespace
{
constexpr const char *SERVICE = MATSYSTEMSURFACE_INTERFACE_VERSION;
constexpr int CHARACTER_WIDTH = 8;

class CMatSystemSurface final : public IMatSystemSurface
{
public:
	void DrawSetColor(int, int, int, int) override { StandInCalls().Record(SERVICE, "DrawSetColor"); }
	void DrawFilledRect(int, int, int, int) override { StandInCalls().Record(SERVICE, "DrawFilledRect"); }
	void DrawOutlinedRect(int, int, int, int) override { StandInCalls().Record(SERVICE, "DrawOutlinedRect"); }
	void DrawSetTextPos(int, int) override { StandInCalls().Record(SERVICE, "DrawSetTextPos"); }
	void DrawPrintText(const wchar_t *, int) override { StandInCalls().Record(SERVICE, "DrawPrintText"); }
	int GetCharacterWidth(HFont, int) override { return CHARACTER_WIDTH; }
	void SetCursorVisible(bool bVisible) override { m_bCursorVisible = bVisible; }
	bool IsCursorVisible() override { return m_bCursorVisible; }

private:
	bool m_bCursorVisible = false;
};
} // namespace

EXPOSE_SINGLE_INTERFACE(CMatSystemSurface, IMatSystemSurface, MATSYSTEMSURFACE_INTERFACE_VERSION);

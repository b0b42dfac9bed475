// CCenterPrint: the centre-print service behind ICenterPrint and the engine's
// "QCENTERPRINT002"; it owns the one CCenterStringLabel while the panels exist.
#pragma once

#include "cl_dll/hud/panels/icenterprint.h"

class CCenterStringLabel;

class CCenterPrint final : public ICenterPrint
{
public:
	void SetTextColor(int r, int g, int b, int a) override;
	void Print(const char *pszText) override;
	void Print(const wchar_t *pwszText) override;
	void ColorPrint(int r, int g, int b, int a, const char *pszText) override;
	void ColorPrint(int r, int g, int b, int a, const wchar_t *pwszText) override;
	void Clear() override;
	void Create(HPanel parent) override;
	void Destroy() override;

	// Null before Create and after Destroy.
	CCenterStringLabel *GetLabel() const { return m_pLabel; }

private:
	// The text stays for "scr_centertime" seconds from now.
	void RestartShowTime();

	CCenterStringLabel *m_pLabel = nullptr;
};

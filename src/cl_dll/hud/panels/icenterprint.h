// ICenterPrint: the centre-print service, one short text in large letters across
// the middle of the screen for a few seconds. The engine reaches it as
// "QCENTERPRINT002"; the client's panel start-up creates and destroys its label.
#pragma once

#include "interfaces/qguihandles.h"

#define QCENTERPRINT_INTERFACE_VERSION "QCENTERPRINT002"

class ICenterPrint
{
public:
	// Every operation up to Clear does nothing while there is no label.
	virtual void SetTextColor(int r, int g, int b, int a) = 0;
	// White text, shown for "scr_centertime" seconds.
	virtual void Print(const char *pszText) = 0;
	virtual void Print(const wchar_t *pwszText) = 0;
	// The text in the given colour, shown for "scr_centertime" seconds.
	virtual void ColorPrint(int r, int g, int b, int a, const char *pszText) = 0;
	virtual void ColorPrint(int r, int g, int b, int a, const wchar_t *pwszText) = 0;
	// Hides the text at the label's next tick.
	virtual void Clear() = 0;
	// Makes the label under the parent panel, replacing an existing one.
	virtual void Create(HPanel parent) = 0;
	// Detaches the label from its parent and deletes it.
	virtual void Destroy() = 0;

protected:
	~ICenterPrint() = default;
};

// The one static service object of the client library; never null.
extern ICenterPrint *g_pCenterPrint;

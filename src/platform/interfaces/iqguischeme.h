// IQGuiSchemeManager, "QGUI_Scheme010": the UI's schemes. A scheme is a
// key-value file ("resource/ClientScheme.res") loaded under a tag, with
// "Colors" (named colours), "BaseSettings" (control settings naming colours
// or giving them), "Fonts" (named fonts, each a list of faces by screen
// height), "Borders" (named borders) and resource strings. Proportional
// coordinates are in units of a 640x480 screen, scaled by the screen's height.
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"

#define QGUI_SCHEME_INTERFACE_VERSION "QGUI_Scheme010"

// A scheme's border: lines on its four sides drawn around a panel.
class IQGuiBorder
{
public:
	// Around the panel's whole rectangle, in the panel's pixels.
	virtual void Paint(HPanel panel) = 0;
	virtual void Paint(int x0, int y0, int x1, int y1) = 0;
	virtual void GetInset(int &left, int &top, int &right, int &bottom) = 0;
	virtual const char *GetName() = 0;
	// How a panel with this border paints its background: 0 filled, 1 textured box, 2 cornered box.
	virtual int GetPaintBackgroundType() = 0;

protected:
	~IQGuiBorder() = default;
};

// One loaded scheme.
class IQGuiScheme
{
public:
	// The text at a "/"-separated key path of the scheme ("Colors/White"), or
	// for a bare name the "BaseSettings" entry ("FrameTitleBar.Font"); "" when absent.
	virtual const char *GetResourceString(const char *pszKeyPath) = 0;
	// A colour by name: a "BaseSettings" entry ("Button.FgColor"), which may
	// name a "Colors" entry, or a "Colors" entry itself; the default when absent.
	virtual Color GetColor(const char *pszName, Color defaultColor) = 0;
	// The font of that name for the current screen (scaled with the screen
	// when proportional); 0 for an unknown name.
	virtual HFont GetFont(const char *pszName, bool bProportional = false) = 0;
	// The name a font of this scheme was asked by; "" for another font.
	virtual const char *GetFontName(HFont font) = 0;
	// The border of that name; null for an unknown one.
	virtual IQGuiBorder *GetBorder(const char *pszName) = 0;
	virtual const char *GetSchemeName() = 0;
	virtual const char *GetFileName() = 0;

protected:
	~IQGuiScheme() = default;
};

class IQGuiSchemeManager
{
public:
	// Loads a scheme file of the game directory under the tag (a tag already
	// loaded gives its scheme back); 0, with one line, when it cannot be read.
	virtual HScheme LoadSchemeFromFile(const char *pszFileName, const char *pszTag) = 0;
	// Reads every loaded scheme's file again, keeping the handles.
	virtual void ReloadSchemes() = 0;
	// The scheme "ClientScheme" ("resource/ClientScheme.res", loaded at the
	// first request); the first scheme loaded when that file cannot be read.
	virtual HScheme GetDefaultScheme() = 0;
	// The scheme of the tag; 0 when none is loaded.
	virtual HScheme GetScheme(const char *pszTag) = 0;
	// Null for an unknown handle.
	virtual IQGuiScheme *GetIScheme(HScheme scheme) = 0;
	// A texture id for a picture of the game directory's "materials/" tree
	// ("qgui/hud/800corner1"), loaded once; NO_TEXTURE_ID when it cannot be read.
	virtual HTextureId GetImageTexture(const char *pszImageName, bool bHardwareFiltered) = 0;
	// Base units of a 640x480 screen to the screen's pixels, and back.
	virtual int ScaleProportional(int nBaseUnits) = 0;
	virtual int UnscaleProportional(int nPixels) = 0;

protected:
	~IQGuiSchemeManager() = default;
};

/*
 * Collects one text record for each named field the copier describes for an entity and paints the
 * records in columns beside a colour legend. DumpEntity clears the list and runs a field copier
 * over the entity's description map; the copier's callback, DescribeField, reaches the panel
 * through a file-level pointer and appends with AddRecord. Paint draws the stored records while
 * the entity's handle still resolves. The records are copies, so the shown values change only with
 * the next dump. Row and header steps come from the fonts that ApplySchemeSettings loads.
 */
#include "cl_dll/clientframework/prediction/pdumppanel.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/boundinterfaces.h"
#include "platform/qstdlib/strtools.h"

#include <algorithm>
#include <string>

namespace
{
// The copier's callback is a plain function without a context argument, so it finds the panel
// through this pointer.
CPDumpPanel *g_pDumpPanel = nullptr;

constexpr const char *ITEM_FONT = "DefaultVerySmall";
constexpr const char *LABEL_FONT = "DefaultSmall";
constexpr const char *TITLE_FONT = "Trebuchet24";
// Rows start this far down; a column ends this far above the screen's bottom.
constexpr int TOP = 60;
constexpr int BOTTOM_MARGIN = 60;
constexpr int LEGEND_BOTTOM = 80;
constexpr int LEGEND_LINES = 7;

struct Rgb
{
	int r, g, b;
};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb HEADER{0, 255, 100};
constexpr Rgb NETWORKED_CHECKED{180, 180, 225};
constexpr Rgb NETWORKED_UNCHECKED{150, 180, 150};
constexpr Rgb DIFFERS_WITHIN_TOLERANCE{255, 255, 0};
constexpr Rgb DIFFERS_NETWORKED{255, 0, 0};
constexpr Rgb DIFFERS_NOT_NETWORKED{180, 180, 100};

struct LegendLine
{
	const char *m_pszText;
	Rgb m_Colour;
};
// These colours must stay in step with the cases of RecordColour. PaintLegend measures the first
// text to place the whole block.
constexpr LegendLine LEGEND[] = {
	{"Not networked, no differences", WHITE},
	{"Networked, not checked", NETWORKED_UNCHECKED},
	{"Networked, error checked", NETWORKED_CHECKED},
	{"Differs, but within tolerance", DIFFERS_WITHIN_TOLERANCE},
	{"Differs, but not networked", DIFFERS_NOT_NETWORKED},
	{"Differs, networked", DIFFERS_NETWORKED},
};

// A difference outranks everything else, and tolerance outranks networking: a networked field that
// differs within tolerance is yellow, not red. The error-check flag matters only for a networked
// field that does not differ.
Rgb RecordColour(const CPDumpPanel::FieldRecord &record)
{
	if (record.m_bDiffers)
	{
		if (record.m_bWithinTolerance)
			return DIFFERS_WITHIN_TOLERANCE;
		return record.m_bNetworked ? DIFFERS_NETWORKED : DIFFERS_NOT_NETWORKED;
	}
	if (record.m_bNetworked)
		return record.m_bNoErrorCheck ? NETWORKED_UNCHECKED : NETWORKED_CHECKED;
	return WHITE;
}

// The surface draws wide text; the panel's texts are plain bytes.
std::wstring WideText(const char *pszText)
{
	std::wstring text;
	// The cast through unsigned char keeps bytes above 127 positive: 0xE9 becomes 233 where a
	// signed char would widen to a negative value.
	for (const char *p = pszText; *p; ++p)
		text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
	return text;
}

// Font, colour and position are state of the surface, so they are set before the print call that
// uses them.
void DrawText(IQGuiSurface &surface, HFont font, Rgb colour, int x, int y, const char *pszText)
{
	const std::wstring text = WideText(pszText);
	surface.DrawSetTextFont(font);
	surface.DrawSetTextColor(colour.r, colour.g, colour.b, 255);
	surface.DrawSetTextPos(x, y);
	surface.DrawPrintText(text.c_str(), static_cast<int>(text.size()));
}

// The parameter list has to match the copier's callback type, which is why the unused third one
// stays. A field without a name is dropped here because AddRecord formats the name unchecked.
void DescribeField(const char *pszClassName, const char *pszFieldName, const char *, bool bNetworked,
				   bool bNoErrorCheck, bool bDiffers, bool bWithinTolerance, const char *pszValue)
{
	if (g_pDumpPanel && pszFieldName)
		g_pDumpPanel->AddRecord(pszClassName, pszFieldName, bNetworked, bNoErrorCheck, bDiffers, bWithinTolerance,
								pszValue);
}
} // namespace

CPDumpPanel *GetDumpPanel()
{
	return g_pDumpPanel;
}

CPDumpPanel::CPDumpPanel(const char *pszElementName)
	: CHudElement(pszElementName), qgui::Panel(nullptr, "HudPredictionDump")
{
	// The static initialiser runs once, so further panels do not register the class's maps again.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap(GetPanelClassName(), GetPanelBaseClassName());
		qgui::RegisterPanelAnimationMap(GetPanelClassName(), GetPanelBaseClassName());
		return true;
	}();
	(void)s_bRegistered;
	// The panel constructed last receives the records.
	g_pDumpPanel = this;
	if (g_pClientMode)
		SetParent(g_pClientMode->GetViewport());
	SetProportional(false);
}

qgui::PanelMessageMap *CPDumpPanel::GetMessageMap()
{
	// Looked up on the first call and then shared by all panels of the class.
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap(GetPanelClassName());
	return s_pMap;
}

qgui::PanelAnimationMap *CPDumpPanel::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap(GetPanelClassName());
	return s_pMap;
}

CPDumpPanel::~CPDumpPanel()
{
	// Destroying an older panel must not unhook a newer one that has taken the pointer over.
	if (g_pDumpPanel == this)
		g_pDumpPanel = nullptr;
}

void CPDumpPanel::ApplySettings()
{
	SetProportional(false);
}

void CPDumpPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	// Repeated after the base class has applied the scheme, so its settings cannot leave the panel
	// proportional.
	SetProportional(false);
	SetPaintBackgroundEnabled(false);
	// Without a scheme the fonts keep their previous handles, which are 0 at first.
	if (pScheme)
	{
		m_FontSmall = pScheme->GetFont(ITEM_FONT);
		m_FontMedium = pScheme->GetFont(LABEL_FONT);
		m_FontBig = pScheme->GetFont(TITLE_FONT);
	}
}

void CPDumpPanel::AddRecord(const char *pszClassName, const char *pszFieldName, bool bNetworked, bool bNoErrorCheck,
							bool bDiffers, bool bWithinTolerance, const char *pszValue)
{
	// Both strings are copied into 128-byte arrays, so the caller's buffers may be reused after
	// the call and longer text is cut. Field "m_iHealth" with value "100" is stored as "m_iHealth
	// 100".
	FieldRecord record{};
	Q_strncpy(record.m_szClassName, pszClassName ? pszClassName : "", sizeof(record.m_szClassName));
	Q_snprintf(record.m_szText, sizeof(record.m_szText), "%s %s", pszFieldName, pszValue ? pszValue : "");
	record.m_bNetworked = bNetworked;
	record.m_bNoErrorCheck = bNoErrorCheck;
	record.m_bDiffers = bDiffers;
	record.m_bWithinTolerance = bWithinTolerance;
	m_Records.push_back(record);
}

void CPDumpPanel::DumpEntity(C_BaseEntity *pEntity, int commandsAcknowledged)
{
	// Cleared before the null checks below, so a dump that cannot be made leaves an empty list and
	// ShouldDraw returns false.
	m_Records.clear();
	void *pDest = pEntity;
	const void *pSrc = pEntity;
	bool bPacked = false;
	if (pEntity->IsPredicted())
	{
		pDest = pEntity->GetNetworkState();
		// States are indexed from 0: after 3 acknowledged commands, the last one's state is at
		// index 2.
		pSrc = pEntity->GetCommandState(commandsAcknowledged - 1);
		bPacked = true;
		if (!pDest || !pSrc)
			return;
	}
	// Both sides share one layout flag: a predicted entity supplies two packed buffers, any other
	// is read in place on both sides and so compared with itself.
	CPredictedFieldCopier copier(PREDCOPY_ALL, pDest, bPacked, pSrc, bPacked, true, true, false, true,
								 DescribeField);
	copier.TransferData("", -1, pEntity->GetPredictionDescMap());
	m_hDumpEntity = pEntity;
}

void CPDumpPanel::Paint()
{
	// The handle stops resolving once the entity is gone; the records are then dropped so the
	// panel no longer asks to be drawn.
	C_BaseEntity *pEntity = m_hDumpEntity.Get();
	if (!pEntity)
	{
		m_Records.clear();
		return;
	}
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	int screenWide = 0;
	int screenTall = 0;
	pSurface->GetScreenSize(screenWide, screenTall);
	PaintTitle(*pSurface, pEntity);
	PaintRecords(*pSurface, screenWide, screenTall);
	PaintLegend(*pSurface, screenWide, screenTall);
}

void CPDumpPanel::PaintTitle(IQGuiSurface &surface, C_BaseEntity *pEntity) const
{
	const char *pszTypeName = pEntity->GetClientClassName();
	const char *pszMapName = GetClassMap().Lookup(pszTypeName);
	// A missing or empty class map name falls back to the client class name, and the title says
	// so.
	const bool bMapped = pszMapName && pszMapName[0];
	char title[256];
	Q_snprintf(title, sizeof(title), "entity # %i: %s%s%s", pEntity->entindex(), bMapped ? "class " : "",
			   bMapped ? pszMapName : pszTypeName, bMapped ? "" : " (classmap missing)");
	// Subtracting the font's height puts the bottom of the title at 58, just above the first row
	// at 60.
	DrawText(surface, m_FontBig, WHITE, 10, 58 - surface.GetFontTall(m_FontBig), title);
}

void CPDumpPanel::PaintRecords(IQGuiSurface &surface, int screenWide, int screenTall) const
{
	// A screen 1280 wide gives 1280 / 375 = 3 columns; 300 gives 0, raised to 1; 2560 gives 6,
	// lowered to 5.
	const int columns = std::clamp(screenWide / COLUMN_WIDTH, 1, MAX_COLUMNS);
	const int rowStep = surface.GetFontTall(m_FontSmall) - 3;
	const int headerStep = surface.GetFontTall(m_FontMedium) + 1;
	// With a row step of 9 on a screen 720 tall, a column ends once y reaches 720 - 9 - 60 = 651.
	const int columnEnd = screenTall - rowStep - BOTTOM_MARGIN;
	const char *pszHeader = "";
	int column = 0;
	int y = TOP;
	for (const FieldRecord &record : m_Records)
	{
		const int x = FIRST_COLUMN_X + COLUMN_STEP * column;
		// A header is drawn when the class differs from the previous record's, ignoring case. It
		// is not repeated when a class runs on into the next column.
		if (Q_stricmp(record.m_szClassName, pszHeader) != 0)
		{
			pszHeader = record.m_szClassName;
			DrawText(surface, m_FontMedium, HEADER, x - 10, y + 2, pszHeader);
			y += headerStep;
		}
		DrawText(surface, m_FontSmall, RecordColour(record), x, y, record.m_szText);
		y += rowStep;
		if (y >= columnEnd)
		{
			y = TOP;
			// Records that do not fit in the last column are not drawn.
			if (++column >= columns)
				return;
		}
	}
}

void CPDumpPanel::PaintLegend(IQGuiSurface &surface, int screenWide, int screenTall) const
{
	const int rowStep = surface.GetFontTall(m_FontSmall) - 3;
	int firstWide = 0;
	int firstTall = 0;
	surface.GetTextSize(m_FontSmall, WideText(LEGEND[0].m_pszText).c_str(), firstWide, firstTall);
	// The legend starts far enough left for its first text plus 5 pixels: with a text 150 wide on
	// a 1280 screen, x is 1125.
	const int x = screenWide - (firstWide + 5);
	int y = screenTall - LEGEND_BOTTOM - LEGEND_LINES * rowStep;
	for (const LegendLine &line : LEGEND)
	{
		DrawText(surface, m_FontSmall, line.m_Colour, x, y, line.m_pszText);
		y += rowStep;
	}
}

// CPDumpPanel: a debugging HUD element listing every predicted field of one
// entity with its value, coloured by whether the field is networked, checked
// for errors, and whether the server's value differs from the prediction.
// Prediction fills it after each acknowledged packet while "cl_pdump" or
// "cl_pclass" selects an entity; nothing in the client constructs one yet.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/hud/hudelement.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/panel.h"

#include <vector>

class CPDumpPanel : public CHudElement, public qgui::Panel
{
public:
	// One field of the dumped entity.
	struct FieldRecord
	{
		char m_szClassName[128];
		bool m_bNetworked;
		// The field's name, a blank and its value.
		char m_szText[128];
		bool m_bDiffers;
		bool m_bWithinTolerance;
		bool m_bNoErrorCheck;
	};

	// Where the screen's width puts the columns, and how many there are.
	static constexpr int COLUMN_WIDTH = 375;
	static constexpr int COLUMN_STEP = 355;
	static constexpr int FIRST_COLUMN_X = 20;
	static constexpr int MAX_COLUMNS = 5;

	explicit CPDumpPanel(const char *pszElementName);
	~CPDumpPanel() override;

	static const char *GetPanelClassName() { return "CPDumpPanel"; }
	static const char *GetPanelBaseClassName() { return "qgui::Panel"; }

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	bool ShouldDraw() const { return !m_Records.empty(); }
	using qgui::Panel::ApplySettings;
	void ApplySettings();
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

	// Compares what the server sent the entity with what was predicted for the
	// last acknowledged command (an entity that is not predicted with itself)
	// and lists every field.
	void DumpEntity(C_BaseEntity *pEntity, int commandsAcknowledged);
	void Clear() { m_Records.clear(); }
	void AddRecord(const char *pszClassName, const char *pszFieldName, bool bNetworked, bool bNoErrorCheck,
				   bool bDiffers, bool bWithinTolerance, const char *pszValue);

	const std::vector<FieldRecord> &Records() const { return m_Records; }

private:
	void PaintTitle(IQGuiSurface &surface, C_BaseEntity *pEntity) const;
	void PaintRecords(IQGuiSurface &surface, int screenWide, int screenTall) const;
	void PaintLegend(IQGuiSurface &surface, int screenWide, int screenTall) const;

	std::vector<FieldRecord> m_Records;
	CBaseEntityHandle m_hDumpEntity;
	// The fonts of the items ("ItemFont"), the class headers ("LabelFont") and
	// the title ("TitleFont").
	HFont m_FontSmall = 0;
	HFont m_FontMedium = 0;
	HFont m_FontBig = 0;
};

// The one dump panel; null while none exists.
CPDumpPanel *GetDumpPanel();

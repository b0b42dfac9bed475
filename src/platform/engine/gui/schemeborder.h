// CSchemeBorder: a border of a scheme: lines along the four sides of a
// rectangle, the first of a side on its outer edge and each further one a pixel
// further in, each in its own colour and cut short at its two ends by an
// offset; the insets a panel with the border keeps free, and how such a panel
// paints its background.
#pragma once

#include "engine/gui/schemefile.h"
#include "interfaces/iqguischeme.h"

#include <string>
#include <vector>

class CScheme;
class CSchemeManager;

class CSchemeBorder final : public IQGuiBorder
{
public:
	enum Side_t
	{
		SIDE_LEFT = 0,
		SIDE_TOP,
		SIDE_RIGHT,
		SIDE_BOTTOM,
		SIDE_COUNT
	};

	// One line of a side. The start offset cuts the end at the top (left and
	// right sides) or at the left (top and bottom sides), the end offset the other.
	struct Line_t
	{
		Color m_Color;
		int m_nStartOffset = 0;
		int m_nEndOffset = 0;
	};

	static constexpr int MAX_LINES = 64;
	static constexpr int MAX_INSET = 4096;
	static constexpr int MAX_OFFSET = 4096;

	CSchemeBorder(CSchemeManager &manager, std::string name);

	// The border's block in place of what it held, its colours named as the
	// scheme names them; bad entries are skipped with a warning naming the file and line.
	void Load(const SchemeFileKey_t &block, const CScheme &scheme);
	// Back to no lines, no insets and a filled background.
	void Clear();

	void Paint(HPanel panel) override;
	void Paint(int x0, int y0, int x1, int y1) override;
	void GetInset(int &left, int &top, int &right, int &bottom) override;
	const char *GetName() override { return m_strName.c_str(); }
	int GetPaintBackgroundType() override { return m_nBackgroundType; }

	const std::vector<Line_t> &GetLines(Side_t side) const { return m_Lines[side]; }

private:
	// A side's block of numbered lines.
	void LoadSide(Side_t side, const SchemeFileKey_t &block, const CScheme &scheme);

	CSchemeManager &m_Manager;
	std::string m_strName;
	int m_nInset[4] = {0, 0, 0, 0};
	int m_nBackgroundType = 0;
	std::vector<Line_t> m_Lines[SIDE_COUNT];
};

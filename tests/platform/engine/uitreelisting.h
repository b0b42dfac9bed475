// The panel tree the host's "ui_tree" prints, read back: one entry per listed
// panel, in listed order, with its depth below the engine's root.
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace uitreelisting
{
// One line of "ui_tree": the panel's depth below the engine's root and what it prints of it.
struct ListedPanel_t
{
	int m_nDepth = 0;
	std::string m_strName;
	std::string m_strClass;
	int m_nX = 0, m_nY = 0, m_nWide = 0, m_nTall = 0;
	bool m_bVisible = false;
	int m_nZ = 0;
	int m_nAlpha = 0;
	// The panel's own text, from the "text" line below its own; "" for none.
	std::string m_strText;
};

// The text of a "text" line, its escapes (\\, \", \r, \n) undone.
inline std::string UnquotedText(const std::string &quoted)
{
	std::string text;
	for (size_t i = 0; i < quoted.size(); ++i)
	{
		if (quoted[i] != '\\' || i + 1 == quoted.size())
		{
			text += quoted[i];
			continue;
		}
		const char ch = quoted[++i];
		text += ch == 'r' ? '\r' : ch == 'n' ? '\n' : ch;
	}
	return text;
}

inline std::vector<ListedPanel_t> ListedPanels(const std::string &output)
{
	static const std::regex line("^(( )*)panel [0-9]+ \"([^\"]*)\" class ([A-Za-z0-9_:]+) bounds (-?[0-9]+) (-?[0-9]+) "
								 "([0-9]+) ([0-9]+) visible ([01]) popup [01] z (-?[0-9]+) alpha ([0-9]+)$");
	static const std::regex textLine("^( )*text \"(.*)\"$");
	std::vector<ListedPanel_t> panels;
	std::istringstream lines(output);
	std::string text;
	while (std::getline(lines, text))
	{
		std::smatch match;
		if (!panels.empty() && std::regex_match(text, match, textLine))
		{
			panels.back().m_strText = UnquotedText(match.str(2));
			continue;
		}
		if (!std::regex_match(text, match, line))
			continue;
		ListedPanel_t panel;
		panel.m_nDepth = static_cast<int>(match.str(1).size()) / 2;
		panel.m_strName = match.str(3);
		panel.m_strClass = match.str(4);
		panel.m_nX = std::stoi(match.str(5));
		panel.m_nY = std::stoi(match.str(6));
		panel.m_nWide = std::stoi(match.str(7));
		panel.m_nTall = std::stoi(match.str(8));
		panel.m_bVisible = match.str(9) == "1";
		panel.m_nZ = std::stoi(match.str(10));
		panel.m_nAlpha = std::stoi(match.str(11));
		panels.push_back(panel);
	}
	return panels;
}

// The index of the panel the one at that index hangs from; -1 for a root.
inline int ParentOfPanel(const std::vector<ListedPanel_t> &panels, int nPanel)
{
	for (int i = nPanel - 1; i >= 0; --i)
		if (panels[static_cast<size_t>(i)].m_nDepth == panels[static_cast<size_t>(nPanel)].m_nDepth - 1)
			return i;
	return -1;
}

// The index of the first listed panel of that name; -1 for none.
inline int IndexOfPanel(const std::vector<ListedPanel_t> &panels, const std::string &name)
{
	for (size_t i = 0; i < panels.size(); ++i)
		if (panels[i].m_strName == name)
			return static_cast<int>(i);
	return -1;
}
} // namespace uitreelisting

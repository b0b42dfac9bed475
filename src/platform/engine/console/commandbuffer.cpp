/*
 * Keeps waiting console text as a stack of pieces and cuts commands off the top one. AddText
 * extends the bottom piece, InsertText pushes a new top, and DequeueCommand moves the top piece's
 * read offset forward, popping the piece once it is used up. Text inserted while a script is half
 * read therefore runs first, and the script then resumes at its offset.
 */
#include "engine/console/commandbuffer.h"

#include <algorithm>
#include <string_view>

namespace
{
std::string WithNewline(const std::string &text)
{
	if (text.empty() || text.back() == '\n')
		return text;
	return text + '\n';
}

bool IsBlank(std::string_view text)
{
	return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The command at the start of the text, and how much of the text it takes up
// (with its ending, and a comment to the end of the line).
std::string_view NextCommand(std::string_view text, size_t &consumed)
{
	// Quoting starts afresh with each command and a new line ends a command even inside quotes, so
	// an unclosed quote cannot swallow the next line.
	bool quoted = false;
	for (size_t i = 0; i < text.size(); ++i)
	{
		char c = text[i];
		if (c == '"')
			quoted = !quoted;
		if (c == '\n' || (!quoted && c == ';'))
		{
			consumed = i + 1;
			return text.substr(0, i);
		}
		if (!quoted && c == '/' && i + 1 < text.size() && text[i + 1] == '/')
		{
			size_t newline = text.find('\n', i);
			consumed = newline == std::string_view::npos ? text.size() : newline + 1;
			return text.substr(0, i);
		}
	}
	consumed = text.size();
	return text;
}
} // namespace

void CCommandBuffer::AddText(const std::string &text)
{
	if (text.empty())
		return;
	if (m_Pieces.empty())
		m_Pieces.push_back({WithNewline(text)});
	else
		m_Pieces.front().m_Text += WithNewline(text);
}

void CCommandBuffer::InsertText(const std::string &text)
{
	if (!text.empty())
		m_Pieces.push_back({WithNewline(text)});
}

bool CCommandBuffer::IsEmpty() const
{
	return std::all_of(m_Pieces.begin(), m_Pieces.end(), [](const Piece &piece) {
		return IsBlank(std::string_view(piece.m_Text).substr(piece.m_nRead));
	});
}

bool CCommandBuffer::DequeueCommand(std::string &command)
{
	while (!m_Pieces.empty())
	{
		Piece &piece = m_Pieces.back();
		if (piece.m_nRead >= piece.m_Text.size())
		{
			m_Pieces.pop_back();
			continue;
		}
		size_t consumed = 0;
		std::string_view next = NextCommand(std::string_view(piece.m_Text).substr(piece.m_nRead), consumed);
		piece.m_nRead += consumed;
		if (!IsBlank(next))
		{
			// The view points into the piece's own text, so the command is copied out before that
			// text can grow or be popped.
			command.assign(next);
			return true;
		}
	}
	return false;
}

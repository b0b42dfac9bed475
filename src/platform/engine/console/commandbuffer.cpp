#include "engine/console/commandbuffer.h"

namespace
{
std::string WithNewline(const std::string &text)
{
	if (text.empty() || text.back() == '\n')
		return text;
	return text + '\n';
}

bool IsBlank(const std::string &text)
{
	return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
} // namespace

void CCommandBuffer::AddText(const std::string &text)
{
	m_Text += WithNewline(text);
}

void CCommandBuffer::InsertText(const std::string &text)
{
	m_Text.insert(0, WithNewline(text));
}

bool CCommandBuffer::IsEmpty() const
{
	return IsBlank(m_Text);
}

bool CCommandBuffer::DequeueCommand(std::string &command)
{
	while (!m_Text.empty())
	{
		command.clear();
		bool quoted = false;
		size_t i = 0;
		size_t consumed = m_Text.size();
		for (; i < m_Text.size(); ++i)
		{
			char c = m_Text[i];
			if (c == '"')
				quoted = !quoted;
			if (c == '\n' || (!quoted && c == ';'))
			{
				consumed = i + 1;
				break;
			}
			if (!quoted && c == '/' && i + 1 < m_Text.size() && m_Text[i + 1] == '/')
			{
				size_t newline = m_Text.find('\n', i);
				consumed = newline == std::string::npos ? m_Text.size() : newline + 1;
				break;
			}
			command.push_back(c);
		}
		m_Text.erase(0, consumed);
		if (!IsBlank(command))
			return true;
	}
	return false;
}

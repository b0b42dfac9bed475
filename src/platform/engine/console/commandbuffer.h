// CCommandBuffer: console text waiting to run, handed out one command at a time.
// Commands end at a new line or at a ';' outside quotes; "//" starts a comment
// that runs to the end of the line.
#pragma once

#include <string>

class CCommandBuffer
{
public:
	// Adds text after everything waiting.
	void AddText(const std::string &text);
	// Adds text before everything waiting, so it runs next ("exec" uses this).
	void InsertText(const std::string &text);
	// Takes the next non-empty command; false when nothing is left.
	bool DequeueCommand(std::string &command);
	void Clear() { m_Text.clear(); }
	bool IsEmpty() const;

private:
	std::string m_Text;
};

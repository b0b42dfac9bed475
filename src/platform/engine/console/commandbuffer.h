// CCommandBuffer: console text waiting to run, handed out one command at a time.
// Commands end at a new line or at a ';' outside quotes; "//" starts a comment
// that runs to the end of the line. Taking a command costs only its own length,
// so a script runs in time linear in its size.
#pragma once

#include <string>
#include <vector>

class CCommandBuffer
{
public:
	// Adds text after everything waiting.
	void AddText(const std::string &text);
	// Adds text before everything waiting, so it runs next ("exec" uses this).
	void InsertText(const std::string &text);
	// Takes the next non-empty command; false when nothing is left.
	bool DequeueCommand(std::string &command);
	void Clear() { m_Pieces.clear(); }
	bool IsEmpty() const;

private:
	// Text added in one go, each ending with a new line so no command spans two,
	// and how far it has been read.
	struct Piece
	{
		std::string m_Text;
		size_t m_nRead = 0;
	};

	// The piece that runs first is the last one.
	std::vector<Piece> m_Pieces;
};

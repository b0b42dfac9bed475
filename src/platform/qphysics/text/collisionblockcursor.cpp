/*
 * Turns words of a collision text into values, and walks a range of tokens that it refers to but
 * does not own, so the tokens must outlive the cursor. The readers stop at braces, which only
 * ReadBlock steps over as a pair.
 */
#include "qphysics/text/collisionblockcursor.h"

#include <charconv>
#include <cmath>

bool ParseCollisionNumber(const std::string &text, float &out)
{
	const char *pszBegin = text.data();
	const char *pszEnd = pszBegin + text.size();
	// from_chars takes no leading plus sign, so it is skipped here.
	if (pszBegin != pszEnd && *pszBegin == '+')
		++pszBegin;
	auto [pszStop, error] = std::from_chars(pszBegin, pszEnd, out);
	// "12kg" fails because reading stops before the end, yet out may already hold 12; use it only
	// on true.
	return error == std::errc() && pszStop == pszEnd && std::isfinite(out) && std::fabs(out) <= COLLISION_TEXT_MAX_NUMBER;
}

bool ParseCollisionInteger(const std::string &text, int &out)
{
	const char *pszBegin = text.data();
	const char *pszEnd = pszBegin + text.size();
	if (pszBegin != pszEnd && *pszBegin == '+')
		++pszBegin;
	auto [pszStop, error] = std::from_chars(pszBegin, pszEnd, out);
	return error == std::errc() && pszStop == pszEnd;
}

bool ParseCollisionVector(const std::string &text, Vector &out)
{
	size_t pos = 0;
	for (int axis = 0; axis < 3; ++axis)
	{
		while (pos < text.size() && text[pos] == ' ')
			++pos;
		size_t end = text.find(' ', pos);
		if (end == std::string::npos)
			end = text.size();
		if (end == pos || !ParseCollisionNumber(text.substr(pos, end - pos), out[axis]))
			return false;
		pos = end;
	}
	while (pos < text.size() && text[pos] == ' ')
		++pos;
	// Anything left over fails: "1 2 3 " passes, "1 2 3 4" stops at the 4.
	return pos == text.size();
}

CCollisionBlockCursor::CCollisionBlockCursor(const CCollisionTextTokens &tokens, int first, int end)
	: m_pTokens(&tokens), m_nPos(first), m_nEnd(end)
{
}

int CCollisionBlockCursor::Line() const
{
	if (!AtEnd())
		return Peek().m_nLine;
	// At the end the previous token gives the line, so a message about a missing word still points
	// somewhere.
	return m_nPos > 0 ? m_pTokens->Token(m_nPos - 1).m_nLine : 0;
}

bool CCollisionBlockCursor::ReadWord(std::string &out)
{
	if (AtEnd() || Peek().IsBrace())
		return false;
	out = Next().m_Text;
	return true;
}

bool CCollisionBlockCursor::ReadNumber(float &out)
{
	// A word that is no number is consumed all the same; a brace is not.
	return !AtEnd() && !Peek().IsBrace() && ParseCollisionNumber(Next().m_Text, out);
}

bool CCollisionBlockCursor::ReadInteger(int &out)
{
	return !AtEnd() && !Peek().IsBrace() && ParseCollisionInteger(Next().m_Text, out);
}

bool CCollisionBlockCursor::ReadVector(Vector &out)
{
	if (AtEnd() || Peek().IsBrace())
		return false;
	// Peeking leaves the word in place when it is not a whole vector, so the loop below can read
	// it as the first number.
	if (ParseCollisionVector(Peek().m_Text, out))
	{
		++m_nPos;
		return true;
	}
	for (int axis = 0; axis < 3; ++axis)
		if (!ReadNumber(out[axis]))
			return false;
	return true;
}

bool CCollisionBlockCursor::ReadBlock(CCollisionBlockCursor &inner)
{
	if (!NextIsOpen())
		return false;
	const int first = m_nPos + 1;
	int depth = 0;
	// For { a { b } } starting at token 4 the depth returns to 0 at token 9: inner covers tokens 5
	// to 8, and this cursor goes on at 10.
	for (int pos = m_nPos; pos < m_nEnd; ++pos)
	{
		const CollisionToken_t &token = m_pTokens->Token(pos);
		if (token.IsOpen())
			++depth;
		else if (token.IsClose() && --depth == 0)
		{
			inner = CCollisionBlockCursor(*m_pTokens, first, pos);
			m_nPos = pos + 1;
			return true;
		}
	}
	return false;
}

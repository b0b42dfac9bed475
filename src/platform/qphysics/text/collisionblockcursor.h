// Reads the words of one block (or of a block inside it) in order: values as
// words, numbers, integers and vectors, and nested blocks.
#pragma once

#include "qphysics/text/collisiontexttokens.h"

#include "ostrum1/mathlib/vector.h"

#include <string>

// Numbers in collision texts stay within this size (coordinates in inches,
// masses, factors).
constexpr float COLLISION_TEXT_MAX_NUMBER = 1.0e9f;

// A whole word that is a finite number within COLLISION_TEXT_MAX_NUMBER.
bool ParseCollisionNumber(const std::string &text, float &out);
// A whole word that is a decimal integer.
bool ParseCollisionInteger(const std::string &text, int &out);
// One word of three numbers separated by spaces.
bool ParseCollisionVector(const std::string &text, Vector &out);

class CCollisionBlockCursor
{
public:
	// The words [first, end) of the tokens; braces inside are balanced.
	CCollisionBlockCursor(const CCollisionTextTokens &tokens, int first, int end);

	bool AtEnd() const { return m_nPos >= m_nEnd; }
	const CollisionToken_t &Peek() const { return m_pTokens->Token(m_nPos); }
	// The word at the cursor, then moves past it.
	const CollisionToken_t &Next() { return m_pTokens->Token(m_nPos++); }
	// The line of the word at the cursor, or of the last word.
	int Line() const;

	// The next word when it is not a brace.
	bool ReadWord(std::string &out);
	bool ReadNumber(float &out);
	bool ReadInteger(int &out);
	// One word of three numbers, or three words of one number each.
	bool ReadVector(Vector &out);
	// When a nested block follows: a cursor over its words, and this cursor moves past it.
	bool ReadBlock(CCollisionBlockCursor &inner);
	bool NextIsOpen() const { return !AtEnd() && Peek().IsOpen(); }

private:
	const CCollisionTextTokens *m_pTokens;
	int m_nPos;
	int m_nEnd;
};

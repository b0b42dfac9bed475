/*
 * Tracks the names being read in one shared stack and prints them with each error. Pop lowers only
 * the depth and leaves the name in place, while a separate mark keeps the greatest depth since
 * SetFilename. ReportError can therefore also show names of blocks already left.
 */
#include "ostrum1/keyvalues/keyvalueserrorstack.h"

#include "ostrum0/dbg.h"
#include "qstdlib/keyvaluessystem.h"
#include "qstdlib/strtools.h"

#include <string>

KeyValuesErrorStack::KeyValuesErrorStack() : m_nDepth(0), m_nHighestPosition(0), m_pszFilename("")
{
	for (int &entry : m_ErrorStack)
		entry = INVALID_KEY_SYMBOL;
}

KeyValuesErrorStack &GetKeyValuesErrorStack()
{
	static KeyValuesErrorStack s_ErrorStack;
	return s_ErrorStack;
}

void KeyValuesErrorStack::SetFilename(const char *pszFilename)
{
	m_pszFilename = pszFilename ? pszFilename : "";
	m_nHighestPosition = 0;
}

int KeyValuesErrorStack::Push(int symName)
{
	int position = m_nDepth;
	// The 65th push stores nothing but still counts, so its Pop stays matched.
	if (position < MAX_ERROR_STACK)
		m_ErrorStack[position] = symName;
	++m_nDepth;
	if (m_nDepth > m_nHighestPosition)
		m_nHighestPosition = m_nDepth;
	return position;
}

void KeyValuesErrorStack::Pop()
{
	if (m_nDepth > 0)
		--m_nDepth;
}

// With a, b and c stored, depth 2 and highest position 3, the line reads "a, b, (*c*), ".
void KeyValuesErrorStack::ReportError(const char *pszError) const
{
	DevMsg("KeyValues Error: %s in file %s\n", pszError, m_pszFilename);

	std::string line;
	int count = m_nHighestPosition < MAX_ERROR_STACK ? m_nHighestPosition : MAX_ERROR_STACK;
	for (int i = 0; i < count; ++i)
	{
		if (m_ErrorStack[i] == INVALID_KEY_SYMBOL)
			continue;
		const char *pszName = KeyValuesSystem()->GetStringForSymbol(m_ErrorStack[i]);
		// Names at or above the current depth were left by a deeper block.
		if (i < m_nDepth)
			line.append(pszName).append(", ");
		else
			line.append("(*").append(pszName).append("*), ");
	}
	line += '\n';
	DevMsg("%s", line.c_str());
}

// The key-value reader's diagnostic stack: the names of the blocks and keys
// being read, printed with every parse error to say where it happened.
#pragma once

// One per library. Up to 64 names are kept; deeper entries are counted but
// neither stored nor printed.
class KeyValuesErrorStack
{
public:
	static constexpr int MAX_ERROR_STACK = 64;

	KeyValuesErrorStack();

	// Names the file being read and forgets how deep earlier files went.
	void SetFilename(const char *pszFilename);
	const char *GetFilename() const { return m_pszFilename; }

	// Pushes a name symbol (-1 for an empty place) and returns its position.
	int Push(int symName);
	void Pop();
	void Reset(int stackLevel, int symName)
	{
		if (stackLevel >= 0 && stackLevel < MAX_ERROR_STACK)
			m_ErrorStack[stackLevel] = symName;
	}

	// Prints the message, the file and the stack as developer messages.
	void ReportError(const char *pszError) const;

private:
	int m_ErrorStack[MAX_ERROR_STACK];
	int m_nDepth;
	int m_nHighestPosition;
	const char *m_pszFilename;
};

KeyValuesErrorStack &GetKeyValuesErrorStack();

// Pushes one entry for the length of a scope.
class KeyValuesErrorContext
{
public:
	explicit KeyValuesErrorContext(int symName)
		: m_Stack(GetKeyValuesErrorStack()), m_nStackLevel(m_Stack.Push(symName))
	{
	}
	~KeyValuesErrorContext() { m_Stack.Pop(); }
	KeyValuesErrorContext(const KeyValuesErrorContext &) = delete;
	KeyValuesErrorContext &operator=(const KeyValuesErrorContext &) = delete;

	void Reset(int symName) { m_Stack.Reset(m_nStackLevel, symName); }

private:
	KeyValuesErrorStack &m_Stack;
	int m_nStackLevel;
};

// IQStringTable and IQEngineServerStringTable,
// "QEngineServerStringTable001": named tables of strings, each with optional
// bytes of user data, that the engine keeps in step between the server and the
// client. A string keeps its index for the rest of the level.
#pragma once

#define QENGINESERVERSTRINGTABLE_INTERFACE_VERSION "QEngineServerStringTable001"

constexpr int INVALID_STRING_TABLE = -1;
constexpr int INVALID_STRING_INDEX = 0xFFFF;

class IQStringTable
{
public:
	virtual const char *GetTableName() const = 0;
	virtual int GetTableId() const = 0;
	virtual int GetNumStrings() const = 0;
	virtual int GetMaxStrings() const = 0;

	// The string's index, added when new; user data given (a positive length and
	// data) replaces the string's. INVALID_STRING_INDEX for a null string or a
	// full table.
	virtual int AddString(const char *pszString, int nUserDataLength = 0, const void *pUserData = nullptr) = 0;
	// Null outside 0 .. GetNumStrings()-1.
	virtual const char *GetString(int nIndex) const = 0;
	// A length of 0 or less, or null data, removes the user data.
	virtual void SetStringUserData(int nIndex, int nUserDataLength, const void *pUserData) = 0;
	// Null, with length 0, when the string has none.
	virtual const void *GetStringUserData(int nIndex, int *pLength) const = 0;
	// INVALID_STRING_INDEX when the table does not hold the string.
	virtual int FindStringIndex(const char *pszString) const = 0;

protected:
	~IQStringTable() = default;
};

class IQEngineServerStringTable
{
public:
	// Null, with a warning, for a name already taken or a maximum below 1.
	virtual IQStringTable *CreateStringTable(const char *pszTableName, int nMaxEntries) = 0;
	// Tables by name (without regard to case) or by id (0 .. count-1); null when absent.
	virtual IQStringTable *FindTable(const char *pszTableName) const = 0;
	virtual IQStringTable *GetTable(int nTableId) const = 0;
	virtual int GetNumTables() const = 0;

protected:
	~IQEngineServerStringTable() = default;
};

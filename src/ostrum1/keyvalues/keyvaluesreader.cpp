// The key-value text reader: tokens, blocks, "#include" and the typing of values.
#include "ostrum1/keyvalues/keyvalues.h"

#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum1/keyvalues/keyvalueserrorstack.h"
#include "ostrum1/keyvalues/keyvaluestokensize.h"
#include "ostrum1/text/numberconvert.h"
#include "ostrum1/containers/utlvector.h"
#include "qstdlib/keyvaluessystem.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// Deeper blocks are refused rather than read with ever more stack.
constexpr int MAX_BLOCK_NESTING = 256;
// An included file may include others, up to this many levels (this also ends
// a file that includes itself), and one load reads at most so many included
// files in all, so that a few includes per file cannot multiply without end.
constexpr int MAX_INCLUDE_DEPTH = 8;
constexpr int MAX_INCLUDED_FILES = 64;
constexpr int MAX_INCLUDE_PATH = 512;

// The token being read and its length; valid until the next read.
char s_pTokenBuf[KEYVALUES_TOKEN_SIZE];
int s_nTokenLength = 0;
int s_nIncludeDepth = 0;
int s_nIncludedFiles = 0;

void ReportError(const char *pszError)
{
	GetKeyValuesErrorStack().ReportError(pszError);
}

// What each byte can be inside a token: the characters that a quoted or an
// unquoted token simply takes, so that runs of them are copied at once.
class CTokenCharacters
{
public:
	enum
	{
		QUOTED_PLAIN = 0x1,
		UNQUOTED_PLAIN = 0x2,
		BLANK = 0x4
	};

	CTokenCharacters()
	{
		for (int c = 0; c < 256; ++c)
		{
			unsigned char flags = 0;
			if (c != '\0' && c != '"' && c != '\r' && c != '\n' && c != '\\')
				flags |= QUOTED_PLAIN;
			if (c != '"' && c != '{' && c != '}' && c != '/' && c > 0x20 && c < 0x80)
				flags |= UNQUOTED_PLAIN;
			if (c >= 0x01 && c <= 0x20)
				flags |= BLANK;
			m_Flags[c] = flags;
		}
	}

	bool Is(char c, int flag) const { return (m_Flags[static_cast<unsigned char>(c)] & flag) != 0; }

	// Past a run of characters with the flag.
	const char *Skip(const char *p, int flag) const
	{
		while (Is(*p, flag))
			++p;
		return p;
	}

private:
	unsigned char m_Flags[256];
};
const CTokenCharacters s_TokenCharacters;

// Collects a token's characters, keeping the first 1023 and reporting each one dropped.
class CTokenBuilder
{
public:
	void Add(char c) { Append(&c, 1); }
	void Append(const char *pText, int length)
	{
		int room = KEYVALUES_TOKEN_SIZE - 1 - m_nLength;
		int kept = length < room ? length : room;
		memcpy(s_pTokenBuf + m_nLength, pText, static_cast<size_t>(kept));
		m_nLength += kept;
		for (int i = kept; i < length; ++i)
			ReportError(" ReadToken overflow");
	}
	const char *Finish()
	{
		s_pTokenBuf[m_nLength] = '\0';
		s_nTokenLength = m_nLength;
		return s_pTokenBuf;
	}

private:
	int m_nLength = 0;
};

// Most key names of a file repeat ("classname", "origin", ...): the symbols of
// recent names, by their exact text, spare a lookup in the key-values service.
// A text's symbol never changes, so entries stay right for the whole process.
// Each set holds two names and a new name replaces the one used less recently,
// so that names met once (a block named after its entity) pass through without
// pushing out the names every block repeats.
class CNameSymbolCache
{
public:
	// The name's length bytes need not be followed by a zero.
	int Symbol(const char *pName, int length)
	{
		if (length >= MAX_CACHED_NAME)
			return SymbolOfText(pName, length);
		Set &set = m_Sets[Hash(pName, length) % SET_COUNT];
		for (int way = 0; way < WAYS; ++way)
		{
			Entry &entry = set.m_Ways[way];
			if (entry.m_nLength == length && SameText(entry.m_szName, pName, length))
			{
				set.m_nRecent = way;
				return entry.m_Symbol;
			}
		}
		const int way = 1 - set.m_nRecent;
		Entry &entry = set.m_Ways[way];
		entry.m_Symbol = SymbolOfText(pName, length);
		entry.m_nLength = length;
		memcpy(entry.m_szName, pName, static_cast<size_t>(length));
		set.m_nRecent = way;
		return entry.m_Symbol;
	}

private:
	static constexpr int SET_COUNT = 256;
	static constexpr int WAYS = 2;
	static constexpr int MAX_CACHED_NAME = 40;

	static int SymbolOfText(const char *pName, int length)
	{
		char name[KEYVALUES_TOKEN_SIZE];
		memcpy(name, pName, static_cast<size_t>(length));
		name[length] = '\0';
		return KeyValuesSystem()->GetSymbolForString(name);
	}

	// A hash of the name from a few loads of its first and last bytes (the
	// whole of any name up to 16 bytes), without a step per byte.
	static uint64_t Load(const char *p, int bytes)
	{
		uint64_t value = 0;
		memcpy(&value, p, static_cast<size_t>(bytes));
		return value;
	}
	// Names of 4 to 16 bytes compare as two loads each, which may overlap.
	static bool SameText(const char *pszA, const char *pszB, int length)
	{
		if (length >= 8 && length <= 16)
			return Load(pszA, 8) == Load(pszB, 8) && Load(pszA + length - 8, 8) == Load(pszB + length - 8, 8);
		if (length >= 4 && length < 8)
			return Load(pszA, 4) == Load(pszB, 4) && Load(pszA + length - 4, 4) == Load(pszB + length - 4, 4);
		return memcmp(pszA, pszB, static_cast<size_t>(length)) == 0;
	}
	static unsigned int Hash(const char *pszName, int length)
	{
		uint64_t first, last;
		if (length >= 8)
		{
			first = Load(pszName, 8);
			last = Load(pszName + length - 8, 8);
		}
		else if (length >= 4)
		{
			first = Load(pszName, 4);
			last = Load(pszName + length - 4, 4);
		}
		else
		{
			first = length > 0 ? static_cast<unsigned char>(pszName[0]) : 0;
			last = length > 0 ? static_cast<unsigned char>(pszName[length - 1]) |
									static_cast<uint64_t>(static_cast<unsigned char>(pszName[length / 2])) << 8
							  : 0;
		}
		uint64_t hash = (first * 0x9E3779B97F4A7C15ull) ^ (last + static_cast<uint64_t>(length)) * 0xC2B2AE3D27D4EB4Full;
		return static_cast<unsigned int>(hash >> 32);
	}

	struct Entry
	{
		int m_nLength = -1;
		int m_Symbol = INVALID_KEY_SYMBOL;
		char m_szName[MAX_CACHED_NAME];
	};
	struct Set
	{
		Entry m_Ways[WAYS];
		// The way that answered or was filled last.
		int m_nRecent = 0;
	};
	Set m_Sets[SET_COUNT];
};
CNameSymbolCache s_NameSymbols;

// White space as isspace gives it in the C locale (the only one the process
// runs in), without a library call per value.
bool IsBlankCharacter(char c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigitCharacter(char c)
{
	return c >= '0' && c <= '9';
}

// The length of the decimal number (sign, digits, fraction, exponent) at the
// start of the text after leading white space, as strtod reads it; 0 when none.
// Hexadecimal, infinity and NaN forms are not numbers here.
int DecimalNumberLength(const char *pText)
{
	const char *p = pText;
	while (isspace(static_cast<unsigned char>(*p)))
		++p;
	if (*p == '+' || *p == '-')
		++p;
	int digits = 0;
	while (isdigit(static_cast<unsigned char>(*p)))
	{
		++p;
		++digits;
	}
	if (*p == '.')
	{
		++p;
		while (isdigit(static_cast<unsigned char>(*p)))
		{
			++p;
			++digits;
		}
	}
	if (digits == 0)
		return 0;
	if (*p == 'e' || *p == 'E')
	{
		const char *pExponent = p + 1;
		if (*pExponent == '+' || *pExponent == '-')
			++pExponent;
		if (isdigit(static_cast<unsigned char>(*pExponent)))
		{
			while (isdigit(static_cast<unsigned char>(*pExponent)))
				++pExponent;
			p = pExponent;
		}
	}
	return static_cast<int>(p - pText);
}

// The plain forms numbers take in most texts, read without the C library: an
// optional sign, then digits with at most one point among them, nothing else,
// and 15 digits at most. Such a number's digits are exact in a double, and so
// is the power of ten it is divided by, so the one division rounds just as
// strtod rounds the text; strtol gives the same integer. A text that starts
// with no blank and holds a character no number can hold there is TEXT: the C
// library would stop before its end too. Anything else (leading blanks, an
// exponent, more digits) is UNSURE and left to the C library.
enum class PlainNumber
{
	UNSURE,
	TEXT,
	INTEGER,
	DECIMAL
};

constexpr int MAX_PLAIN_DIGITS = 15;
constexpr double POWERS_OF_TEN[MAX_PLAIN_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
														1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

PlainNumber ReadPlainNumber(const char *pText, int length, long &intValue, double &decimalValue)
{
	const char *p = pText;
	const char *pEnd = pText + length;
	const bool negative = p < pEnd && *p == '-';
	if (p < pEnd && (*p == '-' || *p == '+'))
		++p;
	long digitsValue = 0;
	int digits = 0;
	int fractionDigits = 0;
	bool point = false;
	for (; p < pEnd; ++p)
	{
		const unsigned char c = static_cast<unsigned char>(*p);
		if (c >= '0' && c <= '9')
		{
			if (++digits > MAX_PLAIN_DIGITS)
				return PlainNumber::UNSURE;
			digitsValue = digitsValue * 10 + (c - '0');
			fractionDigits += point ? 1 : 0;
		}
		else if (c == '.' && !point)
		{
			point = true;
		}
		else
		{
			const bool exponent = (c == 'e' || c == 'E') && digits > 0;
			return exponent || IsBlankCharacter(pText[0]) ? PlainNumber::UNSURE : PlainNumber::TEXT;
		}
	}
	if (digits == 0)
		return IsBlankCharacter(pText[0]) ? PlainNumber::UNSURE : PlainNumber::TEXT;
	if (!point)
	{
		intValue = negative ? -digitsValue : digitsValue;
		return PlainNumber::INTEGER;
	}
	const double magnitude = static_cast<double>(digitsValue) / POWERS_OF_TEN[fractionDigits];
	decimalValue = negative ? -magnitude : magnitude;
	return PlainNumber::DECIMAL;
}

bool CouldBeNumber(char c)
{
	return IsDigitCharacter(c) || c == '-' || c == '+' || c == '.' || IsBlankCharacter(c);
}

} // namespace

const char *KeyValues::ReadToken(const char **ppBuffer, bool &bWasQuoted, bool bInPlace)
{
	bWasQuoted = false;
	const char *p = *ppBuffer;

	// White space and comments. A read that starts at a "/" starts a comment;
	// after white space a comment needs "//".
	for (;;)
	{
		if (*p != '/')
		{
			p = s_TokenCharacters.Skip(p, CTokenCharacters::BLANK);
			if (*p == '\0')
			{
				*ppBuffer = p;
				return nullptr;
			}
			if (p[0] != '/' || p[1] != '/')
				break;
		}
		while (*p && *p != '\n')
			++p;
		if (*p == '\0')
		{
			*ppBuffer = p;
			return nullptr;
		}
		++p;
	}

	CTokenBuilder token;
	if (*p == '"')
	{
		bWasQuoted = true;
		const char *pRun = ++p;
		p = s_TokenCharacters.Skip(p, CTokenCharacters::QUOTED_PLAIN);
		// A quoted token of plain characters that fits is used where it stands.
		if (bInPlace && *p == '"' && p - pRun < KEYVALUES_TOKEN_SIZE)
		{
			s_nTokenLength = static_cast<int>(p - pRun);
			*ppBuffer = p + 1;
			return pRun;
		}
		for (;;)
		{
			token.Append(pRun, static_cast<int>(p - pRun));

			char c = *p;
			if (c == '\0')
			{
				ReportError("ReadToken unexpected EOF in quoted string");
				*ppBuffer = p;
				return nullptr;
			}
			if (c == '"')
			{
				++p;
				break;
			}
			if (c == '\r' || c == '\n')
			{
				ReportError("unexpected CR/LF in string");
				break;
			}
			// A backslash: an ordinary character unless escapes are on.
			if (m_bHasEscapeSequences)
			{
				char next = p[1];
				switch (next)
				{
				case '\0':
					ReportError("ReadToken unexpected EOF after \\");
					*ppBuffer = p + 1;
					return nullptr;
				case 'n':
					c = '\n';
					break;
				case 't':
					c = '\t';
					break;
				case '"':
				case '\\':
					c = next;
					break;
				default:
					ReportError("ReadToken illegal character after \\");
					c = next;
					break;
				}
				++p;
			}
			token.Add(c);
			++p;
			pRun = p;
			p = s_TokenCharacters.Skip(p, CTokenCharacters::QUOTED_PLAIN);
		}
	}
	else if (*p == '{' || *p == '}')
	{
		token.Add(*p++);
	}
	else
	{
		// Runs to a quote, a brace, a blank, a byte of 0x80 or more, or "//".
		for (;;)
		{
			const char *pRun = p;
			p = s_TokenCharacters.Skip(p, CTokenCharacters::UNQUOTED_PLAIN);
			token.Append(pRun, static_cast<int>(p - pRun));
			if (*p != '/' || p[1] == '/')
				break;
			token.Add(*p++);
		}
	}

	*ppBuffer = p;
	return token.Finish();
}

void KeyValues::SetParsedValue(const char *pText, int length)
{
	if (length > 0 && CouldBeNumber(pText[0]))
	{
		long plainInt = 0;
		double plainDecimal = 0.0;
		switch (ReadPlainNumber(pText, length, plainInt, plainDecimal))
		{
		case PlainNumber::INTEGER:
			m_iValue = ClampToInt(plainInt);
			m_iDataType = TYPE_INT;
			return;
		case PlainNumber::DECIMAL:
			m_flValue = DoubleToFloat(plainDecimal);
			m_iDataType = TYPE_FLOAT;
			return;
		case PlainNumber::TEXT:
			SetStringValue(pText, static_cast<size_t>(length));
			return;
		case PlainNumber::UNSURE:
			break;
		}

		// The C library reads up to a zero: the token may stand inside the text.
		char terminated[KEYVALUES_TOKEN_SIZE];
		memcpy(terminated, pText, static_cast<size_t>(length));
		terminated[length] = '\0';
		char *pIntEnd;
		long intValue = strtol(terminated, &pIntEnd, 10);
		int intLength = static_cast<int>(pIntEnd - terminated);
		int floatLength = DecimalNumberLength(terminated);
		if (floatLength > intLength && floatLength == length)
		{
			m_flValue = DoubleToFloat(strtod(terminated, nullptr));
			m_iDataType = TYPE_FLOAT;
			return;
		}
		if (intLength == length)
		{
			m_iValue = ClampToInt(intValue);
			m_iDataType = TYPE_INT;
			return;
		}
	}
	SetStringValue(pText, static_cast<size_t>(length));
}

bool KeyValues::RecursiveLoadFromBuffer(const char **ppBuffer, int depth)
{
	KeyValuesErrorContext errorKey(GetSymbol());
	KeyValuesErrorContext errorSubKey(INVALID_KEY_SYMBOL);

	KeyValues *pLast = LastChild();
	for (;;)
	{
		bool bWasQuoted;
		const char *pName = ReadToken(ppBuffer, bWasQuoted, true);
		if (!pName)
		{
			ReportError("RecursiveLoadFromBuffer:  got EOF instead of keyname");
			return false;
		}
		if (s_nTokenLength == 0)
		{
			ReportError("RecursiveLoadFromBuffer:  got empty keyname");
			return false;
		}
		if (pName[0] == '}' && !bWasQuoted)
			return true;

		KeyValues *pKey = new KeyValues(nullptr);
		pKey->m_iKeyName = s_NameSymbols.Symbol(pName, s_nTokenLength);
		pKey->m_bHasEscapeSequences = m_bHasEscapeSequences;
		AppendAfter(pLast, pKey);
		pLast = pKey;
		errorSubKey.Reset(pKey->GetSymbol());

		const char *pValue = ReadToken(ppBuffer, bWasQuoted, true);
		if (!pValue)
		{
			ReportError("RecursiveLoadFromBuffer:  got NULL key");
			return true;
		}
		if (pValue[0] == '}' && !bWasQuoted)
		{
			ReportError("RecursiveLoadFromBuffer:  got } in key");
			return true;
		}
		if (pValue[0] == '{' && !bWasQuoted)
		{
			errorSubKey.Reset(INVALID_KEY_SYMBOL);
			if (depth + 1 >= MAX_BLOCK_NESTING)
			{
				ReportError("RecursiveLoadFromBuffer:  blocks nested too deeply");
				return false;
			}
			if (!pKey->RecursiveLoadFromBuffer(ppBuffer, depth + 1))
				return false;
			continue;
		}
		pKey->SetParsedValue(pValue, s_nTokenLength);
	}
}

bool KeyValues::LoadFromBuffer(const char *resourceName, const char *pBuffer, IBaseFileSystem *pFileSystem,
							   const char *pathID)
{
	if (!pBuffer)
		return true;

	// An included file reports under its own name; the including file's name
	// comes back afterwards.
	KeyValuesErrorStack &errorStack = GetKeyValuesErrorStack();
	const char *pszPreviousFile = errorStack.GetFilename();
	if (s_nIncludeDepth == 0)
		s_nIncludedFiles = 0;
	errorStack.SetFilename(resourceName);

	CUtlVector<KeyValues *> includedKeys;
	KeyValues *pPreviousKey = nullptr;
	const char *p = pBuffer;
	for (;;)
	{
		bool bWasQuoted;
		const char *pToken = ReadToken(&p, bWasQuoted);
		if (!pToken || !pToken[0])
			break;

		if (!Q_stricmp(pToken, "#include"))
		{
			pToken = ReadToken(&p, bWasQuoted);
			if (pToken && pToken[0])
				ParseIncludedKeys(resourceName, pToken, pFileSystem, pathID, includedKeys);
			else
				ReportError("#include is NULL ");
			continue;
		}

		KeyValues *pCurrentKey = this;
		if (pPreviousKey)
		{
			// A later block becomes the next peer; peers this node already had follow it.
			pCurrentKey = new KeyValues(nullptr);
			pCurrentKey->m_bHasEscapeSequences = m_bHasEscapeSequences;
			pCurrentKey->m_pPeer = pPreviousKey->m_pPeer;
			pPreviousKey->m_pPeer = pCurrentKey;
		}
		pCurrentKey->Rename(pToken);
		pPreviousKey = pCurrentKey;

		pToken = ReadToken(&p, bWasQuoted);
		if (pToken && pToken[0] == '{' && !bWasQuoted)
		{
			if (!pCurrentKey->RecursiveLoadFromBuffer(&p, 0))
				break;
		}
		else
		{
			ReportError("LoadFromBuffer: missing {");
		}
	}

	KeyValues *pLast = this;
	for (KeyValues *pIncluded : includedKeys)
	{
		while (pLast->m_pPeer)
			pLast = pLast->m_pPeer;
		pLast->m_pPeer = pIncluded;
	}

	errorStack.SetFilename(pszPreviousFile);
	return true;
}

void KeyValues::ParseIncludedKeys(const char *resourceName, const char *includeName, IBaseFileSystem *pFileSystem,
								  const char *pathID, CUtlVector<KeyValues *> &includedKeys)
{
	if (!pFileSystem)
		return;
	if (!Q_StaysInsideDirectory(includeName))
	{
		Warning("KeyValues: #include \"%s\" in %s refused: only files inside the game directory can be included\n",
				includeName, resourceName ? resourceName : "");
		return;
	}
	if (s_nIncludeDepth >= MAX_INCLUDE_DEPTH)
	{
		Warning("KeyValues: #include \"%s\" in %s refused: includes nested more than %d deep\n", includeName,
				resourceName ? resourceName : "", MAX_INCLUDE_DEPTH);
		return;
	}
	if (s_nIncludedFiles >= MAX_INCLUDED_FILES)
	{
		Warning("KeyValues: #include \"%s\" in %s refused: more than %d files included in one load\n", includeName,
				resourceName ? resourceName : "", MAX_INCLUDED_FILES);
		return;
	}
	++s_nIncludedFiles;

	// The included name is relative to the directory of the including file.
	char fullPath[MAX_INCLUDE_PATH];
	Q_strncpy(fullPath, resourceName ? resourceName : "", sizeof(fullPath));
	int length = static_cast<int>(strlen(fullPath));
	while (length > 0 && fullPath[length - 1] != '/' && fullPath[length - 1] != '\\')
		--length;
	fullPath[length] = '\0';
	Q_strncat(fullPath, includeName, sizeof(fullPath));

	KeyValues *pIncluded = new KeyValues(fullPath);
	pIncluded->m_bHasEscapeSequences = m_bHasEscapeSequences;
	++s_nIncludeDepth;
	bool bLoaded = pIncluded->LoadFromFile(pFileSystem, fullPath, pathID);
	--s_nIncludeDepth;
	if (bLoaded)
	{
		includedKeys.AddToTail(pIncluded);
		return;
	}
	DevMsg("KeyValues::ParseIncludedKeys: Couldn't load included keyvalue file %s\n", fullPath);
	pIncluded->Destroy();
}

bool KeyValues::LoadFromFile(IBaseFileSystem *pFileSystem, const char *resourceName, const char *pathID)
{
	if (!pFileSystem || !resourceName)
		return false;
	FileHandle_t file = pFileSystem->Open(resourceName, "rb", pathID);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;

	int64_t size = pFileSystem->Size(file);
	int toRead = size > INT_MAX - 1 ? INT_MAX - 1 : static_cast<int>(size);
	char *pText = static_cast<char *>(ScratchAlloc(static_cast<size_t>(toRead) + 1));
	int bytesRead = pFileSystem->Read(pText, toRead, file);
	pFileSystem->Close(file);
	if (bytesRead < 0 || bytesRead > toRead)
		bytesRead = bytesRead < 0 ? 0 : toRead;
	pText[bytesRead] = '\0';

	bool bResult = LoadFromBuffer(resourceName, pText, pFileSystem, nullptr);
	ScratchFree(pText);
	return bResult;
}

/*
 * Converts text between UTF-8 and wide characters and fills "%s1" and "%name%" placeholders in a
 * format, writing into a caller's buffer whose size is given in bytes. Widening and both fillers
 * write through CWideTextWriter, which ends the text after each character and drops what does not
 * fit; narrowing keeps its own bounds. Inserted values are not searched for placeholders in turn.
 */
#include "engine/gui/localizetext.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/utf8sequence.h"
#include "qstdlib/strtools.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>

namespace localizetextwork
{
// The longest variable name a format may use, in characters.
constexpr std::size_t MAX_VARIABLE_NAME_CHARS = 63;

// Writes wide characters into a buffer of a size in bytes, keeping room for the terminator.
class CWideTextWriter
{
public:
	CWideTextWriter(wchar_t *pBuffer, std::size_t nBufferBytes)
		: m_pBuffer(pBuffer), m_nCapacity(pBuffer ? nBufferBytes / sizeof(wchar_t) : 0)
	{
		if (m_nCapacity > 0)
			m_pBuffer[0] = L'\0';
	}
	// False once the buffer is full (the character is then dropped).
	bool Put(wchar_t c)
	{
		// Adding 1 on the left, rather than taking 1 from the capacity, keeps a capacity of 0 (as
		// for a null buffer) from wrapping. A capacity of 4 takes 3 characters.
		if (m_nWritten + 1 >= m_nCapacity)
			return false;
		m_pBuffer[m_nWritten++] = c;
		m_pBuffer[m_nWritten] = L'\0';
		return true;
	}
	bool PutWide(const wchar_t *pszText)
	{
		for (; pszText && *pszText; ++pszText)
		{
			if (!Put(*pszText))
				return false;
		}
		return true;
	}
	bool PutNarrow(const char *pszText)
	{
		std::string_view text(pszText ? pszText : "");
		while (!text.empty())
		{
			const Utf8Sequence_t sequence = ReadUtf8Sequence(text);
			// A byte that starts no valid sequence is written by its own value and reading goes on
			// at the next byte: 0xE9 alone becomes U+00E9, and the unsigned cast keeps it from
			// turning negative.
			const bool bValid = sequence.m_bValid && sequence.m_CodePoint != 0;
			if (!Put(bValid ? static_cast<wchar_t>(sequence.m_CodePoint)
							: static_cast<wchar_t>(static_cast<unsigned char>(text[0]))))
				return false;
			text.remove_prefix(bValid ? sequence.m_nBytes : 1);
		}
		return true;
	}
	bool Full() const { return m_nWritten + 1 >= m_nCapacity; }
	int Written() const { return static_cast<int>(m_nWritten); }

private:
	wchar_t *m_pBuffer;
	std::size_t m_nCapacity;
	std::size_t m_nWritten = 0;
};

bool IsVariableNameChar(wchar_t c)
{
	return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// The value of the variables' key of that name (compared without case), written out.
void PutVariable(CWideTextWriter &writer, KeyValues *pVariables, const char *pszName)
{
	// The first key of that name wins; with none, nothing is written and the placeholder vanishes.
	KeyValues *pKey = pVariables->GetFirstSubKey();
	while (pKey && Q_stricmp(pKey->GetName(), pszName) != 0)
		pKey = pKey->GetNextKey();
	if (!pKey)
		return;
	wchar_t szNumber[64];
	switch (pKey->GetValueType())
	{
	case KeyValues::TYPE_WSTRING:
		writer.PutWide(pKey->GetWideString());
		break;
	case KeyValues::TYPE_STRING:
		writer.PutNarrow(pKey->GetString());
		break;
	case KeyValues::TYPE_INT:
		std::swprintf(szNumber, std::size(szNumber), L"%d", pKey->GetInt());
		writer.PutWide(szNumber);
		break;
	case KeyValues::TYPE_FLOAT:
		// "%g" keeps six significant digits: 1234567 comes out as "1.23457e+06".
		std::swprintf(szNumber, std::size(szNumber), L"%g", static_cast<double>(pKey->GetFloat()));
		writer.PutWide(szNumber);
		break;
	default:
		break;
	}
}
} // namespace localizetextwork

int WidenLocalizeText(const char *pszNarrow, wchar_t *pszWide, std::size_t nBufferBytes)
{
	localizetextwork::CWideTextWriter writer(pszWide, nBufferBytes);
	writer.PutNarrow(pszNarrow);
	return writer.Written();
}

int NarrowLocalizeText(const wchar_t *pszWide, char *pszNarrow, std::size_t nBufferBytes)
{
	if (!pszNarrow || nBufferBytes == 0)
		return 0;
	std::size_t nWritten = 0;
	for (const wchar_t *p = pszWide ? pszWide : L""; *p; ++p)
	{
		auto codePoint = static_cast<char32_t>(*p);
		// Each wide character is taken as a whole code point, so even paired surrogates become
		// '?'.
		if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
			codePoint = U'?';
		char encoded[4];
		std::size_t nLength = 1;
		if (codePoint < 0x80)
			encoded[0] = static_cast<char>(codePoint);
		else if (codePoint < 0x800)
		{
			nLength = 2;
			encoded[0] = static_cast<char>(0xC0 | (codePoint >> 6));
		}
		else if (codePoint < 0x10000)
		{
			nLength = 3;
			encoded[0] = static_cast<char>(0xE0 | (codePoint >> 12));
		}
		else
		{
			nLength = 4;
			encoded[0] = static_cast<char>(0xF0 | (codePoint >> 18));
		}
		// Each following byte takes the next 6 bits from the top down: U+20AC gets the lead byte
		// 0xE2, then 0x82 and 0xAC.
		for (std::size_t i = 1; i < nLength; ++i)
			encoded[i] = static_cast<char>(0x80 | ((codePoint >> (6 * (nLength - 1 - i))) & 0x3F));
		// A character goes in whole or not at all, with a byte left for the terminator: in a
		// buffer of 4 bytes, "a" then U+20AC needs 1 + 3 + 1 = 5, so only "a" is kept.
		if (nWritten + nLength + 1 > nBufferBytes)
			break;
		std::memcpy(pszNarrow + nWritten, encoded, nLength);
		nWritten += nLength;
	}
	pszNarrow[nWritten] = '\0';
	return static_cast<int>(nWritten);
}

void FillLocalizeArguments(wchar_t *pszOutput, std::size_t nBufferBytes, const wchar_t *pszFormat, int nArguments,
						   const wchar_t *const *ppArguments)
{
	localizetextwork::CWideTextWriter writer(pszOutput, nBufferBytes);
	if (nArguments < 0 || !ppArguments)
		nArguments = 0;
	if (nArguments > MAX_LOCALIZE_FORMAT_ARGUMENTS)
		nArguments = MAX_LOCALIZE_FORMAT_ARGUMENTS;
	for (const wchar_t *p = pszFormat ? pszFormat : L""; *p && !writer.Full();)
	{
		// One digit is read, so "%s12" is the first argument followed by "2". The tests run left
		// to right and stop at the terminator, so nothing past the format's end is read.
		if (p[0] == L'%' && p[1] == L's' && p[2] >= L'1' && p[2] < L'1' + MAX_LOCALIZE_FORMAT_ARGUMENTS)
		{
			const int index = static_cast<int>(p[2] - L'1');
			// A placeholder without an argument is dropped from the output.
			if (index < nArguments)
				writer.PutWide(ppArguments[index]);
			p += 3;
			continue;
		}
		writer.Put(*p++);
	}
}

void FillLocalizeVariables(wchar_t *pszOutput, std::size_t nBufferBytes, const wchar_t *pszFormat,
						   KeyValues *pVariables)
{
	localizetextwork::CWideTextWriter writer(pszOutput, nBufferBytes);
	for (const wchar_t *p = pszFormat ? pszFormat : L""; *p && !writer.Full();)
	{
		if (*p == L'%' && pVariables)
		{
			std::size_t nLength = 0;
			while (localizetextwork::IsVariableNameChar(p[1 + nLength]))
				++nLength;
			// Anything else is copied as it stands: in "100% of %count%" the first '%' has no name
			// after it and is copied, while "%count%" is replaced.
			if (nLength > 0 && nLength <= localizetextwork::MAX_VARIABLE_NAME_CHARS && p[1 + nLength] == L'%')
			{
				char szName[localizetextwork::MAX_VARIABLE_NAME_CHARS + 1];
				for (std::size_t i = 0; i < nLength; ++i)
					szName[i] = static_cast<char>(p[1 + i]);
				szName[nLength] = '\0';
				localizetextwork::PutVariable(writer, pVariables, szName);
				p += nLength + 2;
				continue;
			}
		}
		writer.Put(*p++);
	}
}

// The key-value text writer: every key on its own line, names and values
// quoted and escaped so that the text reads back as the same tree.
#include "ostrum1/keyvalues/keyvalues.h"

#include "ostrum0/dbg.h"
#include "ostrum0/memalloc.h"
#include "ostrum1/text/unicodeconvert.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "qstdlib/strtools.h"

#include <cstring>

namespace
{
// Where the text goes: a file of the file system, a byte buffer, or both.
struct CTextTarget
{
	IBaseFileSystem *m_pFileSystem;
	FileHandle_t m_File;
	CUtlStreamBuffer *m_pBuffer;

	void Write(const char *pText, int length) const
	{
		if (length <= 0)
			return;
		if (m_pFileSystem && m_File != FILESYSTEM_INVALID_HANDLE)
			m_pFileSystem->Write(pText, length, m_File);
		if (m_pBuffer)
			m_pBuffer->Write(pText, length);
	}
	void Write(const char *pText) const { Write(pText, static_cast<int>(strlen(pText))); }
	void Indent(int indentLevel) const
	{
		static const char s_Tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
		for (int remaining = indentLevel; remaining > 0; remaining -= 16)
			Write(s_Tabs, remaining < 16 ? remaining : 16);
	}
};

// Writes the text inside its quotes. With escapes a double quote, a backslash
// and a line feed are written as \", \\ and \n; without them the reader has no
// way to take a double quote or a line break inside quotes. Returns false when
// characters had to be left out for that reason (a carriage return never reads back).
bool WriteEscaped(const CTextTarget &target, const char *pText, bool bEscapes)
{
	bool bComplete = true;
	const char *pRun = pText;
	for (const char *p = pText;; ++p)
	{
		char c = *p;
		bool bPlain = c != '\0' && c != '"' && c != '\r' && c != '\n' && !(c == '\\' && bEscapes);
		if (bPlain)
			continue;
		target.Write(pRun, static_cast<int>(p - pRun));
		pRun = p + 1;
		if (c == '\0')
			return bComplete;
		if (bEscapes && c == '"')
			target.Write("\\\"", 2);
		else if (bEscapes && c == '\\')
			target.Write("\\\\", 2);
		else if (bEscapes && c == '\n')
			target.Write("\\n", 2);
		else
			bComplete = false;
	}
}

void WarnIncomplete(const char *pszName)
{
	Warning("KeyValues::RecursiveSaveToFile: \"%s\" holds characters that cannot be read back; they are left out.\n",
			pszName);
}
} // namespace

// The whole text is written in the escape mode of the node saved, as the reader
// reads a whole file in one mode.
void KeyValues::RecursiveSaveToFile(IBaseFileSystem *pFileSystem, FileHandle_t file, CUtlStreamBuffer *pBuffer,
									int indentLevel, bool bEscapes)
{
	CTextTarget target = {pFileSystem, file, pBuffer};
	if (indentLevel == 0 && !m_pSub && m_iDataType != TYPE_NONE)
		Warning("KeyValues::RecursiveSaveToFile: the value of \"%s\" is not written; only its block is.\n", GetName());
	if (indentLevel == 0 && !GetName()[0])
		Warning("KeyValues::RecursiveSaveToFile: a block without a name is written but does not read back.\n");

	target.Indent(indentLevel);
	target.Write("\"");
	if (!WriteEscaped(target, GetName(), bEscapes))
		WarnIncomplete(GetName());
	target.Write("\"\n");
	target.Indent(indentLevel);
	target.Write("{\n");

	for (KeyValues *pKey = m_pSub; pKey; pKey = pKey->m_pPeer)
	{
		// A key without a name would end the parse when read back.
		if (!pKey->GetName()[0])
		{
			Warning("KeyValues::RecursiveSaveToFile: a key without a name in \"%s\" is not written.\n", GetName());
			continue;
		}
		if (pKey->m_pSub || pKey->m_iDataType == TYPE_NONE)
			pKey->RecursiveSaveToFile(pFileSystem, file, pBuffer, indentLevel + 1, bEscapes);
		else
			pKey->WriteValueKey(pFileSystem, file, pBuffer, indentLevel + 1, bEscapes);
	}

	target.Indent(indentLevel);
	target.Write("}\n");
}

void KeyValues::WriteValueKey(IBaseFileSystem *pFileSystem, FileHandle_t file, CUtlStreamBuffer *pBuffer,
							  int indentLevel, bool bEscapes)
{
	CTextTarget target = {pFileSystem, file, pBuffer};
	char number[64];
	char *pConverted = nullptr;
	const char *pValue;
	switch (m_iDataType)
	{
	case TYPE_STRING:
		pValue = m_sValue ? m_sValue : "";
		break;
	case TYPE_INT:
		Q_snprintf(number, sizeof(number), "%d", m_iValue);
		pValue = number;
		break;
	case TYPE_FLOAT:
		Q_snprintf(number, sizeof(number), "%f", m_flValue);
		pValue = number;
		break;
	case TYPE_COLOR:
		// Reads back as a string that GetColor turns into the same colour.
		Q_snprintf(number, sizeof(number), "%d %d %d %d", m_Color[0], m_Color[1], m_Color[2], m_Color[3]);
		pValue = number;
		break;
	case TYPE_WSTRING:
	{
		int size = WideToUtf8Size(m_wsValue);
		pConverted = static_cast<char *>(MemAlloc_Alloc(static_cast<size_t>(size)));
		WideToUtf8(m_wsValue, pConverted, size);
		pValue = pConverted;
		break;
	}
	default:
		Warning("KeyValues::RecursiveSaveToFile: pointer key \"%s\" cannot be written; it is left out.\n", GetName());
		return;
	}

	target.Indent(indentLevel);
	target.Write("\"");
	bool bComplete = WriteEscaped(target, GetName(), bEscapes);
	target.Write("\"\t\t\"");
	bComplete = WriteEscaped(target, pValue, bEscapes) && bComplete;
	target.Write("\"\n");
	if (!bComplete)
		WarnIncomplete(GetName());
	MemAlloc_Free(pConverted);
}

bool KeyValues::SaveToFile(IBaseFileSystem *pFileSystem, const char *resourceName, const char *pathID)
{
	FileHandle_t file = pFileSystem ? pFileSystem->Open(resourceName, "wb", pathID) : FILESYSTEM_INVALID_HANDLE;
	if (file == FILESYSTEM_INVALID_HANDLE)
	{
		DevMsg("KeyValues::SaveToFile: couldn't open file \"%s\" in path \"%s\".\n",
			   resourceName ? resourceName : "NULL", pathID ? pathID : "NULL");
		return false;
	}
	RecursiveSaveToFile(pFileSystem, file, nullptr, 0, m_bHasEscapeSequences);
	pFileSystem->Close(file);
	return true;
}

void KeyValues::SaveToBuffer(CUtlStreamBuffer &buffer, int indentLevel)
{
	RecursiveSaveToFile(nullptr, FILESYSTEM_INVALID_HANDLE, &buffer, indentLevel, m_bHasEscapeSequences);
}

/*
 * Stores a tree of named keys, where m_pSub leads to a node's first child and m_pPeer to its next
 * sibling. Names are held as symbols of the key-values service, so a search compares integers, and
 * nodes and texts are allocated there too. Getters and setters reach their key through FindKey,
 * which walks a slash-separated path, falls back on m_pChain and, for setters, creates what is
 * missing. GetString and GetWideString store their conversions, so a read can change a key's type.
 * Deleting a node also deletes the peers after it, so a single node must be unlinked first.
 */
#include "ostrum1/keyvalues/keyvalues.h"

#include "ostrum0/dbg.h"
#include "ostrum1/text/numberconvert.h"
#include "ostrum1/text/unicodeconvert.h"
#include "qstdlib/keyvaluessystem.h"
#include "qstdlib/strtools.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace
{
// The key-values service, asked once: nodes and texts come and go by the million.
IKeyValuesSystem &System()
{
	static IKeyValuesSystem &s_System = *KeyValuesSystem();
	return s_System;
}

// Conversion buffers of the converting getters.
constexpr int NUMBER_TEXT_SIZE = 64;
constexpr int CONVERTED_TEXT_SIZE = 512;
constexpr int COPY_NUMBER_TEXT_SIZE = 256;

// Value texts come from the key-values service like the nodes: most are small,
// and its pooled blocks make reading and freeing large trees cheap.
void *AllocText(size_t size)
{
	return System().AllocKeyValuesMemory(static_cast<int>(size));
}

// The key-values service counts sizes in an int: a text whose copy would not fit
// is refused (kept empty) with a warning instead of being cut to a wrapped size.
bool FitsTextAllocation(size_t size)
{
	if (size <= static_cast<size_t>(INT_MAX))
		return true;
	Warning("KeyValues: a text of %zu bytes is too long to keep; it is left empty\n", size);
	return false;
}

void FreeText(void *pText)
{
	if (pText)
		System().FreeKeyValuesMemory(pText);
}

char *CopyText(const char *pText, size_t length)
{
	// The terminator counts toward the limit: 2147483646 characters just fit, and one more falls
	// back to the empty text.
	if (!FitsTextAllocation(length + 1))
		length = 0;
	char *pCopy = static_cast<char *>(AllocText(length + 1));
	memcpy(pCopy, pText, length);
	pCopy[length] = '\0';
	return pCopy;
}

char *CopyText(const char *pText)
{
	return pText ? CopyText(pText, strlen(pText)) : CopyText("", 0);
}

wchar_t *CopyWideText(const wchar_t *pText)
{
	if (!pText)
		pText = L"";
	// The size is in bytes and includes the terminator, so the one memcpy copies both: with a
	// four-byte wchar_t, "abc" takes (3 + 1) * 4 = 16.
	size_t size = (wcslen(pText) + 1) * sizeof(wchar_t);
	if (!FitsTextAllocation(size))
	{
		pText = L"";
		size = sizeof(wchar_t);
	}
	wchar_t *pCopy = static_cast<wchar_t *>(AllocText(size));
	memcpy(pCopy, pText, size);
	return pCopy;
}

// Narrow "%d"/"%f" text widened character by character (it is plain ASCII).
void WidenAscii(const char *pText, wchar_t *pOut, int outChars)
{
	int i = 0;
	for (; pText[i] && i < outChars - 1; ++i)
		pOut[i] = static_cast<wchar_t>(static_cast<unsigned char>(pText[i]));
	pOut[i] = L'\0';
}
} // namespace

void *KeyValues::operator new(size_t size)
{
	return System().AllocKeyValuesMemory(static_cast<int>(size));
}

void KeyValues::operator delete(void *pMem)
{
	System().FreeKeyValuesMemory(pMem);
}

KeyValues::KeyValues(const char *setName)
{
	ClearFields();
	Rename(setName);
}

KeyValues::KeyValues(const char *setName, const char *firstKey, const char *firstValue) : KeyValues(setName)
{
	SetString(firstKey, firstValue);
}

KeyValues::KeyValues(const char *setName, const char *firstKey, const wchar_t *firstValue) : KeyValues(setName)
{
	SetWideString(firstKey, firstValue);
}

KeyValues::KeyValues(const char *setName, const char *firstKey, int firstValue) : KeyValues(setName)
{
	SetInt(firstKey, firstValue);
}

KeyValues::KeyValues(const char *setName, const char *firstKey, const char *firstValue, const char *secondKey,
					 const char *secondValue)
	: KeyValues(setName)
{
	SetString(firstKey, firstValue);
	SetString(secondKey, secondValue);
}

KeyValues::KeyValues(const char *setName, const char *firstKey, int firstValue, const char *secondKey,
					 int secondValue)
	: KeyValues(setName)
{
	SetInt(firstKey, firstValue);
	SetInt(secondKey, secondValue);
}

KeyValues::~KeyValues()
{
	FreeAll();
}

// Only overwrites the fields and frees nothing, so it suits a new node or one that FreeAll has
// just emptied.
void KeyValues::ClearFields()
{
	m_iKeyName = INVALID_KEY_SYMBOL;
	m_sValue = nullptr;
	m_wsValue = nullptr;
	m_pValue = nullptr;
	m_iDataType = TYPE_NONE;
	m_pPeer = nullptr;
	m_pSub = nullptr;
	m_pChain = nullptr;
	m_bHasEscapeSequences = false;
}

void KeyValues::Destroy()
{
	// The node must have come from new. If it is still linked under a parent, UnlinkChild has to
	// come first, or the parent keeps a dangling pointer and the following siblings are deleted
	// too.
	delete this;
}

void KeyValues::FreeValueTexts()
{
	FreeText(m_sValue);
	m_sValue = nullptr;
	FreeText(m_wsValue);
	m_wsValue = nullptr;
}

// Frees children and peers by walking their chains, so only the depth of the
// tree, not the length of a list, costs stack.
void KeyValues::FreeAll()
{
	for (KeyValues *pChild = m_pSub; pChild;)
	{
		// The link is saved and cut before the delete; otherwise the child's own FreeAll would
		// delete its following siblings, including the one this loop visits next.
		KeyValues *pNext = pChild->m_pPeer;
		pChild->m_pPeer = nullptr;
		delete pChild;
		pChild = pNext;
	}
	// The test against this ends the walk when the peers form a ring. m_pChain is not freed, since
	// a node does not own the tree it falls back on.
	for (KeyValues *pPeer = m_pPeer; pPeer && pPeer != this;)
	{
		KeyValues *pNext = pPeer->m_pPeer;
		pPeer->m_pPeer = nullptr;
		delete pPeer;
		pPeer = pNext;
	}
	FreeValueTexts();
}

const char *KeyValues::GetName() const
{
	return KeyValuesSystem()->GetStringForSymbol(m_iKeyName);
}

void KeyValues::Rename(const char *setName)
{
	m_iKeyName = setName ? KeyValuesSystem()->GetSymbolForString(setName) : INVALID_KEY_SYMBOL;
}

KeyValues *KeyValues::GetFirstBlock() const
{
	// TYPE_NONE marks a block, so a key with neither a value nor children is found here too.
	KeyValues *pKey = m_pSub;
	while (pKey && pKey->m_iDataType != TYPE_NONE)
		pKey = pKey->m_pPeer;
	return pKey;
}

KeyValues *KeyValues::GetNextBlock() const
{
	KeyValues *pKey = m_pPeer;
	while (pKey && pKey->m_iDataType != TYPE_NONE)
		pKey = pKey->m_pPeer;
	return pKey;
}

KeyValues *KeyValues::GetFirstValueKey() const
{
	KeyValues *pKey = m_pSub;
	while (pKey && pKey->m_iDataType == TYPE_NONE)
		pKey = pKey->m_pPeer;
	return pKey;
}

KeyValues *KeyValues::GetNextValueKey() const
{
	KeyValues *pKey = m_pPeer;
	while (pKey && pKey->m_iDataType == TYPE_NONE)
		pKey = pKey->m_pPeer;
	return pKey;
}

KeyValues *KeyValues::FindChild(int symbol) const
{
	// Siblings may share a name, because AppendChild does not look for an existing one; the first
	// in list order wins.
	for (KeyValues *pKey = m_pSub; pKey; pKey = pKey->m_pPeer)
	{
		if (pKey->m_iKeyName == symbol)
			return pKey;
	}
	return nullptr;
}

KeyValues *KeyValues::FindChildBySymbol(int symbol) const
{
	return FindChild(symbol);
}

KeyValues *KeyValues::LastChild() const
{
	KeyValues *pLast = m_pSub;
	while (pLast && pLast->m_pPeer)
		pLast = pLast->m_pPeer;
	return pLast;
}

void KeyValues::AppendAfter(KeyValues *pLast, KeyValues *pChild)
{
	// pLast must be the final child, or null for an empty list: its peer link is overwritten, and
	// any node behind it would be lost.
	if (pLast)
		pLast->m_pPeer = pChild;
	else
		m_pSub = pChild;
}

void KeyValues::UnlinkChild(KeyValues *pChild)
{
	KeyValues *pPrevious = nullptr;
	for (KeyValues *pKey = m_pSub; pKey; pPrevious = pKey, pKey = pKey->m_pPeer)
	{
		if (pKey != pChild)
			continue;
		if (pPrevious)
			pPrevious->m_pPeer = pKey->m_pPeer;
		else
			m_pSub = pKey->m_pPeer;
		// With its peer link cut, the child can be deleted without taking its former siblings
		// along.
		pKey->m_pPeer = nullptr;
		return;
	}
}

KeyValues *KeyValues::CreateKey(const char *keyName)
{
	KeyValues *pKey = new KeyValues(keyName);
	AppendAfter(LastChild(), pKey);
	// Gaining a child this way turns the key into a block, so GetString and GetWideString answer
	// with their default for it from now on.
	m_iDataType = TYPE_NONE;
	return pKey;
}

// Each turn resolves one component and steps down: "a/b" looks for a under this key, then for b
// under a. A null or empty name gives the key itself, which is how a getter reads its own node,
// and "a/" gives the same key as "a". A missing component ends the search with null unless bCreate
// is set.
KeyValues *KeyValues::FindKey(const char *keyName, bool bCreate)
{
	KeyValues *pNode = this;
	const char *pPath = keyName ? keyName : "";
	for (;;)
	{
		if (!pPath[0])
			return pNode;
		// A name without a slash is taken whole; a path's component is cut to
		// MAX_PATH_COMPONENT characters.
		const char *pSlash = strchr(pPath, '/');
		char part[MAX_PATH_COMPONENT + 1];
		if (pSlash)
		{
			const int partLength = static_cast<int>(pSlash - pPath);
			// The added 1 is room for the terminator: for "ab/c" the length is 2 and the size
			// passed is 3, which copies "ab".
			Q_strncpy(part, pPath, (partLength < MAX_PATH_COMPONENT ? partLength : MAX_PATH_COMPONENT) + 1);
		}
		const char *pPart = pSlash ? part : pPath;

		int symbol = KeyValuesSystem()->GetSymbolForString(pPart, bCreate);
		KeyValues *pFound = symbol == INVALID_KEY_SYMBOL ? nullptr : pNode->FindChild(symbol);

		// The chain answers for the whole remaining path at once.
		if (!pFound && pNode->m_pChain)
		{
			// The chain is asked before anything is created, so a setter whose path exists only in
			// the chained tree changes the key there.
			pFound = pNode->m_pChain->FindKey(pPath, false);
			if (pFound)
				return pFound;
		}
		if (!pFound)
		{
			if (!bCreate)
				return nullptr;
			pFound = pNode->CreateKey(pPart);
		}
		pNode = pFound;
		pPath = pSlash ? pSlash + 1 : "";
	}
}

// Adds a child even when the name already exists and, unlike CreateKey, passes on the escape
// setting and leaves this key's type alone.
KeyValues *KeyValues::AppendChild(const char *keyName)
{
	KeyValues *pKey = new KeyValues(keyName);
	pKey->m_bHasEscapeSequences = m_bHasEscapeSequences;
	AppendAfter(LastChild(), pKey);
	return pKey;
}

KeyValues *KeyValues::AppendNumberedChild()
{
	// Starting from 0 leaves out negative names, and a name without leading digits reads as 0:
	// children "3", "x" and "7" make the new one "8", and an empty list makes "1". The wide type
	// lets highest + 1 pass 2147483647 without overflow.
	long long highest = 0;
	for (KeyValues *pKey = m_pSub; pKey; pKey = pKey->m_pPeer)
	{
		long long number = ClampToInt(strtol(pKey->GetName(), nullptr, 10));
		if (number > highest)
			highest = number;
	}
	char name[32];
	Q_snprintf(name, sizeof(name), "%lld", highest + 1);
	return AppendChild(name);
}

int KeyValues::RawWord() const
{
	int word;
	// Reads the start of the value's storage as an int, whatever type was stored there; memcpy
	// does so without an aliasing cast.
	memcpy(&word, m_Color, sizeof(word));
	return word;
}

// The default stands in only for a missing key. Text is read up to the first character that does
// not fit, so "12abc" gives 12 and "abc" gives 0.
int KeyValues::GetInt(const char *keyName, int defaultValue)
{
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return defaultValue;
	switch (pKey->m_iDataType)
	{
	case TYPE_STRING:
		return ClampToInt(strtol(pKey->m_sValue ? pKey->m_sValue : "", nullptr, 10));
	case TYPE_INT:
		return pKey->m_iValue;
	case TYPE_FLOAT:
		return FloatToIntTruncated(pKey->m_flValue);
	case TYPE_WSTRING:
		return ClampToInt(wcstol(pKey->m_wsValue ? pKey->m_wsValue : L"", nullptr, 10));
	default:
		return pKey->RawWord();
	}
}

float KeyValues::GetFloat(const char *keyName, float defaultValue)
{
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return defaultValue;
	switch (pKey->m_iDataType)
	{
	case TYPE_STRING:
		return DoubleToFloat(strtod(pKey->m_sValue ? pKey->m_sValue : "", nullptr));
	case TYPE_INT:
		return static_cast<float>(pKey->m_iValue);
	case TYPE_FLOAT:
		return pKey->m_flValue;
	default:
		// Wide text, pointers, colors and blocks read as 0, not as defaultValue.
		return 0.0f;
	}
}

void *KeyValues::GetPointer(const char *keyName, void *defaultValue)
{
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return defaultValue;
	// A key that exists with another type gives null, not defaultValue.
	return pKey->m_iDataType == TYPE_POINTER ? pKey->m_pValue : nullptr;
}

// The returned text must outlive the call, so a converted value is stored in the key: an int 5
// becomes the text "5" and the key is TYPE_STRING afterwards. The pointer belongs to the key and
// lasts until its texts are replaced or it is freed. A block, or wide text that fails to convert,
// gives defaultValue and stays unchanged.
const char *KeyValues::GetString(const char *keyName, const char *defaultValue)
{
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return defaultValue;

	char number[NUMBER_TEXT_SIZE];
	char converted[CONVERTED_TEXT_SIZE];
	const char *pText;
	switch (pKey->m_iDataType)
	{
	case TYPE_STRING:
		return pKey->m_sValue ? pKey->m_sValue : "";
	case TYPE_INT:
	case TYPE_POINTER:
		Q_snprintf(number, sizeof(number), "%d", pKey->RawWord());
		pText = number;
		break;
	case TYPE_FLOAT:
		Q_snprintf(number, sizeof(number), "%f", pKey->m_flValue);
		pText = number;
		break;
	case TYPE_WSTRING:
		if (!WideToUtf8(pKey->m_wsValue, converted, sizeof(converted)))
			return defaultValue;
		pText = converted;
		break;
	default:
		return defaultValue;
	}
	// The null name makes SetString act on pKey itself.
	pKey->SetString(nullptr, pText);
	return pKey->m_sValue;
}

const wchar_t *KeyValues::GetWideString(const char *keyName, const wchar_t *defaultValue)
{
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return defaultValue;

	char number[NUMBER_TEXT_SIZE];
	wchar_t converted[CONVERTED_TEXT_SIZE];
	switch (pKey->m_iDataType)
	{
	case TYPE_WSTRING:
		return pKey->m_wsValue ? pKey->m_wsValue : L"";
	case TYPE_STRING:
		if (!Utf8ToWide(pKey->m_sValue, converted, CONVERTED_TEXT_SIZE))
			return defaultValue;
		break;
	case TYPE_INT:
	case TYPE_POINTER:
		Q_snprintf(number, sizeof(number), "%d", pKey->RawWord());
		WidenAscii(number, converted, CONVERTED_TEXT_SIZE);
		break;
	case TYPE_FLOAT:
		Q_snprintf(number, sizeof(number), "%f", pKey->m_flValue);
		WidenAscii(number, converted, CONVERTED_TEXT_SIZE);
		break;
	default:
		return defaultValue;
	}
	// Storing the wide text frees the narrow one, so a pointer that GetString returned earlier for
	// this key is no longer valid.
	pKey->SetWideString(nullptr, converted);
	return pKey->m_wsValue;
}

Color KeyValues::GetColor(const char *keyName)
{
	Color color;
	KeyValues *pKey = FindKey(keyName, false);
	if (!pKey)
		return color;
	switch (pKey->m_iDataType)
	{
	case TYPE_STRING:
	{
		// Components the text does not supply stay 0: "255 128" gives 255, 128, 0, 0. Reading
		// floats also accepts fractions, which are then cut off.
		float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
		sscanf(pKey->m_sValue ? pKey->m_sValue : "", "%f %f %f %f", &components[0], &components[1], &components[2],
			   &components[3]);
		color.SetColor(FloatToIntTruncated(components[0]), FloatToIntTruncated(components[1]),
					   FloatToIntTruncated(components[2]), FloatToIntTruncated(components[3]));
		break;
	}
	case TYPE_INT:
		// A plain number fills only the first component.
		color.SetColor(pKey->m_iValue, 0, 0, 0);
		break;
	case TYPE_FLOAT:
		color.SetColor(FloatToIntTruncated(pKey->m_flValue), 0, 0, 0);
		break;
	case TYPE_COLOR:
		color.SetColor(pKey->m_Color[0], pKey->m_Color[1], pKey->m_Color[2], pKey->m_Color[3]);
		break;
	default:
		break;
	}
	return color;
}

void KeyValues::SetString(const char *keyName, const char *value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (pKey)
		pKey->SetStringValue(value ? value : "", value ? strlen(value) : 0);
}

void KeyValues::SetStringValue(const char *pText, size_t length)
{
	// The new text may be this key's own, as GetString passes it back in.
	char *pCopy = CopyText(pText, length);
	FreeValueTexts();
	m_sValue = pCopy;
	m_iDataType = TYPE_STRING;
}

void KeyValues::SetWideString(const char *keyName, const wchar_t *value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (!pKey)
		return;
	// The copy is made before the old texts are freed, because value may be this key's own wide
	// text.
	wchar_t *pCopy = CopyWideText(value);
	pKey->FreeValueTexts();
	pKey->m_wsValue = pCopy;
	pKey->m_iDataType = TYPE_WSTRING;
}

void KeyValues::SetInt(const char *keyName, int value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (!pKey)
		return;
	// The number, pointer and color share storage, so clearing the pointer first leaves no old
	// bytes beside the narrower int.
	pKey->m_pValue = nullptr;
	pKey->m_iValue = value;
	pKey->m_iDataType = TYPE_INT;
}

void KeyValues::SetFloat(const char *keyName, float value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (!pKey)
		return;
	pKey->m_pValue = nullptr;
	pKey->m_flValue = value;
	pKey->m_iDataType = TYPE_FLOAT;
}

void KeyValues::SetPointer(const char *keyName, void *value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (!pKey)
		return;
	pKey->m_pValue = value;
	pKey->m_iDataType = TYPE_POINTER;
}

void KeyValues::SetColor(const char *keyName, Color value)
{
	KeyValues *pKey = FindKey(keyName, true);
	if (!pKey)
		return;
	pKey->m_pValue = nullptr;
	for (int i = 0; i < 4; ++i)
		pKey->m_Color[i] = value[i];
	pKey->m_iDataType = TYPE_COLOR;
}

KeyValues::types_t KeyValues::GetValueType(const char *keyName)
{
	KeyValues *pKey = FindKey(keyName, false);
	// A missing key and a block both give TYPE_NONE; FindKey tells them apart.
	return pKey ? static_cast<types_t>(pKey->m_iDataType) : TYPE_NONE;
}

bool KeyValues::HasNoContent(const char *keyName)
{
	KeyValues *pKey = FindKey(keyName, false);
	return !pKey || (pKey->m_iDataType == TYPE_NONE && !pKey->m_pSub);
}

void KeyValues::ClearChildren()
{
	for (KeyValues *pChild = m_pSub; pChild;)
	{
		KeyValues *pNext = pChild->m_pPeer;
		pChild->m_pPeer = nullptr;
		delete pChild;
		pChild = pNext;
	}
	// The children are freed by now, so the link must not survive; the key keeps its name and its
	// peers.
	m_pSub = nullptr;
	m_iDataType = TYPE_NONE;
}

// The text pointers are overwritten without being freed, so this key must not hold any texts yet.
void KeyValues::CopyValueFrom(const KeyValues &src)
{
	m_iDataType = src.m_iDataType;
	// This one copy carries an int, float, color or pointer alike. For a pointer only the address
	// is copied, so both keys refer to the same object.
	m_pValue = src.m_pValue;
	if (src.m_sValue)
		m_sValue = CopyText(src.m_sValue);
	if (src.m_wsValue)
		m_wsValue = CopyWideText(src.m_wsValue);
}

// Copies this key and the whole tree below it, but not its peers, its chain or its escape setting.
// Each level of the tree costs one level of recursion.
KeyValues *KeyValues::DeepCopy() const
{
	KeyValues *pCopy = new KeyValues(nullptr);
	pCopy->m_iKeyName = m_iKeyName;
	pCopy->CopyValueFrom(*this);
	KeyValues *pLast = nullptr;
	for (const KeyValues *pChild = m_pSub; pChild; pChild = pChild->m_pPeer)
	{
		KeyValues *pChildCopy = pChild->DeepCopy();
		pCopy->AppendAfter(pLast, pChildCopy);
		// Remembering the last copy spares a walk through the whole list for each child.
		pLast = pChildCopy;
	}
	return pCopy;
}

void KeyValues::AssignFrom(const KeyValues &src)
{
	if (&src == this)
		return;
	// FreeAll deletes this key's children and peers before the copy starts, so src must not be one
	// of them. ClearFields then has to reset the links FreeAll leaves behind; it also drops the
	// chain and the escape setting, which the copy does not restore.
	FreeAll();
	ClearFields();
	CopyTreeFrom(src);
}

// Unlike DeepCopy this also copies the peers of src: the loop follows them while recursion goes
// down through m_pSub. The receiving node must be cleared first. A source with children passes on
// only its name and children, so its copy stays a block.
void KeyValues::CopyTreeFrom(const KeyValues &src)
{
	KeyValues *pDest = this;
	for (const KeyValues *pSrc = &src; pSrc; pSrc = pSrc->m_pPeer)
	{
		pDest->m_iKeyName = pSrc->m_iKeyName;
		if (pSrc->m_pSub)
		{
			pDest->m_pSub = new KeyValues(nullptr);
			pDest->m_pSub->CopyTreeFrom(*pSrc->m_pSub);
		}
		else
		{
			pDest->CopyValueFrom(*pSrc);
			char number[COPY_NUMBER_TEXT_SIZE];
			if (pSrc->m_iDataType == TYPE_INT || pSrc->m_iDataType == TYPE_FLOAT)
			{
				if (pSrc->m_iDataType == TYPE_INT)
					Q_snprintf(number, sizeof(number), "%d", pSrc->m_iValue);
				else
					Q_snprintf(number, sizeof(number), "%f", pSrc->m_flValue);
				// An int or float copy also gets its number as text while keeping its type, so an
				// int 5 stays TYPE_INT with "5" in m_sValue. CopyValueFrom may already have copied
				// an older text, which is freed first.
				FreeText(pDest->m_sValue);
				pDest->m_sValue = CopyText(number);
			}
		}
		if (pSrc->m_pPeer)
		{
			pDest->m_pPeer = new KeyValues(nullptr);
			pDest = pDest->m_pPeer;
		}
	}
}

// KeyValues: a tree of named, typed values, read from and written to the
// key-value text of scripts and resource files, or built in code.
#pragma once

#include "interfaces/iqfilesystem.h"
#include "ostrum1/mathlib/color.h"

#include <cstddef>

class CUtlStreamBuffer;
template <class T> class CUtlVector;

// A node owns its texts, its children and every peer after it: Destroy frees
// all of them. Node memory and name symbols come from the platform's key-values
// service, so nodes are only made with new and released with Destroy. Names
// compare as symbols of that service.
class KeyValues
{
public:
	enum types_t
	{
		TYPE_NONE = 0,
		TYPE_STRING,
		TYPE_INT,
		TYPE_FLOAT,
		TYPE_POINTER,
		TYPE_WSTRING,
		TYPE_COLOR,
		TYPE_END
	};

	// A null name leaves the node unnamed.
	explicit KeyValues(const char *setName);
	KeyValues(const char *setName, const char *firstKey, const char *firstValue);
	KeyValues(const char *setName, const char *firstKey, const wchar_t *firstValue);
	KeyValues(const char *setName, const char *firstKey, int firstValue);
	KeyValues(const char *setName, const char *firstKey, const char *firstValue, const char *secondKey,
			  const char *secondValue);
	KeyValues(const char *setName, const char *firstKey, int firstValue, const char *secondKey, int secondValue);

	KeyValues(const KeyValues &) = delete;
	KeyValues &operator=(const KeyValues &) = delete;

	static void *operator new(size_t size);
	static void operator delete(void *pMem);

	// Frees this node, its children and every following peer.
	void Destroy();

	const char *GetName() const;
	int GetSymbol() const { return m_iKeyName; }
	void Rename(const char *setName);

	KeyValues *GetFirstSubKey() const { return m_pSub; }
	KeyValues *GetNextKey() const { return m_pPeer; }
	void SetNextPeer(KeyValues *pPeer) { m_pPeer = pPeer; }
	// Children and peers that are blocks (TYPE_NONE) ...
	KeyValues *GetFirstBlock() const;
	KeyValues *GetNextBlock() const;
	// ... and those that hold a value.
	KeyValues *GetFirstValueKey() const;
	KeyValues *GetNextValueKey() const;
	// A direct child with the symbol; no path, no chain.
	KeyValues *FindChildBySymbol(int symbol) const;
	// Takes the child out of the child list without freeing it.
	void UnlinkChild(KeyValues *pChild);
	// A tree searched for names not found among the children.
	void SetChain(KeyValues *pChain) { m_pChain = pChain; }
	void SetEscapesEnabled(bool bEnabled) { m_bHasEscapeSequences = bEnabled; }

	// A component of a path FindKey follows is cut to this many characters.
	static constexpr int MAX_PATH_COMPONENT = 255;
	// The key at a "/"-separated path below this node; a null or empty name is the
	// node itself. With bCreate, missing keys are appended as children.
	KeyValues *FindKey(const char *keyName, bool bCreate = false);
	// Appends a child (repeated names make separate children).
	KeyValues *AppendChild(const char *keyName);
	// Appends a child named one more than the highest numeric child name, at least 1.
	KeyValues *AppendNumberedChild();

	// Getters of a key's value, converted by type; the default only when the key is absent.
	int GetInt(const char *keyName = nullptr, int defaultValue = 0);
	float GetFloat(const char *keyName = nullptr, float defaultValue = 0.0f);
	void *GetPointer(const char *keyName = nullptr, void *defaultValue = nullptr);
	// Turns the key into a string value for good; the text is the key's own copy.
	const char *GetString(const char *keyName = nullptr, const char *defaultValue = "");
	// Turns the key into a wide-string value for good.
	const wchar_t *GetWideString(const char *keyName = nullptr, const wchar_t *defaultValue = L"");
	// All four bytes 0 when the key is absent.
	Color GetColor(const char *keyName = nullptr);

	void SetString(const char *keyName, const char *value);
	void SetWideString(const char *keyName, const wchar_t *value);
	void SetInt(const char *keyName, int value);
	void SetFloat(const char *keyName, float value);
	void SetPointer(const char *keyName, void *value);
	void SetColor(const char *keyName, Color value);

	types_t GetValueType(const char *keyName = nullptr);
	// True when the key is absent, or is a block without children.
	bool HasNoContent(const char *keyName = nullptr);
	void ClearChildren();

	// A new tree with this node's name, value and children, without its peers.
	KeyValues *DeepCopy() const;
	// Replaces this node and its peers with a copy of src and its peers.
	void AssignFrom(const KeyValues &src);

	// Reads a key-value text file through the file system; false when it cannot be opened.
	bool LoadFromFile(IBaseFileSystem *pFileSystem, const char *resourceName, const char *pathID = nullptr);
	// Reads key-value text; problems are reported as developer messages and the
	// tree keeps what was read. "#include" needs a file system.
	bool LoadFromBuffer(const char *resourceName, const char *pBuffer, IBaseFileSystem *pFileSystem = nullptr,
						const char *pathID = nullptr);
	// Writes this node (not its peers) as key-value text.
	bool SaveToFile(IBaseFileSystem *pFileSystem, const char *resourceName, const char *pathID = nullptr);
	void SaveToBuffer(CUtlStreamBuffer &buffer, int indentLevel = 0);

	// The binary form of this node and its peers; refused on text-mode or failed buffers.
	bool WriteBinary(CUtlStreamBuffer &buffer) const;
	bool ReadBinary(CUtlStreamBuffer &buffer);

private:
	~KeyValues();

	void FreeAll();
	void ClearFields();
	void FreeValueTexts();
	void SetStringValue(const char *pText, size_t length);
	KeyValues *CreateKey(const char *keyName);
	KeyValues *FindChild(int symbol) const;
	KeyValues *LastChild() const;
	void AppendAfter(KeyValues *pLast, KeyValues *pChild);
	int RawWord() const;
	void CopyValueFrom(const KeyValues &src);
	void CopyTreeFrom(const KeyValues &src);

	// Text reader. A token is zero-terminated in the reader's token buffer; with
	// bInPlace a quoted token may instead be handed out where it stands in the
	// text, not terminated: its length is the reader's token length.
	const char *ReadToken(const char **ppBuffer, bool &bWasQuoted, bool bInPlace = false);
	// False when the whole parse must stop.
	bool RecursiveLoadFromBuffer(const char **ppBuffer, int depth);
	// Types a value read from text: an integer, a float or a string.
	void SetParsedValue(const char *pText, int length);
	void ParseIncludedKeys(const char *resourceName, const char *includeName, IBaseFileSystem *pFileSystem,
						   const char *pathID, CUtlVector<KeyValues *> &includedKeys);

	// Text writer.
	void RecursiveSaveToFile(IBaseFileSystem *pFileSystem, FileHandle_t file, CUtlStreamBuffer *pBuffer,
							 int indentLevel, bool bEscapes);
	void WriteValueKey(IBaseFileSystem *pFileSystem, FileHandle_t file, CUtlStreamBuffer *pBuffer, int indentLevel,
					   bool bEscapes);

	// Binary reader: a list of peers, and the value of one record.
	bool ReadBinaryList(CUtlStreamBuffer &buffer, int depth);
	bool ReadBinaryValue(CUtlStreamBuffer &buffer, int depth);

	// The two ints side by side and the flag last, so that a node takes 64
	// bytes rather than 72: a large tree is that much less memory to walk.
	int m_iKeyName;
	int m_iDataType;
	char *m_sValue;
	wchar_t *m_wsValue;
	union
	{
		int m_iValue;
		float m_flValue;
		void *m_pValue;
		unsigned char m_Color[4];
	};
	KeyValues *m_pPeer;
	KeyValues *m_pSub;
	KeyValues *m_pChain;
	bool m_bHasEscapeSequences;
};

// The binary key-value form: per node a type byte, the zero-terminated name and
// the value, blocks holding their children, each list ended by TYPE_END.
#include "ostrum1/keyvalues/keyvalues.h"

#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvaluestokensize.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <cstdint>

namespace
{
// Deeper blocks are taken as corrupt data rather than read with ever more stack.
constexpr int MAX_BINARY_NESTING = 256;
} // namespace

// Peers are written by the loop and children by recursion, so the list at every level closes with
// its own TYPE_END. A lone int key "a" of 5 becomes the byte 2, the text a and its zero, the four
// bytes of 5, then 7.
bool KeyValues::WriteBinary(CUtlStreamBuffer &buffer) const
{
	if (buffer.IsText() || !buffer.IsValid())
		return false;

	for (const KeyValues *pKey = this; pKey; pKey = pKey->m_pPeer)
	{
		buffer.Put<uint8_t>(static_cast<uint8_t>(pKey->m_iDataType));
		buffer.PutString(pKey->GetName());
		switch (pKey->m_iDataType)
		{
		case TYPE_NONE:
			// The recursive call ends the child list itself; without children the end byte is
			// written here, because the reader expects a list after every block.
			if (pKey->m_pSub)
				pKey->m_pSub->WriteBinary(buffer);
			else
				buffer.Put<uint8_t>(TYPE_END);
			break;
		case TYPE_STRING:
			buffer.PutString(pKey->m_sValue ? pKey->m_sValue : "");
			break;
		case TYPE_INT:
			buffer.Put<int32_t>(pKey->m_iValue);
			break;
		case TYPE_FLOAT:
			buffer.Put<float>(pKey->m_flValue);
			break;
		case TYPE_POINTER:
			buffer.Put<uint32_t>(static_cast<uint32_t>(pKey->RawWord()));
			break;
		case TYPE_COLOR:
			buffer.Write(pKey->m_Color, 4);
			break;
		default:
			break;
		}
	}
	buffer.Put<uint8_t>(TYPE_END);
	return buffer.IsValid();
}

bool KeyValues::ReadBinary(CUtlStreamBuffer &buffer)
{
	if (buffer.IsText() || !buffer.IsValid())
		return false;

	// A refused buffer has returned by now with the tree untouched; from here the old content is
	// gone, even if the read fails.
	FreeAll();
	ClearFields();
	if (ReadBinaryList(buffer, 0))
		return true;
	Warning("KeyValues::ReadBinary: corrupt or truncated data at byte %d; the tree is incomplete.\n",
			buffer.TellRead());
	return false;
}

// The first record fills this node and each later one a new peer, so the node must come in empty.
bool KeyValues::ReadBinaryList(CUtlStreamBuffer &buffer, int depth)
{
	char token[KEYVALUES_TOKEN_SIZE];
	KeyValues *pKey = nullptr;
	for (;;)
	{
		uint8_t type;
		if (!buffer.Get(type))
			return false;
		if (type == TYPE_END)
			return true;
		if (type > TYPE_COLOR)
			return false;

		if (pKey)
		{
			// Linked before its record is read, so after a failure the tree still owns the node
			// and Destroy frees it.
			pKey->m_pPeer = new KeyValues(nullptr);
			pKey = pKey->m_pPeer;
		}
		else
		{
			pKey = this;
		}
		buffer.GetString(token);
		pKey->Rename(token);
		pKey->m_iDataType = type;
		if (!pKey->ReadBinaryValue(buffer, depth))
			return false;
	}
}

bool KeyValues::ReadBinaryValue(CUtlStreamBuffer &buffer, int depth)
{
	switch (m_iDataType)
	{
	case TYPE_NONE:
	{
		// An empty child list gives no child, so blocks keep their shape across a round trip.
		uint8_t next;
		if (!buffer.Get(next))
			return false;
		if (next == TYPE_END)
			return true;
		// A block with children in a list at depth 255 fails here; an empty one has already
		// returned.
		if (depth + 1 >= MAX_BINARY_NESTING)
			return false;
		// The byte just read is the first child's type, so it is put back for ReadBinaryList to
		// start its record with.
		buffer.SeekRead(CUtlStreamBuffer::SEEK_CURRENT, -1);
		m_pSub = new KeyValues(nullptr);
		return m_pSub->ReadBinaryList(buffer, depth + 1);
	}
	case TYPE_STRING:
	{
		char token[KEYVALUES_TOKEN_SIZE];
		buffer.GetString(token);
		SetString(nullptr, token);
		break;
	}
	case TYPE_INT:
	{
		int32_t value = 0;
		buffer.Get(value);
		m_iValue = value;
		break;
	}
	case TYPE_FLOAT:
	{
		float value = 0.0f;
		buffer.Get(value);
		m_flValue = value;
		break;
	}
	case TYPE_POINTER:
	{
		uint32_t value = 0;
		buffer.Get(value);
		m_pValue = reinterpret_cast<void *>(static_cast<uintptr_t>(value));
		break;
	}
	case TYPE_COLOR:
		buffer.Read(m_Color, 4);
		break;
	default:
		break;
	}
	// The value reads above go unchecked; the buffer's state answers for them here.
	return buffer.IsValid();
}

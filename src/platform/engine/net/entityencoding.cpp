#include "engine/net/entityencoding.h"

#include "engine/net/propencoding.h"
#include "ostrum1/network/sendtablewalker.h"

#include <algorithm>

namespace
{
constexpr int WORD_BITS = 32;
// Room for the largest entity: strings and arrays of a few hundred elements.
constexpr size_t SCRATCH_WORDS = 64 * 1024;

// Writes each entry's values into its own word-aligned region of a scratch buffer.
class CEntryWriter final : public ISendValueVisitor
{
public:
	CEntryWriter(const CSendTableLayout &layout, std::vector<uint32_t> &scratch, std::vector<EncodedEntry> &entries,
				 int client)
		: m_Layout(layout), m_Entries(entries), m_nClient(client),
		  m_Writer(scratch.data(), static_cast<int>(scratch.size() * sizeof(uint32_t)))
	{
		m_EnteredOwners.push_back(nullptr);
	}

	bool EnterTable(const SendPropTable &, const SendProp &prop, const CSendProxyRecipients &recipients) override
	{
		if (m_nClient >= 0 && !recipients.IsRecipient(m_nClient))
			return false;
		m_Owners.push_back(&prop);
		m_EnteredOwners.push_back(&prop);
		return true;
	}

	void LeaveTable(const SendPropTable &) override { m_Owners.pop_back(); }

	void VisitValue(const SendProp &prop, int, const NetValue &value) override
	{
		int iEntry = FindEntry(m_Owners.empty() ? nullptr : m_Owners.back(), &prop);
		if (iEntry < 0)
			return;
		if (iEntry != m_iCurrent)
		{
			Finish();
			Start(iEntry);
		}
		if (prop.m_PropKind == SENDPROP_ARRAY)
			++m_nElements;
		WriteNetValue(*Entry().m_pValueProp, value, m_Writer);
	}

	// Ends the last entry and gives empty arrays of the tables sent their zero length.
	bool Complete()
	{
		Finish();
		const std::vector<SendLayoutEntry> &layout = m_Layout.Entries();
		for (size_t i = 0; i < layout.size(); ++i)
		{
			if (layout[i].m_pProp->m_PropKind != SENDPROP_ARRAY || m_Entries[i].m_nBits >= 0)
				continue;
			if (std::find(m_EnteredOwners.begin(), m_EnteredOwners.end(), layout[i].m_pOwner) == m_EnteredOwners.end())
				continue;
			Start(static_cast<int>(i));
			Finish();
		}
		return !m_Writer.IsOverflowed();
	}

private:
	// Values come in layout order: the entry after the last one found is tried first.
	int FindEntry(const SendProp *pOwner, const SendProp *pProp)
	{
		if (m_iCurrent >= 0 && pProp == Entry().m_pProp && pOwner == Entry().m_pOwner)
			return m_iCurrent;
		size_t iNext = static_cast<size_t>(m_iLastFound + 1);
		const std::vector<SendLayoutEntry> &entries = m_Layout.Entries();
		if (iNext < entries.size() && entries[iNext].m_pProp == pProp && entries[iNext].m_pOwner == pOwner)
			return m_iLastFound = static_cast<int>(iNext);
		int iFound = m_Layout.Find(pOwner, pProp);
		if (iFound >= 0)
			m_iLastFound = iFound;
		return iFound;
	}

	const SendLayoutEntry &Entry() const { return m_Layout.Entries()[static_cast<size_t>(m_iCurrent)]; }

	void Start(int iEntry)
	{
		m_iCurrent = iEntry;
		m_iStartBit = m_Writer.GetNumBitsWritten();
		m_nElements = 0;
		if (Entry().m_pProp->m_PropKind == SENDPROP_ARRAY)
			m_Writer.WriteUnsignedBits(0, Entry().m_pProp->GetNumArrayLengthBits());
	}

	void Finish()
	{
		if (m_iCurrent < 0)
			return;
		int iEnd = m_Writer.GetNumBitsWritten();
		if (Entry().m_pProp->m_PropKind == SENDPROP_ARRAY)
		{
			m_Writer.SeekToBit(m_iStartBit);
			m_Writer.WriteUnsignedBits(static_cast<unsigned>(m_nElements), Entry().m_pProp->GetNumArrayLengthBits());
			m_Writer.SeekToBit(iEnd);
		}
		EncodedEntry &entry = m_Entries[static_cast<size_t>(m_iCurrent)];
		entry.m_iWord = static_cast<uint32_t>(m_iStartBit / WORD_BITS);
		entry.m_nBits = iEnd - m_iStartBit;
		// The next entry starts on a word of its own; the padding is zero.
		int nPad = EncodedWords(iEnd) * WORD_BITS - iEnd;
		if (nPad)
			m_Writer.WriteUnsignedBits(0, nPad);
		m_iCurrent = -1;
	}

	const CSendTableLayout &m_Layout;
	std::vector<EncodedEntry> &m_Entries;
	int m_nClient;
	CBitWriter m_Writer;
	std::vector<const SendProp *> m_Owners;
	std::vector<const SendProp *> m_EnteredOwners;
	int m_iCurrent = -1;
	int m_iLastFound = -1;
	int m_iStartBit = 0;
	int m_nElements = 0;
};

// Most entries take a word or two: a loop beats a call to memcmp.
bool SameBits(const uint32_t *pA, const uint32_t *pB, int nBits)
{
	for (int i = 0, n = EncodedWords(nBits); i < n; ++i)
	{
		if (pA[i] != pB[i])
			return false;
	}
	return true;
}
} // namespace

void CEncodedEntity::Encode(const CSendTableLayout &layout, const void *pObject, int client, int tick, bool bReset)
{
	static thread_local std::vector<uint32_t> s_Scratch(SCRATCH_WORDS);
	static thread_local std::vector<EncodedEntry> s_Entries;
	size_t nEntries = layout.Entries().size();
	s_Entries.assign(nEntries, EncodedEntry());
	CEntryWriter writer(layout, s_Scratch, s_Entries, client);
	ReadSendTableValues(layout.Table(), pObject, writer);
	// An entity too large for the scratch buffer keeps what fitted; the rest is not sent.
	if (!writer.Complete())
	{
		for (EncodedEntry &entry : s_Entries)
		{
			if (entry.m_nBits >= 0 && (entry.m_iWord + static_cast<uint32_t>(EncodedWords(entry.m_nBits))) >= SCRATCH_WORDS)
				entry.m_nBits = -1;
		}
	}

	bReset = bReset || m_Entries.size() != nEntries;
	m_nLastChangeTick = -1;
	for (size_t i = 0; i < nEntries; ++i)
	{
		EncodedEntry &now = s_Entries[i];
		if (bReset)
			now.m_nChangeTick = tick;
		else
		{
			const EncodedEntry &before = m_Entries[i];
			bool bChanged = now.m_nBits >= 0 && (now.m_nBits != before.m_nBits ||
												 !SameBits(s_Scratch.data() + now.m_iWord, Bits(before), now.m_nBits));
			now.m_nChangeTick = bChanged ? tick : before.m_nChangeTick;
		}
		if (now.m_nBits >= 0)
			m_nLastChangeTick = std::max(m_nLastChangeTick, now.m_nChangeTick);
	}
	size_t nWords = 0;
	for (const EncodedEntry &entry : s_Entries)
	{
		if (entry.m_nBits >= 0)
			nWords = std::max(nWords, static_cast<size_t>(entry.m_iWord) + static_cast<size_t>(EncodedWords(entry.m_nBits)));
	}
	m_Words.assign(s_Scratch.begin(), s_Scratch.begin() + static_cast<ptrdiff_t>(nWords));
	m_Entries.swap(s_Entries);
}

void CEncodedEntity::WriteValues(const CSendTableLayout &layout, int nSinceTick, CBitWriter &writer) const
{
	for (size_t i = 0; i < m_Entries.size(); ++i)
	{
		const EncodedEntry &entry = m_Entries[i];
		if (entry.m_nBits < 0 || entry.m_nChangeTick <= nSinceTick)
			continue;
		writer.WriteBit(1);
		writer.WriteUnsignedBits(static_cast<unsigned>(i), layout.IndexBits());
		writer.WriteRawBits(Bits(entry), entry.m_nBits);
	}
	writer.WriteBit(0);
}

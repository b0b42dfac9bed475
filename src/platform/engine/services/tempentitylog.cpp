/*
 * Logs temporary entities as readable text. Record encodes the sender's fields through the table's
 * layout, decodes the bits again and stores each value as "path = value"; Print lists the stored
 * entries without needing the sender or its table.
 */
#include "engine/services/tempentitylog.h"

#include "engine/network/entitysnapshot.h"
#include "interfaces/irecipientfilter.h"
#include "ostrum0/dbg.h"

namespace
{
// Room for one temporary entity's values; they are a handful of fields.
constexpr int TEMPENT_BUFFER_BYTES = 4096;
} // namespace

const CSendTableLayout &CTempEntityLog::LayoutOf(const SendPropTable &table)
{
	// Layouts are cached by the table's address, so a table must stay in place and unchanged while
	// the log is used. A first lookup inserts a null pointer, filled in below.
	std::unique_ptr<CSendTableLayout> &pLayout = m_Layouts[&table];
	if (!pLayout)
		pLayout = std::make_unique<CSendTableLayout>(table);
	return *pLayout;
}

void CTempEntityLog::Record(IRecipientFilter &filter, float delay, const void *pSender, const SendPropTable &table,
							int nClassID, int nTick)
{
	TempEntityLogEntry_t entry;
	entry.m_nTick = nTick;
	entry.m_Table = table.m_pszName ? table.m_pszName : "";
	entry.m_nClassID = nClassID;
	entry.m_flDelay = delay;
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		entry.m_Recipients.push_back(filter.GetRecipientIndex(slot));

	const CSendTableLayout &layout = LayoutOf(table);
	std::vector<unsigned char> buffer(TEMPENT_BUFFER_BYTES);
	CBitWriter writer("te_log", buffer.data(), static_cast<int>(buffer.size()));
	std::vector<DecodedSendValue> values;
	// If encoding fails, nothing is decoded: the entry is still logged, with its recipients but no
	// values, and marked incomplete.
	entry.m_bComplete = EncodeEntity(layout, pSender, writer);
	if (entry.m_bComplete)
	{
		// The reader is limited to the bits written, not the whole 4096-byte buffer.
		CBitReader reader("te_log", buffer.data(), writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
		entry.m_bComplete = DecodeEntity(layout, reader, values);
	}
	for (const DecodedSendValue &value : values)
	{
		// A decoded value carries only its entry's index, so its path is looked up in the layout
		// that encoded it.
		const SendLayoutEntry &layoutEntry = layout.Entries()[static_cast<size_t>(value.m_iEntry)];
		entry.m_Values.push_back(layoutEntry.m_Path + " = " + FormatSendValue(value));
	}
	m_Log.Push(std::move(entry));
}

void CTempEntityLog::Print() const
{
	Msg("%d temporary entities logged\n", static_cast<int>(Entries().size()));
	for (const TempEntityLogEntry_t &entry : Entries())
	{
		Msg("  tick %d %s (class %d) delay %.3f to %d clients%s\n", entry.m_nTick, entry.m_Table.c_str(),
			entry.m_nClassID, static_cast<double>(entry.m_flDelay), static_cast<int>(entry.m_Recipients.size()),
			entry.m_bComplete ? "" : " (values cut short)");
		for (const std::string &value : entry.m_Values)
			Msg("    %s\n", value.c_str());
	}
}

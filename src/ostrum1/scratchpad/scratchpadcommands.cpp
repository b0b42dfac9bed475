/*
 * Converts commands to file records and back. On writing, a code byte goes out ahead of each
 * payload; on loading, the caller takes that byte, has MakeScratchPadCommand create the matching
 * empty object and lets it read its own payload. Records carry no overall length, so each Read
 * must consume exactly the fields its Write puts out, in the same order, or the records after it
 * are misread.
 */
#include "ostrum1/scratchpad/scratchpadcommands.h"

std::unique_ptr<CScratchPad3D::CBaseCommand> MakeScratchPadCommand(uint8_t nCode)
{
	switch (nCode)
	{
	case SCRATCHPAD_CMD_POINT:
		return std::make_unique<CScratchPad3D::CCommand_Point>();
	case SCRATCHPAD_CMD_LINE:
		return std::make_unique<CScratchPad3D::CCommand_Line>();
	case SCRATCHPAD_CMD_POLYGON:
		return std::make_unique<CScratchPad3D::CCommand_Polygon>();
	case SCRATCHPAD_CMD_MATRIX:
		return std::make_unique<CScratchPad3D::CCommand_Matrix>();
	case SCRATCHPAD_CMD_RENDERSTATE:
		return std::make_unique<CScratchPad3D::CCommand_RenderState>();
	case SCRATCHPAD_CMD_TEXT:
		return std::make_unique<CScratchPad3D::CCommand_Text>();
	// The code comes from file data and may be a value outside the enum; null tells the loader to
	// stop, since the size of such a record is unknown.
	default:
		return nullptr;
	}
}

void WriteScratchPadCommands(const CScratchPad3D::CommandList &commands, CScratchPadWriter &writer)
{
	for (const std::unique_ptr<CScratchPad3D::CBaseCommand> &pCommand : commands)
	{
		writer.PutByte(static_cast<uint8_t>(pCommand->m_Command));
		pCommand->Write(writer);
	}
}

bool CScratchPad3D::CCommand_Point::Read(CScratchPadReader &reader)
{
	// The && stops at the first field that is cut short, leaving the later ones at their defaults.
	return reader.GetFloat(m_flPointSize) && reader.GetVertex(m_Vertex);
}

void CScratchPad3D::CCommand_Point::Write(CScratchPadWriter &writer) const
{
	writer.PutFloat(m_flPointSize);
	writer.PutVertex(m_Vertex);
}

bool CScratchPad3D::CCommand_Line::Read(CScratchPadReader &reader)
{
	return reader.GetVertex(m_Vertices[0]) && reader.GetVertex(m_Vertices[1]);
}

void CScratchPad3D::CCommand_Line::Write(CScratchPadWriter &writer) const
{
	writer.PutVertex(m_Vertices[0]);
	writer.PutVertex(m_Vertices[1]);
}

bool CScratchPad3D::CCommand_Polygon::Read(CScratchPadReader &reader)
{
	// Comparing with a division avoids the overflow that multiplying a huge count by the vertex
	// size could cause. A count of zero is accepted and gives an empty polygon.
	uint32_t nVertices;
	// The count is checked against the bytes left before anything is allocated.
	if (!reader.GetUInt32(nVertices) || nVertices > reader.Remaining() / SCRATCHPAD_VERTEX_BYTES)
		return false;
	m_Vertices.resize(nVertices);
	for (ScratchPadVertex &vertex : m_Vertices)
		reader.GetVertex(vertex);
	return true;
}

void CScratchPad3D::CCommand_Polygon::Write(CScratchPadWriter &writer) const
{
	writer.PutUInt32(static_cast<uint32_t>(m_Vertices.size()));
	for (const ScratchPadVertex &vertex : m_Vertices)
		writer.PutVertex(vertex);
}

bool CScratchPad3D::CCommand_Matrix::Read(CScratchPadReader &reader)
{
	// Values are stored row by row, so the offsets of a coordinate mapping are the 4th, 8th and
	// 12th floats of the payload.
	for (auto &row : m_flMatrix)
	{
		for (float &flValue : row)
		{
			if (!reader.GetFloat(flValue))
				return false;
		}
	}
	return true;
}

void CScratchPad3D::CCommand_Matrix::Write(CScratchPadWriter &writer) const
{
	for (const auto &row : m_flMatrix)
	{
		for (float flValue : row)
			writer.PutFloat(flValue);
	}
}

bool CScratchPad3D::CCommand_RenderState::Read(CScratchPadReader &reader)
{
	return reader.GetUInt32(m_nKey) && reader.GetUInt32(m_nValue);
}

void CScratchPad3D::CCommand_RenderState::Write(CScratchPadWriter &writer) const
{
	writer.PutUInt32(m_nKey);
	writer.PutUInt32(m_nValue);
}

bool CScratchPad3D::CCommand_Text::Read(CScratchPadReader &reader)
{
	uint32_t nLength;
	if (!reader.GetUInt32(nLength) || nLength > reader.Remaining())
		return false;
	// The stored length includes the terminator, so the string is first sized to hold it and then
	// loses its last byte. A length of zero has nothing to remove, hence the check.
	m_Text.resize(nLength);
	reader.GetBytes(m_Text.data(), nLength);
	if (!m_Text.empty())
		m_Text.pop_back();
	return reader.GetTextParams(m_Params);
}

void CScratchPad3D::CCommand_Text::Write(CScratchPadWriter &writer) const
{
	// The text "abc" is written as length 4 followed by four bytes, and an empty text as length 1
	// and a single zero.
	writer.PutUInt32(static_cast<uint32_t>(m_Text.size() + 1));
	writer.PutBytes(m_Text.c_str(), m_Text.size() + 1);
	writer.PutTextParams(m_Params);
}

/*
 * Queues drawing commands in memory and appends them to the pad's file as binary records. The
 * drawing methods build a command object and hand it to AddCommand, which flushes straight away
 * while auto-flush is on. Flush turns the whole list into bytes, writes them in one call and
 * empties the list. The two load methods run the other way and fill the same list from a file or a
 * buffer, so loading discards whatever was still pending.
 */
#include "ostrum1/scratchpad/scratchpad3d.h"

#include "ostrum0/dbg.h"
#include "ostrum1/scratchpad/scratchpadcommands.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// A file held by another program (the viewer) is retried for about 100 ms, then given up.
constexpr int SCRATCHPAD_OPEN_ATTEMPTS = 20;
constexpr std::chrono::milliseconds SCRATCHPAD_OPEN_RETRY_DELAY(5);

// The smallest input extent a coordinate mapping divides by.
constexpr float MAPPING_MIN_EXTENT = 0.0001f;
constexpr float MAPPING_FLAT_EXTENT = 0.001f;
} // namespace

CScratchPad3D::CScratchPad3D(const char *pszFileName, IQFileSystem *pFileSystem, bool bClear)
	: m_pFileSystem(pFileSystem), m_pszFileName(pszFileName)
{
	if (bClear)
		Clear();
}

// Defined here because destroying the list needs the full CBaseCommand type, which the class
// header only declares. Commands still pending are destroyed without being written; Release is the
// path that saves them.
CScratchPad3D::~CScratchPad3D() = default;

// Deletes the pad itself, so the pad must have been made with new and must not be used afterwards.
void CScratchPad3D::Release()
{
	Flush();
	delete this;
}

void CScratchPad3D::AddCommand(std::unique_ptr<CBaseCommand> pCommand)
{
	m_Commands.push_back(std::move(pCommand));
	if (m_bAutoFlush)
		Flush();
}

// Builds a matrix that maps each axis by output = input * scale + offset, with the scale on the
// diagonal and the offset in column 3. Input 0..10 onto output -100..100 gives scale 20 and offset
// -100, so input 5 lands on 0. The mapping is recorded as a command; vertices queued here keep
// their input coordinates.
void CScratchPad3D::SetCoordinateMapping(const Vector &vecInputMin, const Vector &vecInputMax,
										 const Vector &vecOutputMin, const Vector &vecOutputMax)
{
	auto pCommand = std::make_unique<CCommand_Matrix>();
	for (int k = 0; k < 3; ++k)
	{
		float flExtent = vecInputMax[k] - vecInputMin[k];
		// A flat axis would divide by zero. With input 2..2 and output 0..10 the extent becomes
		// 0.001, the scale 10000 and the offset -20000, so input 2 still maps to the output
		// minimum 0.
		if (std::fabs(flExtent) < MAPPING_MIN_EXTENT)
			flExtent = MAPPING_FLAT_EXTENT;
		float flScale = (vecOutputMax[k] - vecOutputMin[k]) / flExtent;
		pCommand->m_flMatrix[k][k] = flScale;
		pCommand->m_flMatrix[k][3] = vecOutputMin[k] - vecInputMin[k] * flScale;
	}
	pCommand->m_flMatrix[3][3] = 1.0f;
	AddCommand(std::move(pCommand));
}

void CScratchPad3D::SetAutoFlush(bool bAutoFlush)
{
	m_bAutoFlush = bAutoFlush;
	// Turning auto-flush on writes what gathered while it was off, rather than leaving it until
	// the next command.
	if (m_bAutoFlush)
		Flush();
}

void CScratchPad3D::DrawPoint(const ScratchPadVertex &vertex, float flPointSize)
{
	auto pCommand = std::make_unique<CCommand_Point>();
	pCommand->m_flPointSize = flPointSize;
	pCommand->m_Vertex = vertex;
	AddCommand(std::move(pCommand));
}

void CScratchPad3D::DrawLine(const ScratchPadVertex &start, const ScratchPadVertex &end)
{
	auto pCommand = std::make_unique<CCommand_Line>();
	pCommand->m_Vertices[0] = start;
	pCommand->m_Vertices[1] = end;
	AddCommand(std::move(pCommand));
}

void CScratchPad3D::DrawPolygon(std::span<const ScratchPadVertex> vertices)
{
	auto pCommand = std::make_unique<CCommand_Polygon>();
	// The vertices are copied, so the caller's array need only last for the call.
	pCommand->m_Vertices.assign(vertices.begin(), vertices.end());
	AddCommand(std::move(pCommand));
}

void CScratchPad3D::DrawRectangle(int iFixedAxis, float flFixed, const Vector2D &vecMin, const Vector2D &vecMax,
								  const ScratchPadColour &colour)
{
	// The two free axes are taken in ascending order: fixed axis 0 leaves 1 and 2, axis 1 leaves 0
	// and 2, axis 2 leaves 0 and 1. The x of a 2D corner goes to the first, its y to the second.
	int iU = iFixedAxis == 0 ? 1 : 0;
	int iV = iFixedAxis == 2 ? 1 : 2;
	// The corners run round the perimeter; listing them in another order could make the polygon
	// cross itself.
	const Vector2D corners[4] = {
		Vector2D(vecMin.x, vecMin.y),
		Vector2D(vecMin.x, vecMax.y),
		Vector2D(vecMax.x, vecMax.y),
		Vector2D(vecMax.x, vecMin.y),
	};
	ScratchPadVertex vertices[4];
	for (int i = 0; i < 4; ++i)
	{
		vertices[i].m_vecPos[iFixedAxis] = flFixed;
		vertices[i].m_vecPos[iU] = corners[i].x;
		vertices[i].m_vecPos[iV] = corners[i].y;
		vertices[i].m_vecColour = colour.m_vecColour;
		vertices[i].m_flAlpha = colour.m_flAlpha;
	}
	DrawPolygon(vertices);
}

void CScratchPad3D::DrawRectangleYZ(float flX, const Vector2D &vecMin, const Vector2D &vecMax,
									const ScratchPadColour &colour)
{
	DrawRectangle(0, flX, vecMin, vecMax, colour);
}

void CScratchPad3D::DrawRectangleXZ(float flY, const Vector2D &vecMin, const Vector2D &vecMax,
									const ScratchPadColour &colour)
{
	DrawRectangle(1, flY, vecMin, vecMax, colour);
}

void CScratchPad3D::DrawRectangleXY(float flZ, const Vector2D &vecMin, const Vector2D &vecMax,
									const ScratchPadColour &colour)
{
	DrawRectangle(2, flZ, vecMin, vecMax, colour);
}

void CScratchPad3D::DrawBoxEdges(const Vector &vecMin, const Vector &vecMax, const Vector &vecColour)
{
	// Corner i takes the maximum on axis k when bit k of i is set.
	auto corner = [&](int i)
	{
		return ScratchPadVertex(Vector(i & 1 ? vecMax.x : vecMin.x, i & 2 ? vecMax.y : vecMin.y,
									   i & 4 ? vecMax.z : vecMin.z),
								vecColour);
	};
	for (int i = 0; i < 8; ++i)
	{
		// An edge joins two corners that differ in one bit, and is drawn from the corner where
		// that bit is clear. Corner 0 thus starts three edges and corner 7 none, and the 12 edges
		// each come out once.
		for (int bit = 1; bit < 8; bit <<= 1)
		{
			if (!(i & bit))
				DrawLine(corner(i), corner(i | bit));
		}
	}
}

void CScratchPad3D::DrawText(const char *pszText, const ScratchPadTextParams &params)
{
	auto pCommand = std::make_unique<CCommand_Text>();
	pCommand->m_Text = pszText ? pszText : "";
	pCommand->m_Params = params;
	AddCommand(std::move(pCommand));
}

void CScratchPad3D::SetRenderState(uint32_t nKey, uint32_t nValue)
{
	auto pCommand = std::make_unique<CCommand_RenderState>();
	pCommand->m_nKey = nKey;
	pCommand->m_nValue = nValue;
	// Goes straight into the list instead of through AddCommand, so a state change does not
	// trigger a flush even with auto-flush on. It reaches the file with the next flush, ahead of
	// the command that follows it.
	m_Commands.push_back(std::move(pCommand));
}

FileHandle_t CScratchPad3D::OpenWithRetry(const char *pszMode)
{
	for (int nAttempt = 0; nAttempt < SCRATCHPAD_OPEN_ATTEMPTS; ++nAttempt)
	{
		// No wait before the first attempt, so a file that opens at once costs no delay; a file
		// that stays shut costs 19 waits of 5 ms.
		if (nAttempt)
			std::this_thread::sleep_for(SCRATCHPAD_OPEN_RETRY_DELAY);
		if (FileHandle_t file = m_pFileSystem->Open(m_pszFileName, pszMode, nullptr))
			return file;
	}
	Warning("Scratch pad: cannot open \"%s\"; %d commands dropped\n", m_pszFileName,
			static_cast<int>(m_Commands.size()));
	return nullptr;
}

void CScratchPad3D::Clear()
{
	// Opening for writing truncates the file, so closing it again is all that is needed to empty
	// it.
	if (FileHandle_t file = OpenWithRetry("wb"))
		m_pFileSystem->Close(file);
	m_Commands.clear();
}

void CScratchPad3D::Flush()
{
	// Append mode keeps the records of earlier flushes, so the file grows batch by batch until
	// Clear.
	if (FileHandle_t file = OpenWithRetry("ab+"))
	{
		CScratchPadWriter writer;
		WriteScratchPadCommands(m_Commands, writer);
		m_pFileSystem->Write(writer.Bytes().data(), static_cast<int>(writer.Bytes().size()), file);
		m_pFileSystem->Close(file);
	}
	// Emptied even when the file could not be opened, so a locked file loses this batch instead of
	// letting the list grow without limit.
	m_Commands.clear();
}

bool CScratchPad3D::LoadCommandsFromFile()
{
	m_Commands.clear();
	FileHandle_t file = m_pFileSystem->Open(m_pszFileName, "rb", nullptr);
	if (!file)
		return false;

	std::vector<uint8_t> bytes(m_pFileSystem->Size(file));
	int nRead = bytes.empty() ? 0 : m_pFileSystem->Read(bytes.data(), static_cast<int>(bytes.size()), file);
	m_pFileSystem->Close(file);
	// After a short read the whole records that did arrive are still loaded, but the answer is
	// false. An empty file counts as whole and gives an empty list.
	bool bWhole = nRead == static_cast<int>(bytes.size());
	return LoadCommandsFromBuffer(bytes.data(), nRead > 0 ? static_cast<size_t>(nRead) : 0) && bWhole;
}

bool CScratchPad3D::LoadCommandsFromBuffer(const uint8_t *pData, size_t nBytes)
{
	m_Commands.clear();
	CScratchPadReader reader(pData, nBytes);
	while (reader.Remaining())
	{
		uint8_t nCode = 0;
		// Cannot fail here, since the loop condition has just seen at least one byte left.
		reader.GetByte(nCode);
		std::unique_ptr<CBaseCommand> pCommand = MakeScratchPadCommand(nCode);
		if (!pCommand || !pCommand->Read(reader))
			return false;
		// Added directly, because AddCommand could flush and append the loaded records to the file
		// again.
		m_Commands.push_back(std::move(pCommand));
	}
	return true;
}

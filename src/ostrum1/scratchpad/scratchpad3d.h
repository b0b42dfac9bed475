// The scratch pad that writes its commands through the engine's file system:
// each flush appends the pending records to the pad's file.
#pragma once

#include "interfaces/iqfilesystem.h"
#include "ostrum1/scratchpad/iscratchpad3d.h"

#include <cstddef>
#include <memory>
#include <vector>

enum ScratchPadCommand_t
{
	SCRATCHPAD_CMD_POINT = 0,
	SCRATCHPAD_CMD_LINE,
	SCRATCHPAD_CMD_POLYGON,
	SCRATCHPAD_CMD_MATRIX,
	SCRATCHPAD_CMD_RENDERSTATE,
	SCRATCHPAD_CMD_TEXT,

	SCRATCHPAD_CMD_COUNT
};

class CScratchPad3D : public IScratchPad3D
{
public:
	class CBaseCommand;
	class CCommand_Point;
	class CCommand_Line;
	class CCommand_Polygon;
	class CCommand_Matrix;
	class CCommand_RenderState;
	class CCommand_Text;
	using CommandList = std::vector<std::unique_ptr<CBaseCommand>>;

	// The file name is not copied: the caller keeps it alive for the pad's lifetime.
	CScratchPad3D(const char *pszFileName, IQFileSystem *pFileSystem, bool bClear);
	~CScratchPad3D() override;

	void Release() override;
	void SetCoordinateMapping(const Vector &vecInputMin, const Vector &vecInputMax, const Vector &vecOutputMin,
							  const Vector &vecOutputMax) override;
	void SetAutoFlush(bool bAutoFlush) override;
	void DrawPoint(const ScratchPadVertex &vertex, float flPointSize) override;
	void DrawLine(const ScratchPadVertex &start, const ScratchPadVertex &end) override;
	void DrawPolygon(std::span<const ScratchPadVertex> vertices) override;
	void DrawRectangleYZ(float flX, const Vector2D &vecMin, const Vector2D &vecMax,
						 const ScratchPadColour &colour) override;
	void DrawRectangleXZ(float flY, const Vector2D &vecMin, const Vector2D &vecMax,
						 const ScratchPadColour &colour) override;
	void DrawRectangleXY(float flZ, const Vector2D &vecMin, const Vector2D &vecMax,
						 const ScratchPadColour &colour) override;
	void DrawBoxEdges(const Vector &vecMin, const Vector &vecMax, const Vector &vecColour) override;
	void DrawText(const char *pszText, const ScratchPadTextParams &params) override;
	void SetRenderState(uint32_t nKey, uint32_t nValue) override;
	void Clear() override;
	void Flush() override;
	void DrawGreyImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes, bool bOutlinePixels,
					   bool bOutlineImage, const Vector *pCorners) override;
	void DrawColourImage(const uint8_t *pData, int nWidth, int nHeight, int nPitchBytes, bool bOutlinePixels,
						 bool bOutlineImage, const Vector *pCorners) override;

	// Replaces the pending commands with those of the pad's file, for tools that
	// read a pad back. False for a missing file, an unknown command code or a
	// record cut short; the commands read before the fault are kept.
	bool LoadCommandsFromFile();
	// The same over bytes already in memory.
	bool LoadCommandsFromBuffer(const uint8_t *pData, size_t nBytes);

	const CommandList &Commands() const { return m_Commands; }

private:
	void AddCommand(std::unique_ptr<CBaseCommand> pCommand);
	void DrawRectangle(int iFixedAxis, float flFixed, const Vector2D &vecMin, const Vector2D &vecMax,
					   const ScratchPadColour &colour);
	// Opens the file, retrying a short while; null (after one warning) when it stays shut.
	FileHandle_t OpenWithRetry(const char *pszMode);

	IQFileSystem *m_pFileSystem;
	const char *m_pszFileName;
	CommandList m_Commands;
	bool m_bAutoFlush = true;
};

// Loads the file-system module and makes a pad writing to pszFileName (emptied
// first, auto-flush on); null when the module or its file system is missing.
IScratchPad3D *ScratchPad3D_Create(const char *pszFileName);
// The file system a pad writes through, or null; the module stays loaded.
IQFileSystem *LoadScratchPadFileSystem();

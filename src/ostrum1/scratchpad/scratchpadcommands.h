// The records a scratch pad keeps until it flushes: one class per command code,
// each writing and reading its payload in the pad's file format.
#pragma once

#include "ostrum1/scratchpad/scratchpad3d.h"
#include "ostrum1/scratchpad/scratchpadstream.h"

#include <string>

class CScratchPad3D::CBaseCommand
{
public:
	explicit CBaseCommand(ScratchPadCommand_t command) : m_Command(command) {}
	virtual ~CBaseCommand() = default;

	// False when the bytes end before the payload does.
	virtual bool Read(CScratchPadReader &reader) = 0;
	virtual void Write(CScratchPadWriter &writer) const = 0;

	ScratchPadCommand_t m_Command;
};

// A command of the code, empty, ready to read its payload; null for an unknown code.
std::unique_ptr<CScratchPad3D::CBaseCommand> MakeScratchPadCommand(uint8_t nCode);
// The records of the commands as the file holds them: a code byte, then the payload.
void WriteScratchPadCommands(const CScratchPad3D::CommandList &commands, CScratchPadWriter &writer);

class CScratchPad3D::CCommand_Point : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_Point() : CBaseCommand(SCRATCHPAD_CMD_POINT) {}
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	float m_flPointSize = 0.0f;
	ScratchPadVertex m_Vertex;
};

class CScratchPad3D::CCommand_Line : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_Line() : CBaseCommand(SCRATCHPAD_CMD_LINE) {}
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	ScratchPadVertex m_Vertices[2];
};

class CScratchPad3D::CCommand_Polygon : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_Polygon() : CBaseCommand(SCRATCHPAD_CMD_POLYGON) {}
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	std::vector<ScratchPadVertex> m_Vertices;
};

class CScratchPad3D::CCommand_Matrix : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_Matrix() : CBaseCommand(SCRATCHPAD_CMD_MATRIX) {}
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	float m_flMatrix[4][4] = {};
};

class CScratchPad3D::CCommand_RenderState : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_RenderState() : CBaseCommand(SCRATCHPAD_CMD_RENDERSTATE) {}
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	uint32_t m_nKey = 0;
	uint32_t m_nValue = 0;
};

class CScratchPad3D::CCommand_Text : public CScratchPad3D::CBaseCommand
{
public:
	CCommand_Text() : CBaseCommand(SCRATCHPAD_CMD_TEXT) {}
	// A text read back always ends inside its record: the record's last text
	// byte is taken as the terminator whatever it holds.
	bool Read(CScratchPadReader &reader) override;
	void Write(CScratchPadWriter &writer) const override;

	std::string m_Text; // without the terminating zero
	ScratchPadTextParams m_Params;
};

/*
 * Chooses, binds and feeds the GL programs of a picture. Use turns a shading's names into a
 * registry handle, has Describe look up the uniforms when the handle is first met, and leaves the
 * program bound. SetUniforms and SetFog write to the bound program, so they must follow Use for
 * that same program. m_nInUse mirrors GL's binding to save calls, which holds only while nothing
 * else binds a program during the picture.
 */
#include "engine/render/paintprograms.h"

#include "engine/render/programregistry.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <algorithm>

namespace
{
constexpr const char *PAINT_UNLIT_PROGRAM = "unlit";
constexpr const char *PAINT_SAMPLER_UNIFORMS[DrawShading_t::SAMPLER_COUNT] = {"u_texSampler0", "u_texSampler1",
																			  "u_texSampler2"};

// The location and length of a uniform array of the program; -1 and 0 when it
// has none of that name.
std::pair<int, int> ProgramUniformArray(unsigned int nProgram, const char *pszName)
{
	const int nLocation = glGetUniformLocation(nProgram, pszName);
	if (nLocation < 0)
		return {-1, 0};
	GLint nUniforms = 0;
	glGetProgramiv(nProgram, GL_ACTIVE_UNIFORMS, &nUniforms);
	// GL lists an active array under its first element, such as "u_vecPixelConstants[0]". The size
	// it reports runs to the highest element in use, so it can be smaller than the declared one.
	const std::string element = std::string(pszName) + "[0]";
	for (GLint i = 0; i < nUniforms; ++i)
	{
		char name[256];
		GLint nSize = 0;
		GLenum eType = 0;
		glGetActiveUniform(nProgram, static_cast<GLuint>(i), sizeof(name), nullptr, &nSize, &eType, name);
		if (element == name || std::string(pszName) == name)
			return {nLocation, nSize};
	}
	return {nLocation, 1};
}
} // namespace

// The reference leads into m_Programs and lasts until Begin clears it.
const CPaintPrograms::Program_t &CPaintPrograms::Describe(unsigned int nHandle)
{
	const auto found = m_Programs.find(nHandle);
	if (found != m_Programs.end())
		return found->second;
	Program_t program;
	program.m_nHandle = nHandle;
	program.m_nMatrix = glGetUniformLocation(nHandle, "u_matModelViewProjection");
	std::tie(program.m_nVertexConstants, program.m_nVertexRegisters) = ProgramUniformArray(nHandle, "u_vecVertexConstants");
	std::tie(program.m_nPixelConstants, program.m_nPixelRegisters) = ProgramUniformArray(nHandle, "u_vecPixelConstants");
	program.m_nFogRange = glGetUniformLocation(nHandle, "u_vecFogRange");
	program.m_nFogColour = glGetUniformLocation(nHandle, "u_vecFogColour");
	// glUniform1i writes to the program in use, so it is bound before the samplers are set.
	// Sampler i reads texture unit i, and the program remembers this, so once a picture is enough.
	glUseProgram(nHandle);
	m_nInUse = nHandle;
	for (int i = 0; i < DrawShading_t::SAMPLER_COUNT; ++i)
	{
		const int nSampler = glGetUniformLocation(nHandle, PAINT_SAMPLER_UNIFORMS[i]);
		if (nSampler >= 0)
			glUniform1i(nSampler, i);
	}
	return m_Programs.emplace(nHandle, program).first->second;
}

const CPaintPrograms::Program_t *CPaintPrograms::Use(const DrawShading_t &shading)
{
	// Only a shading with both names empty is unlit; a single empty name goes to the registry as
	// it is.
	const bool bUnlit = shading.m_strVertexProgram.empty() && shading.m_strPixelProgram.empty();
	const std::pair<std::string, std::string> names =
		bUnlit ? std::make_pair(std::string(PAINT_UNLIT_PROGRAM), std::string(PAINT_UNLIT_PROGRAM))
			   : std::make_pair(shading.m_strVertexProgram, shading.m_strPixelProgram);
	auto found = m_Handles.find(names);
	// A handle of 0 is remembered as well, so a missing pair is asked for once a picture.
	if (found == m_Handles.end())
		found = m_Handles.emplace(names, CProgramRegistry::Get().Handle(names.first, names.second)).first;
	const unsigned int nHandle = found->second;
	if (!nHandle)
		return nullptr;
	const Program_t &program = Describe(nHandle);
	if (m_nInUse != nHandle)
	{
		glUseProgram(nHandle);
		m_nInUse = nHandle;
	}
	return &program;
}

void CPaintPrograms::SetRegisters(int nLocation, int nRegisters, const std::vector<float> &constants)
{
	if (nLocation < 0 || nRegisters < 1)
		return;
	// Uniforms keep their values between draws, so the whole array is sent, or an earlier item's
	// constants would remain. With 4 registers and 6 constants, 16 floats go out and the last 10
	// are zero; constants past the array are cut off.
	m_Registers.assign(static_cast<size_t>(nRegisters) * 4, 0.0f);
	std::copy_n(constants.begin(), std::min(constants.size(), m_Registers.size()), m_Registers.begin());
	glUniform4fv(nLocation, nRegisters, m_Registers.data());
}

void CPaintPrograms::SetUniforms(const Program_t &program, const float flMatrix[16], const DrawShading_t &shading)
{
	if (program.m_nMatrix >= 0)
		glUniformMatrix4fv(program.m_nMatrix, 1, GL_FALSE, flMatrix);
	SetRegisters(program.m_nVertexConstants, program.m_nVertexRegisters, shading.m_VertexConstants);
	SetRegisters(program.m_nPixelConstants, program.m_nPixelRegisters, shading.m_PixelConstants);
}

void CPaintPrograms::SetFog(const Program_t &program, const DrawFog_t &fog, const float flColour[3])
{
	// The third component switches the fog, so an item without fog must send it too, to undo the
	// one before.
	if (program.m_nFogRange >= 0)
		glUniform4f(program.m_nFogRange, fog.m_flStart, fog.m_flEnd, fog.m_bOn ? 1.0f : 0.0f, 0.0f);
	if (program.m_nFogColour >= 0)
		glUniform3fv(program.m_nFogColour, 1, flColour);
}

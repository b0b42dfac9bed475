/*
 * Compiles a vertex and a fragment text, links them and owns the resulting GL program. Both Build
 * forms end in the longer one, which passes each text through CompileText and stores the program
 * only after a successful link. Failures come back as one line of text, cut from GL's log by
 * FirstLogLine.
 */
#include "engine/render/renderprogram.h"

#include "engine/render/programtext.h"
#include "engine/render/rendercontext.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <vector>

namespace
{
std::string FirstLine(const std::vector<char> &log)
{
	std::string text(log.data());
	const size_t nEnd = text.find('\n');
	return nEnd == std::string::npos ? text : text.substr(0, nEnd);
}

// The first line of the log GL keeps for a shader or a program.
template <typename GetParameter, typename GetLog>
std::string FirstLogLine(GLuint nObject, GetParameter pfnGetParameter, GetLog pfnGetLog)
{
	GLint nLength = 0;
	pfnGetParameter(nObject, GL_INFO_LOG_LENGTH, &nLength);
	// The extra zero byte keeps the text terminated even when GL has no log: a length of 0 gives
	// one '\0' and so an empty string.
	std::vector<char> log(static_cast<size_t>(nLength) + 1, '\0');
	pfnGetLog(nObject, nLength, nullptr, log.data());
	return FirstLine(log);
}

std::string ShaderLog(GLuint nShader)
{
	return FirstLogLine(nShader, glGetShaderiv, glGetShaderInfoLog);
}

std::string ProgramLog(GLuint nProgram)
{
	return FirstLogLine(nProgram, glGetProgramiv, glGetProgramInfoLog);
}

// A compiled shader of the file's text, or 0 with the reason in error.
GLuint CompileText(const std::string &fileName, const char *pszText, GLenum eStage, std::string &error)
{
	// A lookup that found no file arrives here as null and becomes an ordinary error.
	if (!pszText)
	{
		error = fileName + ": no such program file";
		return 0;
	}
	const GLuint nShader = glCreateShader(eStage);
	glShaderSource(nShader, 1, &pszText, nullptr);
	glCompileShader(nShader);
	GLint nCompiled = GL_FALSE;
	glGetShaderiv(nShader, GL_COMPILE_STATUS, &nCompiled);
	if (nCompiled == GL_TRUE)
		return nShader;
	error = fileName + ": " + ShaderLog(nShader);
	glDeleteShader(nShader);
	return 0;
}
} // namespace

CRenderProgram::~CRenderProgram()
{
	// Programs may be destroyed where no scope is open, yet deleting them needs the context, so
	// the destructor opens its own.
	CRenderScope scope;
	if (scope.IsCurrent())
		Release();
}

void CRenderProgram::Release()
{
	// GL ignores the name 0, so this also works on an object that was never built.
	glDeleteProgram(m_nProgram);
	m_nProgram = 0;
}

bool CRenderProgram::Build(const std::string &name, std::string &error)
{
	// Looks only at the built-in files; texts given to CProgramRegistry::SetSource are not seen
	// here.
	const std::string vertexFile = name + ".vert", fragmentFile = name + ".frag";
	return Build(name, vertexFile, FindProgramText(vertexFile.c_str()), fragmentFile,
				 FindProgramText(fragmentFile.c_str()), error);
}

bool CRenderProgram::Build(const std::string &name, const std::string &vertexFile, const char *pszVertexText,
						   const std::string &fragmentFile, const char *pszFragmentText, std::string &error)
{
	// The old program goes first, so a failed rebuild leaves the object invalid and not with its
	// former program.
	Release();
	const GLuint nVertex = CompileText(vertexFile, pszVertexText, GL_VERTEX_SHADER, error);
	// The fragment text is skipped after a vertex failure, which keeps the vertex error in place.
	const GLuint nFragment = nVertex ? CompileText(fragmentFile, pszFragmentText, GL_FRAGMENT_SHADER, error) : 0;
	if (!nFragment)
	{
		// nVertex is 0 if the vertex stage itself failed, and GL ignores that.
		glDeleteShader(nVertex);
		return false;
	}
	const GLuint nProgram = glCreateProgram();
	glAttachShader(nProgram, nVertex);
	glAttachShader(nProgram, nFragment);
	glLinkProgram(nProgram);
	// Attached shaders go with the program.
	glDeleteShader(nVertex);
	glDeleteShader(nFragment);
	GLint nLinked = GL_FALSE;
	glGetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
	if (nLinked != GL_TRUE)
	{
		error = name + ": " + ProgramLog(nProgram);
		glDeleteProgram(nProgram);
		return false;
	}
	m_nProgram = nProgram;
	return true;
}

// A location belongs to the program it was asked from, so look it up again after another Build.
int CRenderProgram::Uniform(const char *pszName) const
{
	return glGetUniformLocation(m_nProgram, pszName);
}

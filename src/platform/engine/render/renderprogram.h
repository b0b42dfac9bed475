// CRenderProgram: a linked GLSL program pair, NAME.vert and NAME.frag of the
// programs built into the host. Its calls need a current CRenderScope.
#pragma once

#include <string>

class CRenderProgram
{
public:
	CRenderProgram() = default;
	~CRenderProgram();
	CRenderProgram(const CRenderProgram &) = delete;
	CRenderProgram &operator=(const CRenderProgram &) = delete;

	// Compiles and links the pair; false with the program's name and the
	// first line of GL's error (or the missing file) in error.
	bool Build(const std::string &name, std::string &error);
	// The same for a vertex and a fragment text (null: no such file), named
	// in errors by their files and the pair's name.
	bool Build(const std::string &name, const std::string &vertexFile, const char *pszVertexText,
			   const std::string &fragmentFile, const char *pszFragmentText, std::string &error);
	bool IsValid() const { return m_nProgram != 0; }
	unsigned int Handle() const { return m_nProgram; }
	// The location of a uniform, -1 when the program has none of that name.
	int Uniform(const char *pszName) const;

private:
	void Release();

	unsigned int m_nProgram = 0;
};

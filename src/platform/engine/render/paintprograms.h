// CPaintPrograms: the GL programs recorded items are drawn with, from the
// program registry: the plain unlit program for shading that names none, else
// the named pair; and the uniforms the painter sets on them (programregistry.h
// lists them). Its calls need a current CRenderScope.
#pragma once

#include "engine/render/drawfog.h"
#include "engine/render/drawlist.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class CPaintPrograms
{
public:
	struct Program_t
	{
		unsigned int m_nHandle = 0;
		int m_nMatrix = -1;
		int m_nVertexConstants = -1;
		int m_nVertexRegisters = 0;
		int m_nPixelConstants = -1;
		int m_nPixelRegisters = 0;
		int m_nFogRange = -1;
		int m_nFogColour = -1;
	};

	// A picture begins: programs found before may have been made again since.
	void Begin()
	{
		m_Handles.clear();
		m_Programs.clear();
		m_nInUse = 0;
	}
	// The program the shading runs, in use; null when there is none (the
	// registry says so once).
	const Program_t *Use(const DrawShading_t &shading);
	// The item's model-view-projection and the shading's constant registers.
	void SetUniforms(const Program_t &program, const float flMatrix[16], const DrawShading_t &shading);
	// The fog the program mixes its colour with (a program without the fog
	// uniforms ignores it), towards the colour given.
	void SetFog(const Program_t &program, const DrawFog_t &fog, const float flColour[3]);

private:
	const Program_t &Describe(unsigned int nHandle);
	void SetRegisters(int nLocation, int nRegisters, const std::vector<float> &constants);

	// The registry's handles by their names, asked once a picture.
	std::map<std::pair<std::string, std::string>, unsigned int> m_Handles;
	std::map<unsigned int, Program_t> m_Programs;
	unsigned int m_nInUse = 0;
	std::vector<float> m_Registers;
};

// CProgramRegistry: the GLSL program pairs shaders name. A vertex program
// NAME is the file programs/NAME.vert and a pixel program NAME the file
// programs/NAME.frag (built into the host); "UnlitGeneric" and
// "UnlitGeneric_DX6", the engine's own shaders, name the plain unlit program
// "unlit" (texture 0 times the vertex colour). Each pair is linked once, at
// its first use, and kept.
//
// The draw list painter runs a pair with the uniforms it sets by these names:
// "u_matModelViewProjection" (mat4), "u_vecVertexConstants[VERTEX_REGISTERS]"
// and "u_vecPixelConstants[PIXEL_REGISTERS]" (vec4 arrays: a pass's constant
// registers, 0 where the pass sets none), "u_texSampler0" .. "u_texSampler2"
// (samplers 0 .. 2 on texture units 0 .. 2), and in 3-D views the linear fog
// in force, "u_vecFogRange" (vec4: start, end, 1 when on else 0, 0) and
// "u_vecFogColour" (vec3); vertices come at attribute 0 (position), 1
// (colour) and 2 (texture coordinate).
//
// A name with no file draws nothing and is said once; a pair that does not
// compile or link draws nothing, said once with its names and the first line
// of GL's error. One registry serves the process (Get); its calls are safe
// from any thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class CRenderProgram;

class CProgramRegistry
{
public:
	// Constant registers of the programs' uniform arrays.
	static constexpr int VERTEX_REGISTERS = 64;
	static constexpr int PIXEL_REGISTERS = 32;

	static CProgramRegistry &Get();
	CProgramRegistry();
	~CProgramRegistry();
	CProgramRegistry(const CProgramRegistry &) = delete;
	CProgramRegistry &operator=(const CProgramRegistry &) = delete;

	// True when both programs exist (no GL needed), and for two empty names:
	// a draw that names none runs the plain unlit program. An unknown name is
	// said once.
	bool IsKnownPair(const std::string &vertex, const std::string &pixel);
	// The GL program of the pair, linked at its first use; 0 when a name is
	// unknown or the pair cannot be built. Needs a current CRenderScope.
	unsigned int Handle(const std::string &vertex, const std::string &pixel);

	// Gives the text of a program file ("NAME.vert", "NAME.frag") in place of
	// a built-in one, for programs made at run time; pairs built from the file
	// before are built again at their next use.
	void SetSource(const std::string &fileName, std::string text);

private:
	using Pair_t = std::pair<std::string, std::string>;

	// The text of a program file, the registry's own first; null for none.
	const char *Text(const std::string &fileName) const;
	bool IsKnown(const std::string &name, const char *pszExtension);

	std::mutex m_Mutex;
	std::map<std::string, std::string> m_Sources;
	// Pairs tried, the ones that could not be built holding null.
	std::map<Pair_t, std::unique_ptr<CRenderProgram>> m_Pairs;
	std::set<std::string> m_UnknownSaid;
};

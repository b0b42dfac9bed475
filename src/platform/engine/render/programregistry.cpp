/*
 * Turns pairs of shader names into linked GL programs and caches the outcome, failures included.
 * Handle maps each name through ProgramOf to a file, takes its text from m_Sources or the built-in
 * files, and has CRenderProgram build the pair. SetSource replaces a text and drops the cached
 * pairs that used it. One mutex guards the three containers; the public calls take it, and Text
 * and IsKnown rely on it being held already.
 */
#include "engine/render/programregistry.h"

#include "engine/render/programtext.h"
#include "engine/render/rendercontext.h"
#include "engine/render/renderprogram.h"
#include "ostrum0/dbg.h"

#include <strings.h>

namespace
{
constexpr const char *UNLIT_PROGRAM = "unlit";
// The engine's own shaders, run as the plain unlit program.
constexpr const char *UNLIT_SHADERS[] = {"UnlitGeneric", "UnlitGeneric_DX6"};

// The program a name stands for.
std::string ProgramOf(const std::string &name)
{
	for (const char *pszShader : UNLIT_SHADERS)
		if (strcasecmp(name.c_str(), pszShader) == 0)
			return UNLIT_PROGRAM;
	return name;
}
} // namespace

CProgramRegistry &CProgramRegistry::Get()
{
	// The context is made first so that it outlives the registry's programs.
	CRenderContext::Get();
	static CProgramRegistry s_Registry;
	return s_Registry;
}

CProgramRegistry::CProgramRegistry() = default;
CProgramRegistry::~CProgramRegistry() = default;

// The pointer may lead into m_Sources, so it is good only until SetSource replaces that entry.
const char *CProgramRegistry::Text(const std::string &fileName) const
{
	const auto found = m_Sources.find(fileName);
	return found != m_Sources.end() ? found->second.c_str() : FindProgramText(fileName.c_str());
}

bool CProgramRegistry::IsKnown(const std::string &name, const char *pszExtension)
{
	if (Text(ProgramOf(name) + pszExtension))
		return true;
	// insert() reports true only for a new entry, which limits the warning to one per name and
	// extension.
	if (m_UnknownSaid.insert(name + pszExtension).second)
		Warning("Program \"%s\" is unknown (no programs/%s%s); what it shades is not drawn\n", name.c_str(),
				ProgramOf(name).c_str(), pszExtension);
	return false;
}

bool CProgramRegistry::IsKnownPair(const std::string &vertex, const std::string &pixel)
{
	if (vertex.empty() && pixel.empty())
		return true;
	std::lock_guard<std::mutex> lock(m_Mutex);
	// Both names are looked up before the results are joined, so that two unknown names are both
	// reported.
	const bool bVertex = IsKnown(vertex, ".vert");
	const bool bPixel = IsKnown(pixel, ".frag");
	return bVertex && bPixel;
}

unsigned int CProgramRegistry::Handle(const std::string &vertex, const std::string &pixel)
{
	CRenderScope scope;
	// Leaving here stores nothing in m_Pairs, so a missing context is not remembered as a failed
	// pair.
	if (!scope.IsCurrent())
		return 0;
	std::lock_guard<std::mutex> lock(m_Mutex);
	const Pair_t key(vertex, pixel);
	const auto found = m_Pairs.find(key);
	if (found != m_Pairs.end())
		return found->second ? found->second->Handle() : 0;
	// The single & evaluates both sides, unlike &&, so a missing vertex program does not hide a
	// missing pixel program.
	const bool bKnown = IsKnown(vertex, ".vert") & IsKnown(pixel, ".frag");
	auto pProgram = std::make_unique<CRenderProgram>();
	const std::string vertexFile = ProgramOf(vertex) + ".vert", pixelFile = ProgramOf(pixel) + ".frag";
	std::string error;
	if (bKnown && !pProgram->Build(vertex + " / " + pixel, vertexFile, Text(vertexFile), pixelFile, Text(pixelFile),
								   error))
		Warning("Program pair %s / %s cannot be built (%s); what it shades is not drawn\n", vertex.c_str(),
				pixel.c_str(), error.c_str());
	// A null entry marks the pair as tried: later calls return 0 without building or warning
	// again.
	if (!pProgram->IsValid())
		pProgram.reset();
	const unsigned int nHandle = pProgram ? pProgram->Handle() : 0;
	m_Pairs.emplace(key, std::move(pProgram));
	return nHandle;
}

void CProgramRegistry::SetSource(const std::string &fileName, std::string text)
{
	std::lock_guard<std::mutex> lock(m_Mutex);
	m_Sources[fileName] = std::move(text);
	for (auto it = m_Pairs.begin(); it != m_Pairs.end();)
	{
		// The names are mapped before comparing: a new "unlit.frag" also drops a pair whose pixel
		// name is "UnlitGeneric". Null entries go too, which gives failed pairs another try.
		const bool bUses = ProgramOf(it->first.first) + ".vert" == fileName ||
						   ProgramOf(it->first.second) + ".frag" == fileName;
		it = bUses ? m_Pairs.erase(it) : std::next(it);
	}
}
